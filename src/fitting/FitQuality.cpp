/*
 * Computes the fit's figures of merit and the covariance behind its uncertainties, and tests
 * parameters against limits and for finiteness. ComputeFitQuality gets chi-square and the
 * curvature matrix from one engine evaluation, inverts the part of the matrix that carries
 * information, and spreads the result back over the free parameters. Two numberings meet here:
 * rows count free parameters only, while linear indices count locked ones too.
 */
#include "fitting/FitQuality.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fitting/LinearSystem.h"

namespace orvex {

double FigureOfMerit(const CFitData& data, const CFitModel& model, const double* a) {
    double absSum = 0, fitSum = 0;
    for (int t = data.first; t <= data.last; ++t) {
        const double f = ModelValue(model, a, data.x[t]);
        absSum += std::fabs(data.y[t] - f);
        fitSum += f;
    }
    return 100.0 * absSum / fitSum;
}

CFitQuality ComputeFitQuality(const CFitData& data, const CFitModel& model, double* a, UncertaintyScale scale) {
    CFitQuality q;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CLmScratch scratch;
    CLmState s = scratch.State(a);
    std::vector<double> g(100);
    // Fills the scratch through s, so mfit, chisq and the matrices may be read only after this
    // call.
    ComputeCurvature(data, model, s, g.data());
    const int mfit = scratch.mfit;
    const double chisq = scratch.chisq;
    const std::vector<double> alpha(scratch.matrices.begin(), scratch.matrices.begin() + kLmMatrix * kLmMatrix);
    q.chisq = chisq;
    q.freeParams = mfit;
    q.fom = FigureOfMerit(data, model, a);
    q.points = std::max(data.last - data.first + 1, 0);
    // With 200 points and 6 free parameters this divides by 194; with no degrees of freedom left
    // it is NaN.
    q.reducedChisq = q.points > mfit ? chisq / (q.points - mfit) : nan;

    // The covariance C = alpha^-1 (LinearSystem.h's scaled inverse).  A
    // parameter that does not change the curve (alpha_ii = 0: a peak far
    // outside the data) has no uncertainty and is left out, so that it does
    // not spoil the others'.
    std::vector<int> live;  // rows of alpha that take part
    for (int i = 0; i < mfit; ++i)
        if (alpha[i * kLmMatrix + i] > 0 && std::isfinite(alpha[i * kLmMatrix + i])) live.push_back(i);
    const std::size_t n = live.size();
    // Packs the live rows and columns without gaps: alpha keeps a row stride of kLmMatrix, part
    // one of n. If live is {0, 2}, part holds alpha's entries (0,0), (0,2), (2,0) and (2,2).
    std::vector<double> part(n * n);
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t m = 0; m < n; ++m) part[r * n + m] = alpha[live[r] * kLmMatrix + live[m]];
    // Under Residuals a NaN reducedChisq carries through to the whole covariance; Unscaled does
    // not depend on it.
    const double factor = scale == UncertaintyScale::Residuals ? q.reducedChisq : 1.0;
    // Starting from NaN is what marks parameters left out of live, and all of them if the
    // inversion fails. At() relies on q.freeParams, set above.
    q.covariance.assign(static_cast<std::size_t>(mfit) * static_cast<std::size_t>(mfit), nan);
    if (InvertScaled(part.data(), static_cast<int>(n), part.data()))
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t c = 0; c < n; ++c) q.covariance[q.At(live[r], live[c])] = part[r * n + c] * factor;
    // j walks all parameters and i only the free ones, in the order of the covariance rows. With
    // flags 1, 0, 1 the third parameter reads row 1, and the locked second keeps its 0.
    for (int i = 0, j = 0; j < model.Count() && i < mfit; ++j) {
        if (model.free[model.FreeAt(j)] == 0) continue;
        q.uncertainty[model.FreeAt(j)] = std::sqrt(q.covariance[q.At(i, i)]);
        ++i;
    }
    return q;
}

bool AtLimit(const CFitModel& model, const double* a, int p, int k) {
    // The value is found by the fixed stride, while the limits are indexed by k alone and so are
    // shared by all peaks.
    const double v = a[ParamIndex(p, k)];
    return v <= model.paraMin[k] || v >= model.paraMax[k];
}

bool BackgroundAtLimit(const CFitData& data, const CFitModel& model, const double* a, int i) {
    // Background parameters follow the peaks' in the linear index, which Min, Max and ValueIndex
    // expect.
    const int j = model.PeakParams() + i;
    return a[model.ValueIndex(j)] <= model.Min(j) || a[model.ValueIndex(j)] >= model.Max(j) ||
           (i == 0 && BackgroundAtZero(data, model, a));
}

bool FiniteFit(const CFitModel& model, const double* a, double chisq) {
    bool finite = std::isfinite(chisq);
    for (int j = 0; j < model.Count(); ++j) finite = finite && std::isfinite(a[model.ValueIndex(j)]);
    return finite;
}

}  // namespace orvex
