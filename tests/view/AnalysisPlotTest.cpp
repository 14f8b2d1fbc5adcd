// The last analysis' plot in the view: drawn in place of the data (and in
// the figure the export and printing draw) until a key, a click or the
// toggle brings the data back.
#include <gtest/gtest.h>

#include <algorithm>

#include "ViewTestUtil.h"
#include "view/ChartFigure.h"

namespace orvex {
namespace {

using test::CViewFixture;

CAnalysisOutcome Outcome() {
    CAnalysisOutcome o;
    o.chart.title = "剂量响应";
    o.chart.xTitle = "剂量 (Gy)";
    o.chart.yTitle = "信号";
    o.chart.fromZero = true;
    o.chart.series.push_back({"再生剂量", {{50, 100, 50, 50, 90, 110}, {100, 180, 100, 100, 170, 190}}, false});
    o.chart.lines.push_back({"拟合 (linear)", {0, 100}, {10, 190}});
    o.chart.notes = {"b = 1.8 ± 0.1"};
    o.table = "curve\n";
    o.suffix = "_dose";
    return o;
}

bool HasText(const test::CRecordingSurface& s, const std::string& text) {
    return std::any_of(s.texts.begin(), s.texts.end(), [&](const auto& t) { return t.text == text; });
}

TEST(AnalysisPlot, ShownInPlaceOfTheDataUntilAKey) {
    CViewFixture f;
    f.AddCurve(100, [](int i) { return i; });
    f.view.OnToggleAnalysisPlot();  // no analysis yet: stays off
    EXPECT_FALSE(f.view.AnalysisShown());
    f.view.ShowAnalysis(Outcome());
    ASSERT_TRUE(f.view.AnalysisShown());
    f.Redraw();
    // A white page with the plot's texts, none of the data's colours.
    EXPECT_EQ(f.surface.fills.at(0).colour, RGB(255, 255, 255));
    for (const char* text : {"剂量响应", "剂量 (Gy)", "信号", "再生剂量", "拟合 (linear)", "b = 1.8 ± 0.1", "100"})
        EXPECT_TRUE(HasText(f.surface, text)) << text;
    for (const auto& line : f.surface.lines) EXPECT_NE(line.pen.colour, f.doc->m_curveColor);
    // The figure of the export draws the plot too.
    CFigureOptions o;
    o.width = 800, o.height = 500;
    f.surface.Clear();
    EXPECT_EQ(f.view.DrawFigure(f.surface, o), "");
    EXPECT_TRUE(HasText(f.surface, "剂量 (Gy)"));
    // A key brings the data back and does nothing else.
    const int cursorSet = f.doc->m_bCursorSet;
    f.view.OnKeyDown(vk::kReturn);
    EXPECT_FALSE(f.view.AnalysisShown());
    EXPECT_EQ(f.doc->m_bCursorSet, cursorSet);
    f.Redraw();
    EXPECT_FALSE(HasText(f.surface, "剂量 (Gy)"));
    // The toggle shows it again; a click leaves it.
    f.view.OnToggleAnalysisPlot();
    EXPECT_TRUE(f.view.AnalysisShown());
    f.view.OnLButtonDown(300, 300);
    EXPECT_FALSE(f.view.AnalysisShown());
    // A change of the data shows the data: a command's snapshot, and Undo.
    f.view.OnToggleAnalysisPlot();
    ASSERT_TRUE(f.view.AnalysisShown());
    f.doc->TakeUndoSnapshot(32822);
    EXPECT_FALSE(f.view.AnalysisShown());
    f.view.OnToggleAnalysisPlot();
    ASSERT_TRUE(f.view.AnalysisShown());
    f.doc->OnEditUndo();
    EXPECT_FALSE(f.view.AnalysisShown());
}

TEST(AnalysisPlot, ErrorBarsAndAnEmptyPlot) {
    test::CRecordingSurface s;
    CFigureOptions o;
    o.width = 800, o.height = 500, o.dpi = 96;
    const CAnalysisOutcome out = Outcome();
    ASSERT_EQ(DrawChartFigure(s, o, out.chart), "");
    // Each point's vertical error bar: a line of the series' colour from
    // its y - u to y + u, at the point's x.
    int bars = 0;
    for (const auto& l : s.lines)
        if (l.x1 == l.x2 && l.y2 - l.y1 > 5 && l.pen.colour != RGB(0, 0, 0)) ++bars;
    EXPECT_GE(bars, 2);
    CChart empty;
    EXPECT_EQ(DrawChartFigure(s, o, empty), "the analysis has no points to draw");
}

}  // namespace
}  // namespace orvex
