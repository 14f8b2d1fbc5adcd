#include "fitting/FitQuality.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fitting/LinearSystem.h"

namespace orvex {

CFitQuality ComputeFitQuality(const CFitData& data, const CFitModel& model, double* a) {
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
    // C_ii = (R^-1)_ii / alpha_ii.
    std::vector<double> d(kLmMatrix), b(kLmMatrix), c(kLmMatrix);
    for (int i = 0; i < mfit; ++i) d[i] = std::sqrt(alpha[i * kLmMatrix + i]);
    for (int i = 0, j = 0; j < model.peaks * model.paraNum && i < mfit; ++j) {
        if (model.free[j] == 0) continue;
        for (int r = 0; r < mfit; ++r)
            for (int m = 0; m < mfit; ++m) work[r * kLmMatrix + m] = alpha[r * kLmMatrix + m] / (d[r] * d[m]);
        std::fill(b.begin(), b.end(), 0.0);
        b[i] = 1.0;
        const bool solved = SolveLinearSystem(work.data(), kLmMatrix, b.data(), mfit, c.data()) != 0;
        q.uncertainty[j] = solved ? std::sqrt(c[i] / alpha[i * kLmMatrix + i] * q.reducedChisq) : nan;
        ++i;
    }
    return q;
}

}  // namespace orvex
