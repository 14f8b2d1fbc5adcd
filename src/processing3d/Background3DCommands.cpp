// The automatic stripe background, and the background spectrum kept beside
// the data: set, subtract, clear.
#include <algorithm>
#include <atomic>
#include <cstddef>

#include "processing3d/Background3DKernels.h"
#include "processing3d/Commands3D.h"
#include "processing3d/Matrix3D.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

constexpr std::size_t kMatrixCells = static_cast<std::size_t>(kMaxRows) * kMaxCols;

// A wavelength taken into the dialog: truncated toward zero, an axis value
// beyond int (or not a number) held at the nearest end (0 for NaN).
int TruncatedWavelength(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The cells of the spectrum's rows in use, in the layout of the matrix: the
// cells past them hold nothing a command shows, nor anything Undo keeps.
std::size_t CellsOfRowsInUse(const COrvexDoc& d) {
    return std::size_t{kMaxCols} * static_cast<std::size_t>(d.Rows3D());
}

}  // namespace

void OnAutoBackground3D(COrvexDoc& d) {  // 32849
    CMinusBGDlg dlg;
    dlg.m_waveFrom = TruncatedWavelength(static_cast<double>(d.m_3DXAxis[0]) - 1);
    dlg.m_waveTo = TruncatedWavelength(static_cast<double>(d.m_3DXAxis[std::clamp(d.m_3DCurCol, 0, kMaxCols - 1)]) + 1);
    dlg.m_curveFrom = 0;
    dlg.m_curveTo = d.m_3DCurRow;
    dlg.m_mode = 0;
    DialogForm form = MinusBGForm(dlg);
    if (!d.GetUi().RunDialog(form)) return;
    const bool rows = dlg.m_mode == 0 || dlg.m_mode == 2;
    const bool columns = dlg.m_mode == 1 || dlg.m_mode == 2;
    const int cols = d.Cols3D();
    int cs = 0, ce = 0;
    if (rows) {
        const float* x = d.m_3DXAxis;
        const auto from = std::find_if(x, x + cols, [&](float v) { return v >= dlg.m_waveFrom; });
        const auto above = std::find_if(x, x + cols, [&](float v) { return v > dlg.m_waveTo; });
        cs = from == x + cols ? 0 : static_cast<int>(from - x);
        ce = above == x + cols ? 0 : static_cast<int>(above - x) - 1;
    }
    if ((rows && ce - cs < 6) || (columns && dlg.m_curveTo - dlg.m_curveFrom < 6)) {
        d.GetUi().MessageBox("指定的本底数据太少，请重新设置参数。");
        return;
    }
    // The last step over the rows scans them for the ranges as it goes; a
    // single step takes the snapshot on the way too.
    const CMatrixRef m = MatrixOf(d);
    if (columns) {
        if (rows) {
            d.TakeUndoSnapshot(32849);
            RemoveRowLevels(m, cs, ce);
        }
        float level[kMaxCols];
        ColumnLevels(m, dlg.m_curveFrom, dlg.m_curveTo, level);
        auto subtract = [&](int first, int end) { SubtractColumnLevels(m, level, first, end); };
        if (rows)
            d.ChangeSpectrumRows(subtract);
        else
            d.ChangeSpectrumRowsWithUndo(32849, subtract);
    } else {
        d.ChangeSpectrumRowsWithUndo(32849, [&](int first, int end) { RemoveRowLevels(m, cs, ce, first, end); });
    }
    SpectrumRowsChanged(d);
}

// The spectrum as it is now becomes the background (a dark or background
// measurement opened for this), in the layout of the data; the data stay.
// Its rows in use are copied (the cells past them hold nothing a command
// shows, and stay zero), so that the cost follows the spectrum held.
void OnSetBackground3D(COrvexDoc& d) {  // 32901
    // The background before goes to the snapshot whole; the new one starts
    // from an untouched block (cleared where the snapshot could not take it).
    d.TakeUndoSnapshot(32901, {{UndoPart::Background3D}});
    constexpr std::size_t kRowBytes = sizeof(float) * kMaxCols, kAllBytes = sizeof(float) * kMatrixCells;
    const std::size_t used = sizeof(float) * CellsOfRowsInUse(d);
    auto* to = reinterpret_cast<unsigned char*>(d.m_3DBackground[0]);
    const auto* from = reinterpret_cast<const unsigned char*>(d.m_3DData[0]);
    // Rows of more than half the storage's columns hold cells in each of
    // their pages: such a background is written whole and is laid on huge
    // pages where the system offers them (a few faults instead of one for
    // every 4 KiB).  It then counts whole against the budget, as a huge page
    // is mapped whole even where the spectrum's cells are zero.  A narrower
    // one (in a block that may have held a whole one) keeps small pages.
    const bool whole = d.Cols3D() > kMaxCols / 2;
    PreferHugePages(to, kAllBytes, whole);
    // In blocks of at least 1,024 rows (8 MiB) on the cores, as the cost is
    // mostly the system mapping the pages as they are first written.
    std::atomic<std::size_t> written{0};
    ForBlocks(d.Rows3D(), 1024, [&](int first, int end) {
        const std::size_t at = kRowBytes * static_cast<std::size_t>(first);
        written += CopyKeepingZeroPages(to + at, from + at, kRowBytes * static_cast<std::size_t>(end - first));
    });
    ClearZeroed(to + used, kAllBytes - used);
    d.SetBackground3DBytes(whole ? used : written.load());
    d.m_b3DBackground = 1;
    d.ShowDataSummary();  // "本底光谱已经载入。"
}

void OnSubtractBackground3D(COrvexDoc& d) {  // 32902
    // The rows go into the snapshot and are scanned for the ranges as the
    // background comes off them.
    float* data = d.m_3DData[0];
    const float* background = d.m_3DBackground[0];
    d.ChangeSpectrumRowsWithUndo(32902, [&](int first, int end) {
        SubtractElementwise(data, background, std::size_t{kMaxCols} * static_cast<std::size_t>(first),
                            std::size_t{kMaxCols} * static_cast<std::size_t>(end));
    });
    SpectrumRowsChanged(d);
}

void OnClearBackground3D(COrvexDoc& d) {  // 32903
    d.TakeUndoSnapshot(32903, {{UndoPart::Background3D}});
    d.m_3DBackground.Clear();
    d.m_b3DBackground = 0;
    d.SetBackground3DBytes(0);
    // The background's curve leaves the plot, and the summary says so.
    d.GetUi().RedrawAllViews();
}

}  // namespace orvex
