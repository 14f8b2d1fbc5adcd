// The document title: the current curve's name with its number, or the
// spectrum's name.
#include "document/COrvexDoc.h"
#include "platform/Format.h"

namespace orvex {

void COrvexDoc::UpdateTitle() {
    if (m_b3D != 0) {
        m_strTitle = m_strTitle3D + "（三维）";
    } else {
        if (m_2DPrevCurve >= kMaxCurves) m_2DPrevCurve = kMaxCurves - 1;
        m_strTitle = m_2DFileName[CurrentSlot()] + Format("(二维%d/%d)", m_2DPrevCurve + 1, m_2DFiles);
    }
    m_ui.SetTitle(m_strTitle);
}

}  // namespace orvex
