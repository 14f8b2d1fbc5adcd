// The New command: clears the data of every curve and of the spectrum.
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
    TakeUndoSnapshot();
    m_bChanged = 0;
    OnNewDocument();
    std::memset(m_3DData.Data(), 0, sizeof(float) * kMaxRows * kMaxCols);
    std::memset(m_3DXAxis, 0, sizeof m_3DXAxis);
    std::memset(m_3DYAxis, 0, sizeof m_3DYAxis);
    std::memset(m_2DX.Data(), 0, sizeof(float) * kMaxCurves * kMaxPoints);
    std::memset(m_2DY.Data(), 0, sizeof(float) * kMaxCurves * kMaxPoints);
    UpdateTitle();
    for (int i = 0; i < 100; ++i) m_2DFileName[i] = "无标题.orx";
    if (m_b3D == 0) m_3DRows = 1;
    m_2DPrevCurve = 0;
    m_alamda = 0;
    m_ui.RedrawAllViews();
}

}  // namespace orvex
