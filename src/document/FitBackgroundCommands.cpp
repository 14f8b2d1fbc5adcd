// The fit's background term on the document: switching it, its limits.
#include <algorithm>

#include "document/COrvexDoc.h"
#include "fitting/FitBackground.h"
#include "fitting/PeakModels.h"

namespace orvex {

void COrvexDoc::SetBackgroundLimits() {
    const CBackgroundLimits l = BackgroundLimits(m_fitBackground);
    for (int i = 0; i < kBackgroundParamsMax; ++i) {
        m_paraMin[kBackgroundLimit + i] = l.min[i];
        m_paraMax[kBackgroundLimit + i] = l.max[i];
    }
}

void COrvexDoc::SetFitBackground(int kind) {
    if (BackgroundParams(kind) == 0 || !IsBuiltInModel(m_fitFunc)) kind = kNoBackground;
    if (kind == m_fitBackground) return;
    m_fitBackground = kind;
    if (kind == kNoBackground) {
        // The fit bar may have shown the background, one past the last peak.
        m_fitCurPeak = std::clamp(m_fitCurPeak, 0, std::max(m_fitpeaknum - 1, 0));
        return;
    }
    SetBackgroundLimits();
    double* b = m_a + kBackgroundSlot;
    std::fill(b, b + kBackgroundParamsMax, 0.0);
    StartBackground(kind, FitData(), b);
    std::fill(m_ia + kBackgroundSlot, m_ia + kBackgroundSlot + kBackgroundParamsMax, 1);
    std::fill(m_step + kBackgroundSlot, m_step + kBackgroundSlot + kBackgroundParamsMax, kBackgroundStep);
}

}  // namespace orvex
