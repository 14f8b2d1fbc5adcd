// Editing at the cursor: a new value for the current point; deleting the
// spectrum's column or row at the cursor.
#include <algorithm>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "processing2d/Commands2D.h"
#include "processing2d/Dialogs2D.h"

namespace orvex {

void OnModifyPoint(COrvexDoc& d) {  // 32830
    Ui& ui = d.GetUi();
    const bool is3D = d.m_b3D != 0;
    // Clamped to the array sizes, not to the counts in use, so that the references below are valid
    // whatever the cursor holds: a cursor of -1 gives element 0.
    const int col = std::clamp(d.m_3DCurCol, 0, kMaxCols - 1), row = std::clamp(d.m_3DCurRow, 0, kMaxRows - 1);
    const int p = std::clamp(d.m_2DPrevPoint, 0, kMaxPoints - 1);
    // These refer straight to the document's elements. The dialog edits the copy in dlg, and the
    // elements are written only after OK and after the snapshot, which must still see the old
    // values.
    float& x = is3D ? d.m_3DXAxis[col] : d.m_x[p];
    float& y = is3D ? d.m_3DData[row][col] : d.m_y[p];
    CChangeValue dlg{x, y};
    DialogForm form = ChangeValueForm(dlg);
    if (ui.RunDialog(form)) {
        d.TakeUndoSnapshot(32830,
                           is3D ? CUndoScope{{UndoPart::SpectrumHead}, {UndoPart::SpectrumRow, row}} : d.CurveScope());
        x = dlg.m_x;
        y = dlg.m_y;
        if (is3D) d.MarkSpectrumChanged();
        d.UpdateChangedRanges();
    }
    ui.RedrawAllViews();
}

// The last column or row is never deleted: a spectrum keeps at least one
// of each (and no count goes below 0).
void OnDeletePoint(COrvexDoc& d) {  // 32831
    const int cols = d.Cols3D(), rows = d.Rows3D();
    const int at = d.m_3DCurCol;
    if (cols <= 1 || at < 0 || at >= cols) {
        d.GetUi().ErrorSound();
        return;
    }
    d.TakeUndoSnapshot(32831);
    // Closes the gap in each row: with 5 columns and at = 2, columns 3 and 4 move to 2 and 3. The
    // ranges overlap, which std::copy allows because the destination starts before the source.
    for (int j = 0; j < rows; ++j) std::copy(d.m_3DData[j] + at + 1, d.m_3DData[j] + cols, d.m_3DData[j] + at);
    std::copy(d.m_3DXAxis + at + 1, d.m_3DXAxis + cols, d.m_3DXAxis + at);
    d.m_3DCols = cols - 1;
    // The header holds the column count as well and has to follow m_3DCols.
    hdr::SetU16(d.m_3DHeader, hdr::kColumns, static_cast<unsigned>(d.m_3DCols));
    d.MarkSpectrumChanged();
    d.UpdateChangedRanges();
    d.GetUi().RedrawAllViews();
}

void OnDeleteCurve(COrvexDoc& d) {  // 32832
    const int rows = d.Rows3D(), cols = d.Cols3D();
    const int at = d.m_3DCurRow;
    if (rows <= 1 || at < 0 || at >= rows) {
        d.GetUi().ErrorSound();
        return;
    }
    d.TakeUndoSnapshot(32832);
    // Goes upward so that each row is copied before it is overwritten: with 4 rows and at = 1, row
    // 2 moves to 1, then row 3 to 2.
    for (int i = at; i < rows - 1; ++i) std::copy(d.m_3DData[i + 1], d.m_3DData[i + 1] + cols, d.m_3DData[i]);
    std::copy(d.m_3DYAxis + at + 1, d.m_3DYAxis + rows, d.m_3DYAxis + at);
    d.m_3DRows = rows - 1;
    // In the spectrum's header the row count goes into the kPoints field.
    hdr::SetU16(d.m_3DHeader, hdr::kPoints, static_cast<unsigned>(d.m_3DRows));
    d.MarkSpectrumChanged();
    d.UpdateChangedRanges();
    d.GetUi().RedrawAllViews();
}

}  // namespace orvex
