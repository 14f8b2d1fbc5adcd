#include "analysis/SmallFits.h"

#include <cmath>
#include <limits>
#include <algorithm>
#include <utility>

namespace orvex {

bool InvertSmall(double* m, int n) {
    if (n < 1 || n > kSmallMax) return false;
    double d[kSmallMax], a[kSmallMax][2 * kSmallMax] = {};
    for (int i = 0; i < n; ++i) {
        if (!(m[i * n + i] > 0) || !std::isfinite(m[i * n + i])) return false;
        d[i] = std::sqrt(m[i * n + i]);
    }
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) a[r][c] = m[r * n + c] / (d[r] * d[c]);
        a[r][n + r] = 1;
    }
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (!(std::fabs(a[pivot][col]) > 1e-14)) return false;
        std::swap(a[pivot], a[col]);
        const double inv = 1 / a[col][col];
        for (int c = 0; c < 2 * n; ++c) a[col][c] *= inv;
        for (int r = 0; r < n; ++r) {
            if (r == col || a[r][col] == 0) continue;
            const double f = a[r][col];
            for (int c = 0; c < 2 * n; ++c) a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) m[r * n + c] = a[r][n + c] / (d[r] * d[c]);
    return true;
}

CLineFit FitLine(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& w) {
    CLineFit f;
    // Sums about the weighted means, so that x far from 0 (1/kT ~ 30)
    // loses no digits.
    double sw = 0, sx = 0, sy = 0;
    for (std::size_t i = 0; i < x.size() && i < y.size() && i < w.size(); ++i) {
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
    if (!(sxx > 0)) return f;
    f.ok = true;
    f.slope = sxy / sxx;
    f.intercept = my - f.slope * mx;
    f.varSlope = 1 / sxx;
    f.varIntercept = 1 / sw + mx * mx / sxx;
    f.covariance = -mx / sxx;
    f.chisq = std::max(0.0, syy - f.slope * sxy);
    f.reducedChisq = f.points > 2 ? f.chisq / (f.points - 2) : std::numeric_limits<double>::quiet_NaN();
    f.r2 = syy > 0 ? 1 - f.chisq / syy : 1;
    return f;
}

}  // namespace orvex
