/*
 * Fits a dose response to signals of known dose and reads a natural signal back through it.
 * FitDoseResponse turns uncertainties into weights, runs Minimise from zero for the straight lines
 * or from each of Starts for the saturating curves, and inverts the undamped normal matrix to get
 * the covariance. EquivalentDose needs such a successful fit: it inverts the curve once for the
 * dose itself, then again for random draws of parameters and signal to get the interval. The
 * parameter order is shared by DoseCurve, DoseGradient, DoseModelParamNames and InvertDoseCurve,
 * so a change to a model has to reach all of them.
 */
#include "analysis/DoseResponse.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "analysis/SmallFits.h"
#include "fitting/LinearSystem.h"
#include "platform/Format.h"

namespace orvex {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// df/dp at one dose.
void DoseGradient(DoseModel model, const double* p, double d, double* g) {
    switch (model) {
    case DoseModel::Linear: g[0] = 1, g[1] = d; return;
    case DoseModel::Origin: g[0] = d; return;
    case DoseModel::Exp:
    case DoseModel::ExpLin: {
        const double e = std::exp(-(d + p[1]) / p[2]);
        g[0] = 1 - e;
        g[1] = p[0] * e / p[2];
        g[2] = -p[0] * e * (d + p[1]) / (p[2] * p[2]);
        // D0 shifts the linear term as well, so its derivative gains k. The comma keeps both
        // assignments under the if.
        if (model == DoseModel::ExpLin) g[1] += p[3], g[3] = d + p[1];
        return;
    }
    }
}

// The saturating models need a positive scale and amplitude.
bool Admissible(DoseModel model, const double* p) {
    // Finiteness is tested for every model, since an overflowing step would otherwise reach the
    // chi-square as NaN or infinity.
    for (int i = 0; i < DoseModelParams(model); ++i)
        if (!std::isfinite(p[i])) return false;
    return (model != DoseModel::Exp && model != DoseModel::ExpLin) || (p[0] > 0 && p[2] > 0);
}

// The doses and signals are references, so the caller's vectors must outlive this; w is owned and
// runs parallel to them.
struct CPoints {
    const std::vector<double>& d;
    const std::vector<double>& s;
    std::vector<double> w;
};

double ChiSquare(DoseModel model, const double* p, const CPoints& pts) {
    double chisq = 0;
    for (std::size_t i = 0; i < pts.d.size(); ++i) {
        const double r = pts.s[i] - DoseCurve(model, p, pts.d[i]);
        chisq += pts.w[i] * r * r;
    }
    return chisq;
}

// The normal matrix J'WJ (n x n) and gradient J'W r at p.
void Normal(DoseModel model, const double* p, const CPoints& pts, double* alpha, double* beta) {
    const int n = DoseModelParams(model);
    std::fill(alpha, alpha + n * n, 0.0);
    std::fill(beta, beta + n, 0.0);
    for (std::size_t i = 0; i < pts.d.size(); ++i) {
        double g[4];
        DoseGradient(model, p, pts.d[i], g);
        const double r = pts.s[i] - DoseCurve(model, p, pts.d[i]);
        for (int a = 0; a < n; ++a) {
            beta[a] += pts.w[i] * g[a] * r;
            for (int b = 0; b < n; ++b) alpha[a * n + b] += pts.w[i] * g[a] * g[b];
        }
    }
}

// Levenberg-Marquardt from p; the chi-square reached (infinite when p is
// not admissible).
double Minimise(DoseModel model, double* p, const CPoints& pts) {
    const int n = DoseModelParams(model);
    if (!Admissible(model, p)) return kInf;
    double chisq = ChiSquare(model, p, pts), lambda = 1e-3;
    // Gives up after 500 tries, or once lambda has grown to 1e12, which takes about fifteen
    // refusals in a row from the start value.
    for (int step = 0; step < 500 && lambda < 1e12; ++step) {
        double alpha[16], beta[4], m[16], trial[4];
        Normal(model, p, pts, alpha, beta);
        std::copy(alpha, alpha + n * n, m);
        // The damping scales the diagonal only. A small lambda leaves nearly the full Gauss-Newton
        // step, while a large one shortens the step and turns it towards the gradient.
        for (int a = 0; a < n; ++a) m[a * n + a] *= 1 + lambda;
        if (!InvertScaled(m, n, m)) {
            lambda *= 10;
            continue;
        }
        for (int a = 0; a < n; ++a) {
            trial[a] = p[a];
            for (int b = 0; b < n; ++b) trial[a] += m[a * n + b] * beta[b];
        }
        // A trial outside the admissible range counts as infinitely bad, so it is refused and p
        // stays admissible throughout. A NaN chi-square also fails the comparison below and is
        // refused.
        const double c = Admissible(model, trial) ? ChiSquare(model, trial, pts) : kInf;
        if (c < chisq) {
            // Must be worked out before chisq is overwritten. A gain of no more than 1e-12 of the
            // chi-square is still taken, but ends the search.
            const bool settled = chisq - c <= 1e-12 * chisq;
            std::copy(trial, trial + n, p);
            chisq = c;
            lambda = std::max(lambda / 10, 1e-12);
            if (settled) break;
        } else {
            lambda *= 10;
        }
    }
    return chisq;
}

// Starts of the saturating models from the weighted line through the points.
std::vector<std::vector<double>> Starts(DoseModel model, const CPoints& pts) {
    const CLineFit line = FitLine(pts.d, pts.s, pts.w);
    // The floor keeps the division below defined when every dose is 0.
    const double dmax = std::max(*std::max_element(pts.d.begin(), pts.d.end()), 1e-300);
    const double slope = line.ok && line.slope > 0 ? line.slope : std::max(pts.s.back(), 1.0) / dmax;
    // The line crosses zero at D = -intercept / slope, which is -D0 in these models: intercept 20
    // and slope 10 give D0 = 2. The clamp keeps a poor line from starting the search far outside
    // the measured doses.
    const double d0 = line.ok ? std::clamp(line.intercept / slope, -0.5 * dmax, dmax) : 0;
    std::vector<std::vector<double>> starts;
    for (const double scale : {0.3, 1.0, 3.0, 10.0, 30.0}) {
        const double dc = scale * dmax;
        // Makes the initial slope Imax / Dc equal to the line's. With slope 10, dmax 10 and scale
        // 3, Dc is 30 and Imax 300.
        const double imax = slope * dc;
        // For explin, share moves part of that slope into k and leaves the sum unchanged: a share
        // of 0.3 of slope 10 gives 7 from the exponential and 3 from k.
        if (model == DoseModel::Exp)
            starts.push_back({imax, d0, dc});
        else
            for (const double share : {0.0, 0.3, 0.7}) starts.push_back({imax * (1 - share), d0, dc, share * slope});
    }
    return starts;
}

}  // namespace

bool DoseModelFromName(const std::string& name, DoseModel& model) {
    // The match is exact and case-sensitive, and model is left untouched when no name fits.
    for (const DoseModel m : {DoseModel::Linear, DoseModel::Origin, DoseModel::Exp, DoseModel::ExpLin})
        if (name == DoseModelName(m)) {
            model = m;
            return true;
        }
    return false;
}

const char* DoseModelName(DoseModel model) {
    switch (model) {
    case DoseModel::Linear: return "linear";
    case DoseModel::Origin: return "origin";
    case DoseModel::Exp: return "exp";
    case DoseModel::ExpLin: return "explin";
    }
    return "";
}

int DoseModelParams(DoseModel model) {
    switch (model) {
    case DoseModel::Linear: return 2;
    case DoseModel::Origin: return 1;
    case DoseModel::Exp: return 3;
    case DoseModel::ExpLin: return 4;
    }
    return 0;
}

std::vector<std::string> DoseModelParamNames(DoseModel model) {
    switch (model) {
    case DoseModel::Linear: return {"a", "b"};
    case DoseModel::Origin: return {"b"};
    case DoseModel::Exp: return {"Imax", "D0", "Dc"};
    case DoseModel::ExpLin: return {"Imax", "D0", "Dc", "k"};
    }
    return {};
}

double DoseCurve(DoseModel model, const double* p, double d) {
    switch (model) {
    case DoseModel::Linear: return p[0] + p[1] * d;
    case DoseModel::Origin: return p[0] * d;
    // expm1 keeps the digits that 1 - exp(...) would lose where D + D0 is small against Dc.
    case DoseModel::Exp: return p[0] * -std::expm1(-(d + p[1]) / p[2]);
    case DoseModel::ExpLin: return p[0] * -std::expm1(-(d + p[1]) / p[2]) + p[3] * (d + p[1]);
    }
    return kNaN;
}

CDoseFit FitDoseResponse(DoseModel model, const std::vector<double>& dose, const std::vector<double>& signal,
                         const std::vector<double>& u) {
    CDoseFit f;
    f.model = model;
    f.params = DoseModelParams(model);
    f.points = static_cast<int>(std::min({dose.size(), signal.size(), u.size()}));
    std::vector<double> distinct(dose.begin(), dose.begin() + f.points);
    std::sort(distinct.begin(), distinct.end());
    // unique only drops neighbours, hence the sort; doses count as the same only if exactly equal.
    const int doses = static_cast<int>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
    const int needDoses = std::min(f.params, model == DoseModel::Origin ? 1 : 2);
    if (f.points < f.params || doses < needDoses) {
        f.error = Format(
            "too few dosed curves: the %s dose response needs at least %d (with %d different doses), "
            "%d given",
            DoseModelName(model), f.params, needDoses, f.points);
        return f;
    }
    CPoints pts{dose, signal, {}};
    // An uncertainty of 4 gives a weight of 0.0625.
    for (int i = 0; i < f.points; ++i) pts.w.push_back(u[i] > 0 ? 1 / (u[i] * u[i]) : 1.0);
    double best = kInf;
    if (model == DoseModel::Linear || model == DoseModel::Origin) {
        // Both models are linear in their parameters, so the start does not decide which minimum
        // is found and zeros will do.
        double p[2] = {};
        best = Minimise(model, p, pts);
        std::copy(p, p + 2, f.p);
    } else {
        // Each start is copied because Minimise overwrites it with its result. The lowest
        // chi-square wins, as a single start could end in a poorer local minimum.
        for (std::vector<double> start : Starts(model, pts)) {
            const double c = Minimise(model, start.data(), pts);
            if (c < best) best = c, std::copy(start.begin(), start.end(), f.p);
        }
    }
    double alpha[16], beta[4];
    // Taken afresh at the final parameters and without damping, since lambda would shrink the
    // variances. With weights of 1 / u^2 the inverse is the covariance itself.
    Normal(model, f.p, pts, alpha, beta);
    if (!std::isfinite(best) || !InvertScaled(alpha, f.params, alpha)) {
        f.error = Format("the %s dose response could not be fitted to these signals", DoseModelName(model));
        return f;
    }
    f.ok = true;
    f.chisq = best;
    f.reducedChisq = f.points > f.params ? best / (f.points - f.params) : kNaN;
    std::copy(alpha, alpha + f.params * f.params, f.cov);
    for (int i = 0; i < f.params; ++i) f.u[i] = std::sqrt(f.cov[i * f.params + i]);
    return f;
}

double DoseSaturation(DoseModel model, const double* p) {
    // With k > 0 the linear term rises without bound, as the straight lines do, so only the cases
    // here have a finite level.
    if (model == DoseModel::Exp || (model == DoseModel::ExpLin && p[3] <= 0)) return p[0];
    return kInf;
}

bool InvertDoseCurve(DoseModel model, const double* p, double signal, double& dose) {
    switch (model) {
    case DoseModel::Linear:
        // Written as a negated comparison so that a NaN slope is refused too.
        if (!(p[1] > 0)) return false;
        dose = (signal - p[0]) / p[1];
        return std::isfinite(dose);
    case DoseModel::Origin:
        if (!(p[0] > 0)) return false;
        dose = signal / p[0];
        return std::isfinite(dose);
    case DoseModel::Exp:
        if (!Admissible(model, p) || !(signal < p[0])) return false;
        // Solves the curve for D. With Imax 100, D0 0 and Dc 50, a signal of 50 gives 50 ln 2 =
        // 34.66. The test above keeps the logarithm's argument positive.
        dose = -p[2] * std::log1p(-signal / p[0]) - p[1];
        return std::isfinite(dose);
    case DoseModel::ExpLin: {
        // Rising everywhere for k >= 0; with k < 0 only up to its maximum.
        if (!Admissible(model, p) || (p[3] <= 0 && !(signal < p[0]))) return false;
        // There is no closed form with the linear term, so the dose is bracketed and bisected. The
        // curve is 0 at D = -D0, so a positive signal already lies above the lower end, and only a
        // negative one moves it down.
        double lo = -p[1], hi = std::max(p[2], std::fabs(p[1]));
        auto f = [&](double d) { return DoseCurve(model, p, d) - signal; };
        for (int i = 0; i < 200 && f(lo) > 0; ++i) lo -= 2 * (hi - lo);
        for (int i = 0; i < 200 && f(hi) < 0; ++i) hi += 2 * (hi - lo);
        if (!(f(lo) <= 0 && f(hi) >= 0)) return false;
        if (p[3] < 0) {  // the rise ends at D = Dc ln(Imax / (-k Dc)) - D0
            const double top = p[2] * std::log(p[0] / (-p[3] * p[2])) - p[1];
            // Beyond the maximum the curve falls and would meet the signal a second time, so the
            // bracket ends there. Imax 100, Dc 10, k -1 and D0 0 put it at 10 ln 10 = 23.03.
            if (std::isfinite(top) && top > lo) hi = std::min(hi, top);
            if (f(hi) < 0) return false;
        }
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (lo + hi);
            // The midpoint equals an end once no double lies between them, so further halving
            // changes nothing.
            if (mid == lo || mid == hi) break;
            (f(mid) < 0 ? lo : hi) = mid;
        }
        dose = 0.5 * (lo + hi);
        return std::isfinite(dose);
    }
    }
    return false;
}

CEquivalentDose EquivalentDose(const CDoseFit& fit, double signal, double u, int draws, unsigned seed) {
    CEquivalentDose r;
    if (!fit.ok) {
        r.error = fit.error;
        return r;
    }
    if (!InvertDoseCurve(fit.model, fit.p, signal, r.de)) {
        // A refusal is put down to saturation only if the curve has a finite level and the signal
        // reaches it; a line that does not rise gets the general message.
        const double top = DoseSaturation(fit.model, fit.p);
        r.error = std::isfinite(top) && signal >= top
                      ? Format(
                            "the natural signal %.6g is at or above the saturation of the dose response "
                            "(Imax %.6g): no equivalent dose",
                            signal, top)
                      : Format("the natural signal %.6g does not meet the fitted dose response", signal);
        return r;
    }
    // The Cholesky factor of the covariance: draws p + L z.
    const int n = fit.params;
    // Lower triangle, row by row. A covariance of 4, 2, 2, 2 gives the rows 2, 0 and 1, 1, so that
    // the draws of both parameters share z[0] and are correlated as the fit says.
    double l[16] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = fit.cov[i * n + j];
            for (int k = 0; k < j; ++k) s -= l[i * n + k] * l[j * n + k];
            // Rounding can push a pivot slightly below zero; it is taken as 0, and the entries
            // below a zero pivot become 0 instead of being divided by it.
            l[i * n + j] = i == j ? std::sqrt(std::max(s, 0.0)) : (l[j * n + j] > 0 ? s / l[j * n + j] : 0.0);
        }
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal;
    std::vector<double> doses;
    r.draws = std::max(draws, 1);
    for (int t = 0; t < r.draws; ++t) {
        double z[4], p[4];
        for (int i = 0; i < n; ++i) z[i] = normal(random);
        for (int i = 0; i < n; ++i) {
            p[i] = fit.p[i];
            for (int j = 0; j <= i; ++j) p[i] += l[i * n + j] * z[j];
        }
        // The normal number is drawn even when u is not positive, so the random sequence does not
        // depend on whether the signal has an uncertainty.
        const double s = signal + (u > 0 ? u : 0) * normal(random);
        double d = 0;
        // Refused draws stay in the list as infinity. They sort to the top and push the upper
        // percentile up, where dropping them would make the interval too narrow.
        if (!InvertDoseCurve(fit.model, p, s, d)) ++r.saturated, d = kInf;
        doses.push_back(d);
    }
    std::sort(doses.begin(), doses.end());
    auto quantile = [&doses](double q) {
        // With 2000 draws the lower percentile is at 317.15, between the sorted doses 317 and 318,
        // and the upper one at 1681.85.
        const double at = q * static_cast<double>(doses.size() - 1);
        const std::size_t i = static_cast<std::size_t>(at);
        // Interpolating towards an infinite neighbour would give infinity or NaN, so the lower
        // neighbour is returned as it is. This also covers a single draw.
        if (i + 1 >= doses.size() || !std::isfinite(doses[i + 1])) return doses[std::min(i, doses.size() - 1)];
        return doses[i] + (at - static_cast<double>(i)) * (doses[i + 1] - doses[i]);
    };
    r.lo = quantile(0.158655);
    r.hi = quantile(0.841345);
    // An infinite lower limit leaves no result, whereas an infinite upper limit is only a warning.
    // r.de keeps its value in either case, so callers must test ok first.
    r.ok = std::isfinite(r.lo);
    if (!r.ok) {
        r.error = Format(
            "over 84 %% of the %d draws of the natural signal meet no dose on the dose response (at or above "
            "its saturation): no equivalent dose",
            r.draws);
    } else if (r.saturated > 0) {
        r.warning = Format("%d of %d draws meet no dose on the dose response (at or above its saturation)%s",
                           r.saturated, r.draws, std::isfinite(r.hi) ? "" : ": the interval has no upper limit");
    }
    return r;
}

}  // namespace orvex
