// The information pane's texts and the file-information pane's visibility.
#include "document/COrvexDoc.h"

namespace orvex {

void COrvexDoc::RefreshInfoPane(int kind) {
    if (kind == 1) {
        m_ui.SetStatusLine(m_strStatus1);
        m_ui.SetStatusBarText(m_strStatus2);
    } else {
        if (m_strInfo.size() > kMessageLogLimit) {
            // Cut at a line's start, or at least not inside a character.
            std::size_t cut = m_strInfo.size() - kMessageLogKeep;
            const std::size_t line = m_strInfo.find("\r\n", cut);
            if (line != std::string::npos) {
                cut = line + 2;
            } else {
                while (cut < m_strInfo.size() && (static_cast<unsigned char>(m_strInfo[cut]) & 0xC0) == 0x80) ++cut;
            }
            m_strInfo.replace(0, cut, kMessageLogCut);
        }
        m_ui.SetMessageLog(m_strInfo);
    }
}

void COrvexDoc::LayoutInfoPane() { m_ui.LayoutInfoPane(); }

void COrvexDoc::OnViewFileInfo() {
    m_bShowInfo = m_bShowInfo != 0 ? 0 : 1;
    m_ui.ShowFileInfoPane(m_bShowInfo != 0);
}

}  // namespace orvex
