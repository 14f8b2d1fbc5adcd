// The New command: clears the data of every curve and of the spectrum.
#include <algorithm>
#include <cstring>

#include "document/COrvexDoc.h"

namespace orvex {

void COrvexDoc::OnFileNew() {
    m_alamda = -1.0;
    if (m_bChanged != 0) {
        const MsgResult answer = m_ui.MessageBox("本次操作可能导致数据丢失！\n要保存数据吗？", MsgButtons::YesNoCancel);
        if (answer == MsgResult::Cancel) return;
        if (answer == MsgResult::Yes) OnFileSaveAs();
    }
    // Everything New clears, where the budget holds it; else, as one level of
    // undo would keep it, the current data.
    CUndoScope scope = StoreScope(true, 0, 100);
    scope.push_back({UndoPart::SpectrumHead});
    scope.push_back({UndoPart::SpectrumMatrix});
    if (!TryUndoSnapshot(57600, scope)) {
        m_strInfo += TryUndoSnapshot(57600, CurrentDataScope()) ? "\r\n撤消内存不足：新建的撤消只能恢复当前数据。"
                                                                : "\r\n撤消内存不足：新建无法撤消。";
        RefreshInfoPane(0);
    }
    m_bChanged = 0;
    OnNewDocument();
    // The pages of the cleared matrices go back to the system: after New the
    // program takes the memory it took at start.
    m_3DData.Clear();
    std::memset(m_3DXAxis, 0, sizeof m_3DXAxis);
    std::memset(m_3DYAxis, 0, sizeof m_3DYAxis);
    m_2DX.Clear();
    m_2DY.Clear();
    // Every cleared curve's range is 0..0; the spectrum's follow its counts.
    for (int j = 0; j < StoredCurves(); ++j) m_2DXMin[j] = m_2DXMax[j] = m_2DYMin[j] = m_2DYMax[j] = 0;
    MarkSpectrumChanged();
    UpdateTitle();
    for (int i = 0; i < 100; ++i) m_2DFileName[i] = "无标题.orx";
    if (m_b3D == 0) m_3DRows = 1;
    m_2DPrevCurve = 0;
    // The working copy becomes the cleared curve 0, so that the view shows
    // the empty document and no later store writes the old curve back.
    LoadCurve(0);
    m_alamda = 0;
    m_ui.RedrawAllViews();
}

}  // namespace orvex
