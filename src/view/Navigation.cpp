// The mouse: the cursor set by a click (the keys are in Keys.cpp).
#include <algorithm>

#include "document/COrvexDoc.h"
#include "view/COrvexView.h"

namespace orvex {

// The fill has to come first, or it would cover the new curve; m_plotW and m_plotH must already be
// current.
void COrvexView::ClearAndRedrawRow(Surface& s) {
    s.FillRect(0, 0, m_plotW, m_plotH + 80, m_doc.m_bkColor);
    Draw3DCurve(s, m_doc.m_3DCurRow);
}

void COrvexView::OnLButtonDown(int mx, int my) {
    // A click that closes the analysis plot does nothing else, so the cursor stays where it was.
    if (LeaveAnalysisPlot()) return;
    COrvexDoc& d = m_doc;
    const CTextSize size = m_window.WindowSize();
    const CPlotGeometry g = ComputePlotGeometry(size.cx, size.cy);
    m_plotH = g.plotH;
    m_plotW = g.plotW;
    // Both sizes are divisors below, and a small window can make them zero or negative.
    if (m_plotW <= 0 || m_plotH <= 0) return;
    if (d.m_b3D != 0) {
        if (d.m_bCursorSet != 0) DrawCursor(d.m_3DCurCol, true);
        const int rows = std::max(d.m_3DRows, 1), cols = std::max(d.m_3DCols, 1);
        // Rows count upwards while mouse y grows downwards, hence the minus: 200 pixels above the
        // origin, with 100 rows on a height of 400, is row 50.
        if (d.m_bContour != 0)
            d.m_3DCurRow =
                std::clamp(static_cast<int>(-(static_cast<long long>(my - g.oy) * rows / m_plotH)), 0, rows - 1);
        m_cursorStep = 1;
        d.m_bCursorSet = 1;
        d.m_strStatus1.clear();
        d.m_3DCurCol = std::clamp(static_cast<int>(static_cast<long long>(mx - g.ox) * cols / m_plotW), 0, cols - 1);
        DrawCursor(d.m_3DCurCol, true);
    } else {
        if (d.m_bCursorSet != 0) DrawCursor(d.m_2DPrevPoint, true);
        m_cursorStep = 1;
        d.m_bCursorSet = 1;
        const int p = static_cast<int>(static_cast<long long>(mx - g.ox) * d.m_points / m_plotW);
        // The cursor is kept inside the data region, not merely inside the curve.
        d.m_2DPrevPoint = std::max(std::min(p, d.m_2DEndPoint), d.m_2DStartPoint);
        DrawCursor(d.m_2DPrevPoint, true);
    }
}

}  // namespace orvex
