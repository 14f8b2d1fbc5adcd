// The full redraw: background, axes, then the heating curve and exactly one
// of the contour map, the current 3D row or the 2D display.
#include <algorithm>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "view/COrvexView.h"
#include "view/ChartFigure.h"

namespace orvex {

CFontSpec COrvexView::LabelFont() const {
    return CFontSpec{"Times New Roman", m_window.ScreenSize().cy * 30 / 2000, 700, false};
}

void COrvexView::Redraw(Surface& s) {
    m_bInRedraw = true;
    DrawAll(s);
    m_bInRedraw = false;
    // What a second redraw would change: the bar's texts and sync flags.
    for (int i = 0; i < 3 && m_bBarRedrawAsked; ++i) {
        m_bBarRedrawAsked = false;
        RefreshFitBar();
    }
}

void COrvexView::ShowAnalysis(CAnalysisOutcome outcome) {
    if (outcome.Empty()) return;
    m_analysis = std::move(outcome);
    m_bShowAnalysis = true;
    m_analysisShownAt = m_doc.DataChanges();
    m_doc.GetUi().RedrawAllViews();
}

bool COrvexView::AnalysisShown() const { return m_bShowAnalysis && m_analysisShownAt == m_doc.DataChanges(); }

void COrvexView::OnToggleAnalysisPlot() {  // 32928
    m_bShowAnalysis = !AnalysisShown() && !m_analysis.Empty();
    m_analysisShownAt = m_doc.DataChanges();
    m_doc.GetUi().RedrawAllViews();
}

bool COrvexView::LeaveAnalysisPlot() {
    if (!AnalysisShown()) return false;
    m_bShowAnalysis = false;
    m_doc.GetUi().RedrawAllViews();
    return true;
}

void COrvexView::DrawAll(Surface& s) {
    if (m_bFirstRedraw) {
        m_bFirstRedraw = false;
        m_doc.OnViewFileInfo();  // the file-information pane starts hidden
    }
    m_doc.LayoutInfoPane();
    const CTextSize screen = m_window.ScreenSize();
    if (AnalysisShown()) {
        // The plot as the figure draws it, on a white page as large as the
        // screen (what a resize uncovers), at a little above the screen's
        // 96 DPI, to read at a distance.
        CFigureOptions o;
        o.width = m_window.WindowSize().cx;
        o.height = m_window.WindowSize().cy;
        o.dpi = 110;
        s.SetOrigin(0, 0);
        s.FillDeviceRect(0, 0, std::max(screen.cx, o.width), std::max(screen.cy, o.height), RGB(255, 255, 255));
        DrawChartFigure(s, o, m_analysis.chart);
        return;
    }

    // An empty data region stands for the whole data.
    if (m_doc.m_b3D != 0) {
        if (m_doc.m_3DRegionStart >= m_doc.m_3DRegionEnd) {
            m_doc.m_3DRegionStart = 0;
            // The header's column count, kept within the columns in use.
            const int headerCols = hdr::U16(m_doc.m_3DHeader, hdr::kColumns);
            m_doc.m_3DRegionEnd = std::min(headerCols, m_doc.m_3DCols) - 1;
        }
    } else if (m_doc.m_2DStartPoint == m_doc.m_2DEndPoint) {
        m_doc.m_2DStartPoint = 0;
        m_doc.m_2DEndPoint = m_doc.m_points - 1;
    }

    s.SetOrigin(0, 0);
    s.FillDeviceRect(0, 0, std::max(screen.cx, m_window.WindowSize().cx), std::max(screen.cy, m_window.WindowSize().cy),
                     m_doc.m_bkColor);
    s.SetTextColours(m_doc.m_axisColor, m_doc.m_bkColor);
    s.SelectFont(m_font);
    PrepareGeometry(s, true);
    const CPen previous = s.CurrentPen();
    s.SelectPen(m_doc.m_penAxis);
    s.SelectFont(LabelFont());
    s.MoveTo(-1, 0);
    s.LineTo(-1, m_plotH);
    s.MoveTo(0, -1);
    s.LineTo(m_plotW, -1);
    RefreshFitBar();

    if (m_doc.m_bShowHeatCurve != 0) DrawHeatingCurve(s, m_doc.m_b3D != 0, m_plotW, m_plotH, m_doc.m_bTempFit != 0);
    if (m_doc.m_bContour != 0 && m_doc.m_b3D != 0) {
        DrawContour(s);
        // The map changes with the data: so does what the cursor's cell shows.
        SetCellStatus();
        m_doc.RefreshInfoPane(1);
    } else if (m_doc.m_b3D != 0) {
        if (m_xDivisions < 3) m_xDivisions = 5;
        if (m_yDivisions < 3) m_yDivisions = 5;
        s.SelectPen(m_doc.m_penAxis);
        Draw3DCurve(s, m_doc.m_3DCurRow);
    } else {
        Draw2D(s, m_doc.m_2DPrevCurve, m_plotW, m_plotH);
    }
    s.SelectPen(previous);
    m_doc.m_bCursorSet = 0;
    s.SelectFont(m_font);
    m_doc.ShowDataSummary();
}

}  // namespace orvex
