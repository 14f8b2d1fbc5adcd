// One level of undo: the current record kept in memory.
#include "document/COrvexDoc.h"

namespace orvex {

// The snapshot uses the whole undo buffer, so even the largest record (a
// full 8192 x 2048 spectrum, just over 64 MiB) is kept.
void COrvexDoc::TakeUndoSnapshot() {
    CArchive ar(m_pUndoBuf.Data(), m_pUndoBuf.Count(), 0, CArchive::Mode::Store);
    m_bMemArchive = 1;
    Serialize(ar);
    m_bMemArchive = 0;
    m_bUndo = 1;
    m_bChanged = 1;
}

void COrvexDoc::OnEditUndo() {
    {
        CArchive ar(m_pUndoBuf.Data(), m_pUndoBuf.Count(), static_cast<std::size_t>(m_memLength), CArchive::Mode::Load);
        m_bMemArchive = 1;
        Serialize(ar);
        m_bMemArchive = 0;
    }
    m_bUndo = 0;
    LoadCurve(m_2DPrevCurve);
    m_ui.RedrawAllViews();
}

}  // namespace orvex
