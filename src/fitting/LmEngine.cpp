#include "fitting/LmEngine.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "fitting/KineticsDerivatives.h"
#include "fitting/KineticsTerms.h"
#include "fitting/LinearSystem.h"
#include "fitting/PeakModels.h"
#include "fitting/PoissonLoss.h"
#include "platform/VectorClones.h"
#include "platform/VectorState.h"

namespace orvex {

namespace {

constexpr double kPerturbation = 1.0000001;  // the relative step of the derivatives
constexpr double kAbsoluteStep = 1e-7;       // the step of a parameter that is 0

double& At(double* m, int r, int c) { return m[r * kLmMatrix + c]; }

// Parameter value of linear index j (a peak's in the ParamIndex layout, or
// the background's).
double& Param(double* a, const CFitModel& m, int j) { return a[m.ValueIndex(j)]; }

// The background's value at x added to total, its derivatives after the
// peaks'.
void AddBackground(const CFitModel& m, const double* a, double x, double& total, double* dyda) {
    if (m.background == kNoBackground) return;
    total += BackgroundValue(m.background, a + kBackgroundSlot, x);
    BackgroundDerivatives(m.background, a + kBackgroundSlot, x, dyda + m.PeakParams());
}

}  // namespace

bool BackgroundAtZero(const CFitData& data, const CFitModel& model, const double* a) {
    // The exp kind's limits keep it up (FitBackground.h).
    if (model.background != kLinearBackground) return false;
    const double* b = a + kBackgroundSlot;
    double low, high;
    RegionXRange(data, low, high);
    const double lowest =
        std::fmin(BackgroundValue(model.background, b, low), BackgroundValue(model.background, b, high));
    const double scale = std::fabs(b[0]) + std::fabs(BackgroundValue(model.background, b, high));
    return lowest <= 1e-12 * scale;
}

namespace {

// Value of peak p and its derivatives, parameter by parameter, exactly as
// EvaluateDerivatives describes (each parameter perturbed and put back in a).
double PeakDerivatives(const CFitModel& model, double* a, int p, double x, double* dyda) {
    const double f = model.PeakValue(a, p, x);
    for (int k = 0; k < model.paraNum; ++k) {
        double& entry = a[ParamIndex(p, k)];
        double fh, h;
        if (entry == 0.0) {
            entry = kAbsoluteStep;
            fh = model.PeakValue(a, p, x);
            entry = 0.0;
            h = kAbsoluteStep;
        } else {
            entry *= kPerturbation;
            fh = model.PeakValue(a, p, x);
            entry /= kPerturbation;  // put back by the same factor
            h = entry * 1e-7;
        }
        dyda[k] = (fh - f) / h;
    }
    return f;
}

// Whether a peak of parameters a is differentiated in closed form.
bool AnalyticPeak(const CFitModel& model, const double* a) {
    const bool generalOrder = model.model == kGeneralOrder;
    const int count = generalOrder ? 4 : 3;
    return model.analyticDerivatives && UsesHeatingRate(model.model) && model.paraNum == count && a[0] > 0 &&
           (!generalOrder || a[3] != 1.0);
}

// The derivatives at many points of a kinetics model, with what a peak's
// points share computed once: 10^a1 and the constants of the peak and of its
// perturbed copies.  Per point a general-order peak then costs two exp and
// four pow instead of five evaluations of three functions each.  The values
// are those of PeakDerivatives bit for bit: the same operations on the same
// numbers.  That needs a parameter to come back to its value when it is put
// back (a * 1.0000001 / 1.0000001 == a; so far true of every number tried);
// a peak with a parameter that would move, or that is 0, takes
// PeakDerivatives at that point.
// A closed-form peak takes the terms of its point from `known` (the
// points of a trial just judged, peak after peak) where they are given.
class CCurvatureDerivatives {
public:
    CCurvatureDerivatives(const CFitModel& model, double* a, bool known) : m_model(model), m_a(a) {
        const bool kinetics = UsesHeatingRate(model.model);
        const int count = model.model == kGeneralOrder ? 4 : 3;
        m_kinetics = kinetics && model.paraNum == count;
        for (int p = 0; p < model.peaks && p < kFitPeaks; ++p) {
            Prepare(p);
            m_peaks[p].known = known;
        }
    }

    void At(double x, double& total, double* dyda, const CKineticsPoint* known) {
        total = 0;
        for (int p = 0; p < m_model.peaks; ++p) {
            double* d = dyda + p * m_model.paraNum;
            CPeak& c = m_peaks[p];
            if (c.analytic) {
                total += c.known ? KineticsValueAndDerivatives(c.peak, x, known[p], d)
                                 : KineticsValueAndDerivatives(c.peak, x, d);
                continue;
            }
            if (!c.fast) {
                total += PeakDerivatives(m_model, m_a, p, x, d);
                Prepare(p);
                continue;
            }
            const CKineticsTerms t = KineticsAt(x, c.energy);
            const CKineticsTerms tE = KineticsAt(x, c.energyUp);
            const double shape = KineticsShape(c.base, t.F);
            const double f = KineticsValue(c.base, t.boltz, shape);
            total += f;
            d[0] = (KineticsValue(c.base, tE.boltz, KineticsShape(c.base, tE.F)) - f) / c.h[0];
            d[1] = (KineticsValue(c.sUp, t.boltz, KineticsShape(c.sUp, t.F)) - f) / c.h[1];
            d[2] = (KineticsValue(c.a2Up, t.boltz, shape) - f) / c.h[2];
            if (m_model.paraNum == 4) d[3] = (KineticsValue(c.bUp, t.boltz, KineticsShape(c.bUp, t.F)) - f) / c.h[3];
        }
    }

private:
    struct CPeak {
        bool analytic = false;
        bool known = false;  // its points' terms are given
        CKineticsPeak peak;
        bool fast = false;
        double energy = 0, energyUp = 0;
        double h[4] = {};
        CKineticsConstants base{}, sUp{}, a2Up{}, bUp{};
    };

    void Prepare(int p) {
        CPeak& c = m_peaks[p];
        const double* a = m_a + ParamIndex(p, 0);
        c.analytic = AnalyticPeak(m_model, a);
        c.known = false;
        if (c.analytic) {
            c.peak = KineticsPeakOf(m_model.model == kGeneralOrder, a, m_model.beta);
            return;
        }
        c.fast = m_kinetics;
        for (int k = 0; k < m_model.paraNum && c.fast; ++k)
            c.fast = a[k] != 0.0 && a[k] * kPerturbation / kPerturbation == a[k];
        if (!c.fast) return;
        const int model = m_model.model;
        const double beta = m_model.beta;
        double up[4] = {a[0], a[1], a[2], m_model.paraNum == 4 ? a[3] : 0.0};
        for (int k = 0; k < m_model.paraNum; ++k) c.h[k] = a[k] * 1e-7;
        c.energy = a[0];
        c.energyUp = a[0] * kPerturbation;
        const double s = std::pow(10.0, a[1]);
        c.base = KineticsConstantsOf(model, up, beta, s);
        up[1] = a[1] * kPerturbation;
        c.sUp = KineticsConstantsOf(model, up, beta, std::pow(10.0, up[1]));
        up[1] = a[1];
        up[2] = a[2] * kPerturbation;
        c.a2Up = KineticsConstantsOf(model, up, beta, s);
        up[2] = a[2];
        if (m_model.paraNum == 4) {
            up[3] = a[3] * kPerturbation;
            c.bUp = KineticsConstantsOf(model, up, beta, s);
        }
    }

    const CFitModel& m_model;
    double* m_a;
    bool m_kinetics = false;
    CPeak m_peaks[kFitPeaks];
};

// A point's weight, residual and term of chi-square (or of the Poisson
// deviance) at the model value ymod.
struct CPointTerm {
    double w, dy, term;
};
CPointTerm PointTermOf(const CFitData& data, int t, double ymod) {
    if (data.loss == FitLoss::Poisson) {
        const double f = std::max(ymod, kPoissonFloor);
        return {1.0 / f, data.y[t] - f, PoissonDevianceTerm(data.y[t], f)};
    }
    const double w = 1.0 / (data.sigma[t] * data.sigma[t]);
    const double dy = data.y[t] - ymod;
    return {w, dy, dy * dy * w};
}

// Chi-square at a from the model's values alone: a trial point needs no
// derivatives until it is accepted.  The terms of the closed-form peaks'
// points go to keep (point after point, peak after peak), for the
// derivatives if it is.
double ValueChiSquare(const CFitData& data, const CFitModel& model, const double* a,
                      std::vector<CKineticsPoint>& keep) {
    CKineticsPeak peaks[kFitPeaks];
    bool analytic[kFitPeaks] = {};
    const int count = std::min(model.peaks, kFitPeaks);
    for (int p = 0; p < count; ++p) {
        const double* pa = a + ParamIndex(p, 0);
        analytic[p] = AnalyticPeak(model, pa);
        if (analytic[p]) peaks[p] = KineticsPeakOf(model.model == kGeneralOrder, pa, model.beta);
    }
    const int n = std::max(data.last - data.first + 1, 0);
    keep.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p)
        if (analytic[p]) KineticsPointsOf(peaks[p], data.x + data.first, n, keep.data() + p, count);
    CKineticsPoint* kept = keep.data();
    double chisq = 0;
    for (int t = data.first; t <= data.last; ++t, kept += count) {
        double ymod = 0;
        for (int p = 0; p < count; ++p)
            ymod += analytic[p] ? KineticsValueOf(peaks[p], kept[p]) : model.PeakValue(a, p, data.x[t]);
        ymod += BackgroundValue(model.background, a + kBackgroundSlot, data.x[t]);
        chisq += PointTermOf(data, t, ymod).term;
    }
    return chisq;
}

// Solves the damped system in s.work, s.vec for s.da.  A free parameter
// whose curvature is exactly 0 has no influence on chi-square here (a peak
// that has died away, a parameter the model never reads); its row and
// column would make every system singular, whatever the damping, so it is
// left out and does not move in this step, as does a parameter `held`.
// With `scaled` the system is solved for the parameters in units of
// 1/sqrt(alpha_ii) (the same step, its matrix with 1 + lambda on the
// diagonal) by its Cholesky factor: the test of a pivot then judges how
// dependent the parameters are, not how large their units are (a
// background of 1e-11 counts beside an amplitude of 1e5).
// 1 on success, 0 singular.
int SolveDampedSystem(CLmState& s, const std::vector<char>& held, bool scaled) {
    std::vector<int> active;
    for (int i = 0; i < s.mfit; ++i)
        if (At(s.alpha, i, i) != 0.0 && held[static_cast<std::size_t>(i)] == 0) active.push_back(i);
    const int r = static_cast<int>(active.size());
    if (r == s.mfit && !scaled) return SolveLinearSystem(s.work, kLmMatrix, s.vec, s.mfit, s.da);
    if (r == 0) return 0;
    // The active rows and columns as an r x r system of their own.
    const auto size = static_cast<std::size_t>(r);
    std::vector<double> w(size * size), b(size), x(size), unit(size, 1.0);
    if (scaled)
        for (int i = 0; i < r; ++i)
            unit[static_cast<std::size_t>(i)] = 1.0 / std::sqrt(std::fabs(At(s.alpha, active[i], active[i])));
    for (int i = 0; i < r; ++i) {
        for (int m = 0; m < r; ++m)
            w[static_cast<std::size_t>(i) * size + static_cast<std::size_t>(m)] = At(s.work, active[i], active[m]) *
                                                                                  unit[static_cast<std::size_t>(i)] *
                                                                                  unit[static_cast<std::size_t>(m)];
        b[static_cast<std::size_t>(i)] = s.vec[active[i]] * unit[static_cast<std::size_t>(i)];
    }
    if ((scaled ? SolveCholesky(w.data(), r, b.data(), x.data())
                : SolveLinearSystem(w.data(), r, b.data(), r, x.data())) == 0)
        return 0;
    for (int i = 0; i < s.mfit; ++i) s.da[i] = 0.0;
    for (int i = 0; i < r; ++i) s.da[active[i]] = x[static_cast<std::size_t>(i)] * unit[static_cast<std::size_t>(i)];
    return 1;
}

// The free parameters (in free order) that sit out this step: those at a
// limit whose gradient (beta, the direction that lowers chi-square) points
// out of their range, where the model asks for it; the background's a held
// where the background touches zero counts the same.
std::vector<char> HeldAtLimits(const CFitData& data, const CFitModel& model, const CLmState& s) {
    std::vector<char> held(static_cast<std::size_t>(std::max(s.mfit, 0)), 0);
    if (!model.holdAtLimits) return held;
    for (int j = 0, i = 0; j < model.Count() && i < s.mfit; ++j) {
        if (model.free[model.FreeAt(j)] == 0) continue;
        const double v = Param(s.a, model, j);
        const bool low = v <= model.Min(j) || (j == model.PeakParams() && model.free[kBackgroundSlot + 1] == 0 &&
                                               BackgroundAtZero(data, model, s.a));
        held[static_cast<std::size_t>(i)] = (low && s.beta[i] < 0) || (v >= model.Max(j) && s.beta[i] > 0);
        ++i;
    }
    return held;
}

// A linear background held up over the region where the step took an end of
// it below zero: with a and b free, that end alone goes to zero (limits on
// the values at the ends, so that the other end still moves and the term
// can slide along zero); with a alone free, a rises.
void KeepBackgroundUp(const CFitData& data, const CFitModel& model, double* a) {
    if (model.background != kLinearBackground || model.free[kBackgroundSlot] == 0) return;
    double low, high;
    RegionXRange(data, low, high);
    double* b = a + kBackgroundSlot;
    const double atLow = b[0] + b[1] * low, atHigh = b[0] + b[1] * high;
    if (!(atLow < 0) && !(atHigh < 0)) return;
    if (model.free[kBackgroundSlot + 1] != 0 && high > low) {
        const double u = std::max(atLow, 0.0), v = std::max(atHigh, 0.0);
        b[1] = (v - u) / (high - low);
        b[0] = u - b[1] * low;
        return;
    }
    KeepBackgroundNonNegative(model.background, b, low, high);
}

void Curvature(const CFitData& data, const CFitModel& model, CLmState& s, double* g, const CKineticsPoint* known);

// The trial point in s.a judged by its chi-square alone; the curvature is
// computed only at a point accepted, from the terms of its points.
bool JudgeByValue(const CFitData& data, const CFitModel& model, CLmState& s) {
    thread_local std::vector<CKineticsPoint> points;
    s.trial = ValueChiSquare(data, model, s.a, points);
    if (s.trial < s.ochisq) {
        s.alamda *= 0.1;
        Curvature(data, model, s, s.beta, points.data());
        s.ochisq = s.chisq;
    } else {
        s.alamda *= 10.0;
        s.chisq = s.ochisq;
        for (int j = 0; j < model.Count(); ++j) Param(s.a, model, j) = s.aSave[j];
    }
    return true;
}

}  // namespace

CLmState CLmScratch::State(double* a) {
    double* m = matrices.data();
    double* v = vectors.data();
    const int block = kLmMatrix * kLmMatrix, vec = kFitPeaks * kFitParams;
    return {a, m, m + block, m + 2 * block, v, v + vec, v + 2 * vec, v + 3 * vec, chisq, ochisq, alamda, mfit};
}

int CountFree(const CFitModel& model) {
    int n = 0;
    for (int j = 0; j < model.Count(); ++j)
        if (model.free[model.FreeAt(j)] != 0) ++n;
    return n;
}

double ModelValue(const CFitModel& model, const double* a, double x) {
    double f = 0;
    for (int p = 0; p < model.peaks; ++p) f += model.PeakValue(a, p, x);
    return f + BackgroundValue(model.background, a + kBackgroundSlot, x);
}

double LossMeasure(const CFitData& data, const CFitModel& model, const double* a) {
    double sum = 0;
    for (int t = data.first; t <= data.last; ++t) {
        const double f = ModelValue(model, a, data.x[t]);
        if (data.loss == FitLoss::L1)
            sum += std::fabs(data.y[t] - f);
        else
            sum += PointTermOf(data, t, f).term;
    }
    return sum;
}

double CFitModel::PeakValue(const double* a, int p, double x) const {
    if (IsBuiltInModel(model)) return PeakModelValue(model, a + ParamIndex(p, 0), beta, x);
    return formula ? formula(a, p, x) : 0.0;
}

void EvaluateDerivatives(const CFitModel& model, double* a, double x, double& total, double* dyda) {
    total = 0;
    for (int p = 0; p < model.peaks; ++p)
        total += PeakDerivatives(model, a, p, x, dyda + FreeIndex(p, 0, model.paraNum));
    AddBackground(model, a, x, total, dyda);
}

namespace {

// The terms of a block of kPointBlock points (their free derivatives side
// by side, `width` apart, their weights and residuals) added to the lower
// triangle of alpha and to g, each entry's in the order of the points.
// Built for the wider vector units too; element by element, without
// contraction into fused multiply-adds, so every build gives the same sums.
constexpr int kPointBlock = 8;
ORVEX_VECTOR_CLONES void AddPointBlock(const double* dfree, std::size_t width, const double* w, const double* dy,
                                       int mfit, double* alpha, double* g) {
    const double *d0 = dfree, *d1 = d0 + width, *d2 = d1 + width, *d3 = d2 + width;
    const double *d4 = d3 + width, *d5 = d4 + width, *d6 = d5 + width, *d7 = d6 + width;
    for (int i = 0; i < mfit; ++i) {
        const double w0 = d0[i] * w[0], w1 = d1[i] * w[1], w2 = d2[i] * w[2], w3 = d3[i] * w[3];
        const double w4 = d4[i] * w[4], w5 = d5[i] * w[5], w6 = d6[i] * w[6], w7 = d7[i] * w[7];
        double* __restrict row = alpha + static_cast<std::ptrdiff_t>(i) * kLmMatrix;
        for (int m = 0; m <= i; ++m) {
            double v = row[m];
            v += w0 * d0[m];
            v += w1 * d1[m];
            v += w2 * d2[m];
            v += w3 * d3[m];
            v += w4 * d4[m];
            v += w5 * d5[m];
            v += w6 * d6[m];
            v += w7 * d7[m];
            row[m] = v;
        }
        double gi = g[i];
        gi += dy[0] * w0;
        gi += dy[1] * w1;
        gi += dy[2] * w2;
        gi += dy[3] * w3;
        gi += dy[4] * w4;
        gi += dy[5] * w5;
        gi += dy[6] * w6;
        gi += dy[7] * w7;
        g[i] = gi;
    }
}

// ComputeCurvature, with the closed-form peaks' points given in known
// (ValueChiSquare's at the same parameters) or computed (nullptr).
void Curvature(const CFitData& data, const CFitModel& model, CLmState& s, double* g, const CKineticsPoint* known) {
    ClearUpperVectorState();
    const int n = model.Count();
    std::vector<double> dyda(static_cast<std::size_t>(n > 0 ? n : 1));
    // The free parameters' linear indices, in free order.
    std::vector<int> freeIndex;
    for (int j = 0; j < n; ++j)
        if (model.free[model.FreeAt(j)] != 0) freeIndex.push_back(j);
    // More free parameters than the matrices hold: chi-square only (LmStep
    // refuses such a fit).
    if (static_cast<int>(freeIndex.size()) > kLmMatrix) freeIndex.clear();
    const int mfit = static_cast<int>(freeIndex.size());
    s.mfit = mfit;
    for (int i = 0; i < mfit; ++i) {
        for (int m = 0; m <= i; ++m) At(s.alpha, i, m) = 0.0;
        g[i] = 0.0;
    }
    s.chisq = 0.0;
    CCurvatureDerivatives derivatives(model, s.a, known != nullptr);
    const int peaks = std::min(model.peaks, kFitPeaks);
    // The free parameters' derivatives side by side, kPointBlock points at
    // a time, so that the row updates below run over contiguous numbers and
    // each entry of alpha is loaded and stored once a block; its terms are
    // still added one point after another, in the order of the points.  A
    // last block of fewer points is filled up with points of weight and
    // derivatives 0, whose terms (+0) leave every sum as it is.
    const std::size_t width = static_cast<std::size_t>(mfit > 0 ? mfit : 1);
    std::vector<double> dfree(kPointBlock * width);
    for (int t0 = data.first; t0 <= data.last; t0 += kPointBlock) {
        const int points = std::min(kPointBlock, data.last - t0 + 1);
        double w[kPointBlock] = {}, dy[kPointBlock] = {};
        for (int b = 0; b < points; ++b) {
            const int t = t0 + b;
            double ymod;
            derivatives.At(data.x[t], ymod, dyda.data(),
                           known != nullptr ? known + static_cast<std::ptrdiff_t>(t - data.first) * peaks : nullptr);
            AddBackground(model, s.a, data.x[t], ymod, dyda.data());
            const CPointTerm term = PointTermOf(data, t, ymod);
            w[b] = term.w;
            dy[b] = term.dy;
            s.chisq += term.term;
            double* d = dfree.data() + static_cast<std::size_t>(b) * width;
            for (int i = 0; i < mfit; ++i) d[i] = dyda[static_cast<std::size_t>(freeIndex[i])];
        }
        std::fill(dfree.begin() + static_cast<std::ptrdiff_t>(points * width), dfree.end(), 0.0);
        AddPointBlock(dfree.data(), width, w, dy, mfit, s.alpha, g);
    }
    for (int i = 1; i < mfit; ++i)
        for (int m = 0; m < i; ++m) At(s.alpha, m, i) = At(s.alpha, i, m);
}

}  // namespace

void ComputeCurvature(const CFitData& data, const CFitModel& model, CLmState& s, double* g) {
    Curvature(data, model, s, g, nullptr);
}

bool LmStep(const CFitData& data, const CFitModel& model, CLmState& s) {
    const int n = model.Count();
    const int free = model.paraNum > 0 ? CountFree(model) : 0;
    if (free < 1 || free > kLmMatrix || data.first > data.last) return false;
    s.mfit = free;
    if (s.alamda < -0.5) {
        s.alamda = 0.001;
        ComputeCurvature(data, model, s, s.beta);
        s.ochisq = s.chisq;
    }
    for (int j = 0; j < n; ++j) s.aSave[j] = Param(s.a, model, j);
    for (int i = 0; i < s.mfit; ++i) {
        for (int m = 0; m < s.mfit; ++m) At(s.work, i, m) = At(s.alpha, i, m);
        At(s.work, i, i) = At(s.alpha, i, i) * (1.0 + s.alamda);
        s.vec[i] = s.beta[i];
    }
    const int solved = SolveDampedSystem(s, HeldAtLimits(data, model, s), model.holdAtLimits);
    for (int i = 0; i < s.mfit; ++i)
        for (int m = 0; m < s.mfit; ++m) {
            At(s.alphaSave, i, m) = At(s.alpha, i, m);
            At(s.work, i, m) = 0.0;
        }
    if (solved == 0) {
        // No step from a singular system (rather than the last trial's
        // gradient as a step): more damping, and the next call tries again
        // from the same point.  There is no trial point (NaN), so a fit
        // whose every step found its system singular is one whose every
        // step was rejected.
        s.alamda *= 10.0;
        s.trial = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    for (int j = 0, i = 0; j < n; ++j) {
        if (model.free[model.FreeAt(j)] == 0) continue;
        double& entry = Param(s.a, model, j);
        const double t = entry + s.da[i++];
        entry = t;
        if (model.Max(j) < t)
            entry = model.Max(j);
        else if (model.Min(j) > t)
            entry = model.Min(j);
    }
    KeepBackgroundUp(data, model, s.a);
    if (model.analyticDerivatives) return JudgeByValue(data, model, s);
    ComputeCurvature(data, model, s, s.da);
    s.trial = s.chisq;
    if (s.chisq < s.ochisq) {
        s.alamda *= 0.1;
        s.ochisq = s.chisq;
        for (int i = 0; i < s.mfit; ++i) s.beta[i] = s.da[i];
    } else {
        s.alamda *= 10.0;
        s.chisq = s.ochisq;
        for (int i = 0; i < s.mfit; ++i)
            for (int m = 0; m < s.mfit; ++m) At(s.alpha, i, m) = At(s.alphaSave, i, m);
        for (int j = 0; j < n; ++j) Param(s.a, model, j) = s.aSave[j];
    }
    return true;
}

}  // namespace orvex
