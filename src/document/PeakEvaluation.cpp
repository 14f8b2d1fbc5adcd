// Values of the fit peaks (the models and the formula interpreter of
// src/fitting under the system's names) and the fitted curves of the current
// curve.
#include <algorithm>
#include <cstring>

#include "document/COrvexDoc.h"
#include "fitting/FitBackground.h"
#include "fitting/PeakModels.h"
#include "fitting/PeakProperties.h"
#include "fitting/UserFormula.h"
#include "platform/VectorState.h"

namespace orvex {

double COrvexDoc::EvaluatePeak(double x, int p) const {
    if (IsBuiltInModel(m_fitFunc)) return PeakModelValue(m_fitFunc, m_a + ParamIndex(p, 0), m_heatRate, x);
    return EvaluateFormula(x, p);
}

bool COrvexDoc::ComputePeakProperties(int p) {
    if (p < 0 || p >= kMaxPeaks) return false;
    const int first = std::max(m_2DStartPoint, 0);
    const int last = std::min({m_2DEndPoint, m_points - 1, kMaxPoints - 1});
    const CPeakProperties r =
        orvex::ComputePeakProperties(m_x, first, last, [this, p](double x) { return EvaluatePeak(x, p); });
    m_peakPos[p] = r.position;
    m_peakHeight[p] = r.height;
    m_peakArea[p] = r.area;
    return r.outside;
}

static_assert(kMaxExpr == kFormulaOps && kMaxParams == kFitParams && kMaxPeaks == kFitPeaks,
              "the document's formula arrays are those of the fitting functions");

double COrvexDoc::EvaluateFormula(double x, int p) const {
    return orvex::EvaluateFormula(m_formula, m_a + ParamIndex(std::clamp(p, 0, kMaxPeaks - 1), 0), x);
}

void COrvexDoc::RefreshFitCurves() {
    const int n = Points();
    const int peaks = std::clamp(m_fitpeaknum, 0, kMaxPeaks);
    // The curves depend on the parameters, the abscissae, the counts, the
    // model and the heating rate; while none of them changed they stand.
    // The user formula's program lives outside these inputs, so its curves
    // are always computed afresh.
    CFitCurveInputs& in = m_fitCurveInputs;
    const bool builtInModel = IsBuiltInModel(m_fitFunc);
    const std::size_t xBytes = sizeof(float) * static_cast<std::size_t>(n);
    // Bit patterns are compared, not values: a NaN parameter or -0 that
    // changed must count as a change.
    // NOLINTBEGIN(bugprone-suspicious-memory-comparison)
    const int background = FitModel().background;
    if (in.valid && builtInModel && in.points == n && in.peaks == peaks && in.func == m_fitFunc &&
        in.background == background && std::memcmp(&in.heatRate, &m_heatRate, sizeof m_heatRate) == 0 &&
        std::memcmp(in.a, m_a, sizeof m_a) == 0 && std::memcmp(in.x, m_x, xBytes) == 0)
        // NOLINTEND(bugprone-suspicious-memory-comparison)
        return;
    in.valid = builtInModel;
    in.points = n;
    in.peaks = peaks;
    in.func = m_fitFunc;
    in.background = background;
    in.heatRate = m_heatRate;
    std::memcpy(in.a, m_a, sizeof m_a);
    std::memcpy(in.x, m_x, xBytes);
    ClearUpperVectorState();

    // Peak by peak, with what a peak's points share computed once.
    for (int k = 0; k < peaks; ++k) {
        float* out = m_fitPeakY[k];
        if (builtInModel) {
            PeakModelCurve(m_fitFunc, m_a + ParamIndex(k, 0), m_heatRate, m_x, n, out);
        } else {
            for (int i = 0; i < n; ++i) out[i] = static_cast<float>(EvaluateFormula(m_x[i], k));
        }
    }
    for (int i = 0; i < n; ++i)
        m_fitBackgroundY[i] = static_cast<float>(BackgroundValue(background, m_a + kBackgroundSlot, m_x[i]));
    for (int i = 0; i < n; ++i) {
        float sum = m_fitBackgroundY[i];
        for (int k = 0; k < peaks; ++k) sum += m_fitPeakY[k][i];
        m_fitY[i] = sum;
    }
    for (int k = peaks; k < kMaxPeaks; ++k) std::fill(m_fitPeakY[k], m_fitPeakY[k] + n, 0.0f);
}

}  // namespace orvex
