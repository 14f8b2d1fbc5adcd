// The information pane's texts and the file-information pane's visibility.
#include "document/COrvexDoc.h"

namespace orvex {

void COrvexDoc::RefreshInfoPane(int kind) {
    if (kind == 1) {
        m_ui.SetStatusLine(m_strStatus1);
        m_ui.SetStatusBarText(m_strStatus2);
    } else {
        m_ui.SetMessageLog(m_strInfo);
    }
}

void COrvexDoc::LayoutInfoPane() { m_ui.LayoutInfoPane(); }

void COrvexDoc::OnViewFileInfo() {
    m_bShowInfo = m_bShowInfo != 0 ? 0 : 1;
    m_ui.ShowFileInfoPane(m_bShowInfo != 0);
}

}  // namespace orvex
