#include "fitting/FitQuality.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fitting/LinearSystem.h"

namespace orvex {

CFitQuality ComputeFitQuality(const CFitData& data, const CFitModel& model, double* a, UncertaintyScale scale) {
    CFitQuality q;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CLmScratch scratch;
    CLmState s = scratch.State(a);
    std::vector<double> g(100);
    ComputeCurvature(data, model, s, g.data());
    const int mfit = scratch.mfit;
    const double chisq = scratch.chisq;
    const std::vector<double> alpha(scratch.matrices.begin(), scratch.matrices.begin() + kLmMatrix * kLmMatrix);
    std::vector<double> work(alpha.size());
    q.chisq = chisq;
    q.freeParams = mfit;
    double absSum = 0, fitSum = 0;
    for (int t = data.first; t <= data.last; ++t) {
        const double f = ModelValue(model, a, data.x[t]);
        absSum += std::fabs(data.y[t] - f);
        fitSum += f;
        ++q.points;
    }
    q.fom = 100.0 * absSum / fitSum;
    q.reducedChisq = q.points > mfit ? chisq / (q.points - mfit) : nan;

    // The inverse of alpha, column by column, from its scaled form
    // R = D^-1 alpha D^-1 with D = sqrt(diag alpha) (ones on the diagonal,
    // so the solver's absolute pivot test does not depend on the units):
    // C_ii = (R^-1)_ii / alpha_ii.  A parameter that does not change the
    // curve (alpha_ii = 0: a peak far outside the data) has no uncertainty
    // and is left out, so that it does not spoil the others'.
    std::vector<int> live;  // rows of alpha that take part
    for (int i = 0; i < mfit; ++i)
        if (alpha[i * kLmMatrix + i] > 0 && std::isfinite(alpha[i * kLmMatrix + i])) live.push_back(i);
    const int n = static_cast<int>(live.size());
    std::vector<double> d(kLmMatrix), b(kLmMatrix), c(kLmMatrix);
    for (int r = 0; r < n; ++r) d[r] = std::sqrt(alpha[live[r] * kLmMatrix + live[r]]);
    const double factor = scale == UncertaintyScale::Residuals ? q.reducedChisq : 1.0;
    q.covariance.assign(static_cast<std::size_t>(mfit) * static_cast<std::size_t>(mfit), nan);
    for (int col = 0; col < n; ++col) {
        for (int r = 0; r < n; ++r)
            for (int m = 0; m < n; ++m) work[r * kLmMatrix + m] = alpha[live[r] * kLmMatrix + live[m]] / (d[r] * d[m]);
        std::fill(b.begin(), b.end(), 0.0);
        b[col] = 1.0;
        if (SolveLinearSystem(work.data(), kLmMatrix, b.data(), n, c.data()) == 0) continue;
        for (int r = 0; r < n; ++r)
            q.covariance[static_cast<std::size_t>(live[r] * mfit + live[col])] = c[r] / (d[r] * d[col]) * factor;
    }
    for (int i = 0, j = 0; j < model.Count() && i < mfit; ++j) {
        if (model.free[model.FreeAt(j)] == 0) continue;
        q.uncertainty[model.FreeAt(j)] = std::sqrt(q.covariance[static_cast<std::size_t>(i * mfit + i)]);
        ++i;
    }
    return q;
}

namespace {

// The trapezoid sum of peak p over the region's points.
double RegionSum(const CFitData& data, const CFitModel& model, const double* a, int p) {
    double sum = 0;
    for (int t = data.first; t < data.last; ++t)
        sum += 0.5 * (model.PeakValue(a, p, data.x[t]) + model.PeakValue(a, p, data.x[t + 1])) *
               (static_cast<double>(data.x[t + 1]) - data.x[t]);
    return sum;
}

}  // namespace

double PeakAreaUncertainty(const CFitData& data, const CFitModel& model, const double* a, const CFitQuality& q, int p,
                           double area) {
    const int mfit = q.freeParams;
    if (p < 0 || p >= model.peaks || q.covariance.size() != static_cast<std::size_t>(mfit) * mfit) return 0;
    std::vector<double> at(a, a + kFitPeaks * kFitParams);
    const double sum = RegionSum(data, model, at.data(), p);
    if (sum == 0 || !std::isfinite(sum)) return std::numeric_limits<double>::quiet_NaN();
    std::vector<int> order;  // free order of the peak's free parameters
    std::vector<double> g;   // relative gradient of the sum in them
    int index = 0;
    for (int j = 0; j < model.Count(); ++j) {
        if (model.free[model.FreeAt(j)] == 0) continue;
        if (j / model.paraNum == p && j < model.PeakParams()) {
            double& v = at[static_cast<std::size_t>(model.ValueIndex(j))];
            const double keep = v, h = keep != 0 ? 1e-6 * std::fabs(keep) : 1e-6;
            v = keep + h;
            const double up = RegionSum(data, model, at.data(), p);
            v = keep - h;
            const double down = RegionSum(data, model, at.data(), p);
            v = keep;
            order.push_back(index);
            g.push_back((up - down) / (2 * h) / sum);
        }
        ++index;
    }
    double variance = 0;
    for (std::size_t r = 0; r < order.size(); ++r)
        for (std::size_t c = 0; c < order.size(); ++c)
            variance += g[r] * g[c] * q.covariance[static_cast<std::size_t>(order[r] * mfit + order[c])];
    return order.empty() ? 0.0 : std::fabs(area) * std::sqrt(variance);
}

bool AtLimit(const CFitModel& model, const double* a, int p, int k) {
    const double v = a[ParamIndex(p, k)];
    return v <= model.paraMin[k] || v >= model.paraMax[k];
}

bool BackgroundAtLimit(const CFitModel& model, const double* a, int i) {
    const int j = model.PeakParams() + i;
    return a[model.ValueIndex(j)] <= model.Min(j) || a[model.ValueIndex(j)] >= model.Max(j);
}

bool FiniteFit(const CFitModel& model, const double* a, double chisq) {
    bool finite = std::isfinite(chisq);
    for (int j = 0; j < model.Count(); ++j) finite = finite && std::isfinite(a[model.ValueIndex(j)]);
    return finite;
}

}  // namespace orvex
