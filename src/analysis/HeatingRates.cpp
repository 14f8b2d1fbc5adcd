/*
 * Finds the temperature of a curve's maximum and derives E and s from how that temperature shifts
 * with the heating rate. CurveMaximum works on one curve and gives a Tm and u(Tm) of the kind
 * HeatingRates takes in its points. HeatingRates builds the line's coordinates once, then lets
 * FitRates refit them with weights that depend on the slope found before. Both functions report
 * failure through their return value and leave the remaining outputs incomplete.
 */
#include "analysis/HeatingRates.h"

#include <algorithm>
#include <cmath>

#include "analysis/SmallFits.h"
#include "fitting/LinearSystem.h"
#include "fitting/KineticsTerms.h"
#include "platform/Format.h"

namespace orvex {

namespace {

CLineFit FitRates(const CHeatingRates& r, const std::vector<CRatePoint>& pts, double e, bool weighted) {
    std::vector<double> w;
    for (const CRatePoint& p : pts) {
        // d/dTm of the residual ln(Tm^2/beta) - E/(kTm) - c.
        const double slope = 2 / p.tm + e * kKelvinPerEv / (p.tm * p.tm);
        const double sigma = std::fabs(slope) * p.utm;
        w.push_back(weighted && sigma > 0 ? 1 / (sigma * sigma) : 1.0);
    }
    return FitLine(r.invKTm, r.lnTm2Beta, w);
}

}  // namespace

CHeatingRates HeatingRates(const std::vector<CRatePoint>& points) {
    CHeatingRates r;
    std::vector<double> rates;
    // One point without u(Tm) turns the weighting off for the whole set, since weights of 1 /
    // sigma^2 and of 1 cannot be compared.
    bool allUncertain = !points.empty();
    for (const CRatePoint& p : points) {
        if (!(p.beta > 0) || !(p.tm > 0) || !std::isfinite(p.beta) || !std::isfinite(p.tm)) {
            r.error = Format("%s: a heating rate (%g K/s) and a temperature of maximum (%g K) must be positive",
                             p.name.c_str(), p.beta, p.tm);
            return r;
        }
        r.invKTm.push_back(kKelvinPerEv / p.tm);
        r.lnTm2Beta.push_back(std::log(p.tm * p.tm / p.beta));
        rates.push_back(p.beta);
        allUncertain = allUncertain && p.utm > 0 && std::isfinite(p.utm);
    }
    std::sort(rates.begin(), rates.end());
    r.points = static_cast<int>(points.size());
    r.rates = static_cast<int>(std::unique(rates.begin(), rates.end()) - rates.begin());
    if (r.rates < 2) {
        r.error = Format("the method needs curves of at least two different heating rates (%d given)", r.rates);
        return r;
    }
    // The weights need E, which is not known yet: an unweighted line supplies the first value, and
    // three weighted passes refine it.
    CLineFit line = FitRates(r, points, 0, false);
    if (allUncertain)
        for (int i = 0; i < 3 && line.ok; ++i) line = FitRates(r, points, line.slope, true);
    if (!line.ok) {
        r.error = "the temperatures of maximum do not differ: no line";
        return r;
    }
    r.ok = true;
    // Scaled by the residuals where there are no u(Tm), or where the points
    // scatter more than their uncertainties say.
    const double scale =
        !allUncertain ? line.reducedChisq : std::max(1.0, std::isnan(line.reducedChisq) ? 1.0 : line.reducedChisq);
    r.e = line.slope;
    r.ue = std::sqrt(line.varSlope * scale);
    r.intercept = line.intercept;
    r.reducedChisq = line.reducedChisq;
    // c = ln(E / (s k)): s = E kKelvinPerEv exp(-c).
    r.s = r.e * kKelvinPerEv * std::exp(-r.intercept);
    // Since ln s is ln E - c plus a constant, E and the intercept both contribute, and their
    // covariance has to be subtracted because they come from one line.
    const double varLnS = (r.ue / r.e) * (r.ue / r.e) + line.varIntercept * scale - 2 * line.covariance * scale / r.e;
    r.us = r.s * std::sqrt(std::max(varLnS, 0.0));
    if (r.rates < 3)
        r.warnings.push_back(Format("only %d heating rates: three or more make the line testable", r.rates));
    if (!(r.e > 0)) r.warnings.push_back("the temperature of maximum does not rise with the heating rate");
    return r;
}

bool CurveMaximum(const float* x, const float* y, int first, int last, double t1, double t2, double& tm, double& utm) {
    int lo = -1, hi = -1, top = -1;
    for (int i = first; i <= last; ++i) {
        if (t1 < t2 && (x[i] < t1 || x[i] > t2)) continue;
        if (lo < 0) lo = i;
        hi = i;
        if (top < 0 || y[i] > y[top]) top = i;
    }
    if (top < 0 || !(y[top] > 0)) return false;
    // Grows outwards from the top and stops at the first point below 80 %, so a second peak beyond
    // a dip stays out of the fit.
    int a = top, b = top;
    while (a > lo && y[a - 1] >= 0.8f * y[top]) --a;
    while (b < hi && y[b + 1] >= 0.8f * y[top]) ++b;
    while (b - a < 2 && (a > lo || b < hi)) {  // at least three points
        if (a > lo) --a;
        if (b - a < 2 && b < hi) ++b;
    }
    if (b - a < 2) return false;
    // y = c0 + c1 u + c2 u^2, u = x - x[top].
    double m[9] = {}, v[3] = {};
    for (int i = a; i <= b; ++i) {
        // Measuring from x[top] keeps the powers of u small and the matrix well conditioned. The
        // floor of one count avoids dividing by zero.
        const double u = static_cast<double>(x[i]) - x[top], w = 1 / std::max(1.0, static_cast<double>(y[i]));
        const double f[3] = {1, u, u * u};
        for (int r = 0; r < 3; ++r) {
            v[r] += w * f[r] * y[i];
            for (int c = 0; c < 3; ++c) m[r * 3 + c] += w * f[r] * f[c];
        }
    }
    if (!InvertScaled(m, 3, m)) return false;
    double c[3] = {};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) c[r] += m[r * 3 + k] * v[k];
    // A parabola that does not open downwards has no maximum.
    if (!(c[2] < 0)) return false;
    const double vertex = -c[1] / (2 * c[2]);
    if (!(x[top] + vertex >= x[a] && x[top] + vertex <= x[b])) return false;
    double chisq = 0;
    for (int i = a; i <= b; ++i) {
        const double u = static_cast<double>(x[i]) - x[top], f = c[0] + c[1] * u + c[2] * u * u;
        chisq += (y[i] - f) * (y[i] - f) / std::max(1.0, static_cast<double>(y[i]));
    }
    const int dof = b - a + 1 - 3;
    const double scale = dof > 0 ? std::max(1.0, chisq / dof) : 1.0;
    // The derivatives of the vertex by c1 and c2. m now holds the inverse, so m[4], m[5] and m[8]
    // are var c1, their covariance and var c2; c0 does not move the vertex.
    const double g1 = -1 / (2 * c[2]), g2 = c[1] / (2 * c[2] * c[2]);
    tm = x[top] + vertex;
    utm = std::sqrt(std::max(0.0, (g1 * g1 * m[4] + 2 * g1 * g2 * m[5] + g2 * g2 * m[8]) * scale));
    return true;
}

}  // namespace orvex
