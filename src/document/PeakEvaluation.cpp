// Values of the fit peaks: the four built-in models, the user formula's
// interpreter, and the fitted curves of the current curve.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/COrvexDoc.h"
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

double FormulaOp(int op, double a, double b) {
    switch (op) {
    case 1: return a + b;
    case 2: return a - b;
    case 3: return a * b;
    case 4: return a / b;
    case 5: return std::pow(a, b);
    case 6: return std::acos(a);
    case 7: return std::asin(a);
    case 8: return std::atan(a);
    case 9: return std::cos(a);
    case 10: return std::cosh(a);
    case 11: return std::exp(a);
    case 12: return std::fabs(a);
    case 13: return std::log(a);
    case 14: return std::log10(a);
    case 15: return std::sin(a);
    case 16: return std::sinh(a);
    case 17: return std::sqrt(a);
    case 18: return std::tan(a);
    case 19: return std::tanh(a);
    default: return 0.0;  // a line without a recognised operator
    }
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

double COrvexDoc::EvaluateFormula(double x, int p) const {
    const int count = std::clamp(m_exprCount, 0, kMaxExpr);
    // An empty formula (no operation compiled yet) is the zero peak.
    if (count == 0) return 0.0;
    auto operand = [&](int kind, int par, int temp, double constant) -> double {
        switch (kind) {
        case 1: return par >= 0 && par < kMaxParams ? m_a[p * 10 + par] : 0.0;
        case 2: return temp >= 0 && temp < kMaxExpr ? m_exprTemp[temp] : 0.0;
        case 3: return x;
        default: return constant;
        }
    };
    for (int i = 0; i < count; ++i) {
        const double a = operand(m_exprAKind[i], m_exprAPar[i], m_exprATemp[i], m_exprAConst[i]);
        const double b = operand(m_exprBKind[i], m_exprBPar[i], m_exprBTemp[i], m_exprBConst[i]);
        m_exprTemp[i] = FormulaOp(m_exprOp[i], a, b);
    }
    return m_exprTemp[count - 1];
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
