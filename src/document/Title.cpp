// The document title: the current curve's name with its number, or the
// spectrum's name.
#include "document/COrvexDoc.h"
#include "platform/Format.h"

namespace orvex {

void COrvexDoc::UpdateTitle() {
    // Written into the title's own text (no temporaries: Undo and Redo set
    // it on every step).
    if (m_b3D != 0) {
        m_strTitle = m_strTitle3D;
        m_strTitle += "（三维）";
    } else {
        if (m_2DPrevCurve >= kMaxCurves) m_2DPrevCurve = kMaxCurves - 1;
        m_strTitle = m_2DFileName[CurrentSlot()];
        AppendFormat(m_strTitle, "(二维%d/%d)", m_2DPrevCurve + 1, m_2DFiles);
    }
    m_ui.SetTitle(m_strTitle);
}

}  // namespace orvex
