/*
 * Fits a weighted straight line in two passes: the first finds the weighted means, the second sums
 * squares and products about them, and slope, covariance and chi-square follow in closed form.
 */
#include "analysis/SmallFits.h"

#include <cmath>
#include <limits>
#include <algorithm>

namespace orvex {

CLineFit FitLine(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& w) {
    CLineFit f;
    // Sums about the weighted means, so that x far from 0 (1/kT ~ 30)
    // loses no digits.
    double sw = 0, sx = 0, sy = 0;
    for (std::size_t i = 0; i < x.size() && i < y.size() && i < w.size(); ++i) {
        // Written as a negated test so that a NaN weight is dropped too. Both loops must skip the
        // same points, or the means would not belong to the sums.
        if (!(w[i] > 0) || !std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
        sw += w[i];
        sx += w[i] * x[i];
        sy += w[i] * y[i];
        ++f.points;
    }
    if (f.points < 2) return f;
    const double mx = sx / sw, my = sy / sw;
    double sxx = 0, sxy = 0, syy = 0;
    for (std::size_t i = 0; i < x.size() && i < y.size() && i < w.size(); ++i) {
        if (!(w[i] > 0) || !std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
        sxx += w[i] * (x[i] - mx) * (x[i] - mx);
        sxy += w[i] * (x[i] - mx) * (y[i] - my);
        syy += w[i] * (y[i] - my) * (y[i] - my);
    }
    // With all x equal the slope is undefined: ok stays false.
    if (!(sxx > 0)) return f;
    f.ok = true;
    f.slope = sxy / sxx;
    f.intercept = my - f.slope * mx;
    f.varSlope = 1 / sxx;
    f.varIntercept = 1 / sw + mx * mx / sxx;
    f.covariance = -mx / sxx;
    // Rounding can take an exact fit just below zero.
    f.chisq = std::max(0.0, syy - f.slope * sxy);
    f.reducedChisq = f.points > 2 ? f.chisq / (f.points - 2) : std::numeric_limits<double>::quiet_NaN();
    f.r2 = syy > 0 ? 1 - f.chisq / syy : 1;
    return f;
}

}  // namespace orvex
