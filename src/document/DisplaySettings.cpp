// Display toggles, the redraw command, the temperature-fit switch and the
// colour commands.
#include "document/COrvexDoc.h"

namespace orvex {

namespace {
void Toggle(int& flag) { flag = flag != 0 ? 0 : 1; }
}  // namespace

void COrvexDoc::OnToggleDisplay(int command) {
    switch (command) {
    // A vertical range set by keys (Page Up/Down) belongs to the scale it
    // was set on: switching either logarithmic axis starts from the
    // automatic range again, so the labels always match the data.
    case 32883:
        Toggle(m_bLogX);
        m_bKeyFlag = 0;
        break;
    case 32884:
        Toggle(m_bLogY);
        m_bKeyFlag = 0;
        break;
    case 32900:
        Toggle(m_bXAsChannel);
        m_bXAsChannelChosen = true;
        break;
    case 32863: Toggle(m_bHeatCurve2D); break;
    case 32888: Toggle(m_bShowAll2D); break;
    case 32923: Toggle(m_bShowResiduals); break;
    case 32879: Toggle(m_bTempFit); break;
    default: return;
    }
    m_ui.RedrawAllViews();
}

void COrvexDoc::OnViewRedraw() {  // 32792
    m_bCursorSet = 0;
    m_bKeyFlag = 0;  // "重画" starts from the automatic range too
    m_ui.RedrawAllViews();
}

void COrvexDoc::OnChooseColour(int command) {
    const std::optional<COLORREF> chosen = m_ui.ChooseColour(0);
    if (chosen) {
        if (command == 32796) m_bkColor = *chosen;
        if (command == 32798) m_axisColor = *chosen;
        if (command == 32799) m_curveColor = *chosen;
        m_ui.RedrawAllViews();
    }
    // The pen of that colour is rebuilt in every case.
    if (command == 32798) m_penAxis = CPen{2, m_axisColor};
    if (command == 32799) m_penCurve = CPen{1, m_curveColor};
}

}  // namespace orvex
