// Values of the fit peaks: the four built-in models, the user formula's
// interpreter, and the fitted curves of the current curve.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/COrvexDoc.h"
#include "fitting/UserFormula.h"
#include "platform/VectorState.h"

namespace orvex {

namespace {

constexpr double kKelvinPerEv = 11603.0;

// exp(-E/kT) and the five-term asymptotic series of the temperature integral
// shared by both kinetics models.
struct KineticsTerms {
    double s;      // frequency factor
    double boltz;  // exp(-1/d)
    double F;      // temperature integral
};

KineticsTerms Kinetics(double x, double energy, double s) {
    KineticsTerms t{};
    t.s = s;
    const double d = x / energy / kKelvinPerEv;
    t.boltz = std::exp(-1.0 / d);
    const double d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d;
    t.F = x * t.boltz * (d - 2 * d2 + 6 * d3 - 24 * d4 + 120 * d5);
    return t;
}

// A kinetics peak (model 0 general order, 1 first order) whose frequency
// factor s = 10^a1 has been computed by the caller.
double KineticsPeak(int model, const double* a, double beta, double s, double x) {
    const KineticsTerms t = Kinetics(x, a[0], s);
    if (model == 0) {
        const double b = a[3];
        return a[2] * t.s * t.boltz * std::pow(1.0 + (b - 1.0) * (t.s / beta) * t.F, -b / (b - 1.0));
    }
    return a[2] * t.s * t.boltz * std::exp(-(t.s / beta) * t.F);
}

}  // namespace

double COrvexDoc::EvaluatePeak(double x, int p) const {
    const double* a = m_a + p * 10;
    const double beta = m_heatRate;
    switch (m_fitFunc) {
    case 0:
    case 1: return KineticsPeak(m_fitFunc, a, beta, std::pow(10.0, a[1]), x);
    case 2: {
        const double e = std::exp(-x / a[1]);
        return a[0] * (1.0 - e - (1.0 - a[2]) * (x / a[1]) * e);
    }
    case 3: {
        const double c = (x - a[2]) / a[3];
        return a[0] + a[1] * std::exp(-c * c / 2.0);
    }
    default: return EvaluateFormula(x, p);
    }
}

static_assert(kMaxExpr == kFormulaOps && kMaxParams == kFormulaParams && kMaxPeaks == kFormulaPeaks,
              "the document's formula arrays are those of the fitting functions");

double COrvexDoc::EvaluateFormula(double x, int p) const {
    return orvex::EvaluateFormula(FormulaArrays(), m_a + std::clamp(p, 0, kMaxPeaks - 1) * kFormulaStride, x);
}

// The compiled formula as the fitting functions take it.  The interpreter
// writes only the results (m_exprTemp, mutable); the rest is read.
CFormulaArrays COrvexDoc::FormulaArrays() const {
    auto& d = const_cast<COrvexDoc&>(*this);
    return CFormulaArrays{d.m_exprCount, d.m_exprOp,    d.m_exprAKind,  d.m_exprBKind,  d.m_exprAPar, d.m_exprBPar,
                          d.m_exprATemp, d.m_exprBTemp, d.m_exprAConst, d.m_exprBConst, m_exprTemp};
}

void COrvexDoc::RefreshFitCurves() {
    const int n = std::clamp(m_points, 0, kMaxPoints);
    const int peaks = std::clamp(m_fitpeaknum, 0, kMaxPeaks);
    // The curves depend on the parameters, the abscissae, the counts, the
    // model and the heating rate; while none of them changed they stand.
    // The user formula's program lives outside these inputs, so its curves
    // are always computed afresh.
    CFitCurveInputs& in = m_fitCurveInputs;
    const bool builtInModel = m_fitFunc >= 0 && m_fitFunc <= 3;
    const std::size_t xBytes = sizeof(float) * static_cast<std::size_t>(n);
    if (in.valid && builtInModel && in.points == n && in.peaks == peaks && in.func == m_fitFunc &&
        std::memcmp(&in.heatRate, &m_heatRate, sizeof m_heatRate) == 0 && std::memcmp(in.a, m_a, sizeof m_a) == 0 &&
        std::memcmp(in.x, m_x, xBytes) == 0)
        return;
    in.valid = builtInModel;
    in.points = n;
    in.peaks = peaks;
    in.func = m_fitFunc;
    in.heatRate = m_heatRate;
    std::memcpy(in.a, m_a, sizeof m_a);
    std::memcpy(in.x, m_x, xBytes);
    ClearUpperVectorState();

    // Peak by peak: the kinetics models' frequency factor is computed once
    // per peak, which gives the values EvaluatePeak gives point by point.
    for (int k = 0; k < peaks; ++k) {
        float* out = m_fitPeakY[k];
        if (m_fitFunc == 0 || m_fitFunc == 1) {
            const double* a = m_a + k * 10;
            const double s = std::pow(10.0, a[1]);
            for (int i = 0; i < n; ++i) out[i] = static_cast<float>(KineticsPeak(m_fitFunc, a, m_heatRate, s, m_x[i]));
        } else {
            for (int i = 0; i < n; ++i) out[i] = static_cast<float>(EvaluatePeak(m_x[i], k));
        }
    }
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (int k = 0; k < peaks; ++k) sum += m_fitPeakY[k][i];
        m_fitY[i] = sum;
        for (int k = peaks; k < kMaxPeaks; ++k) m_fitPeakY[k][i] = 0.0f;
    }
}

}  // namespace orvex
