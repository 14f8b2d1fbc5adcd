// Exchanging the wavelength and temperature axes of the spectrum.
#include <algorithm>
#include <utility>

#include "document/COrvexDoc.h"

namespace orvex {

// The exchange covers the fixed 2048 x 2048 block.  A spectrum of more than
// 2048 rows cannot become one of more than 2048 columns: it is refused with
// the error sound and a line in the log, and nothing changes.
void COrvexDoc::Transpose3D() {
    if (m_b3D == 0) return;
    if (m_3DRows > kMaxCols) {
        m_ui.ErrorSound();
        m_strInfo += "\r\n温度点数超过2048，无法转置。";
        RefreshInfoPane(0);
        return;
    }
    for (int i = 0; i < kMaxCols; ++i) {
        float* row = m_3DData[i];
        for (int j = i + 1; j < kMaxCols; ++j) std::swap(row[j], m_3DData[j][i]);
    }
    for (int k = 0; k < kMaxCols; ++k) {
        std::swap(m_3DXAxis[k], m_3DYAxis[k]);
        std::swap(m_3DArrA[k], m_3DArrC[k]);
        std::swap(m_3DArrB[k], m_3DArrD[k]);
    }
    std::swap(m_3DCols, m_3DRows);
    std::swap(m_3DRegionStart, m_3DRegionStartY);
    std::swap(m_3DRegionEnd, m_3DRegionEndY);
    std::swap(m_3DCurRow, m_3DCurCol);
    std::swap(m_3DRangeXMin, m_3DRangeYMin);
    std::swap(m_3DRangeXMax, m_3DRangeYMax);
    m_bXIsTemp = m_bXIsTemp != 0 ? 0 : 1;
}

}  // namespace orvex
