/*
 * Draws an analysis chart, with its lines, its points with error bars, a legend and the result
 * texts, as a figure. The data ranges give the axes, the width of the Y labels gives the layout,
 * and the layout gives the axes' final lengths. All later drawing relies on those lengths and on
 * the origin at the plot's lower left corner, with y growing upward. An empty string means the
 * chart was drawn, any other is the reason it was not.
 */
#include "view/ChartFigure.h"

#include <algorithm>
#include <cmath>

#include "view/FigureParts.h"

namespace orvex {

namespace {

using namespace figure;

// Starts inverted, so the first finite value sets both ends; x and y are tested separately, and
// one may count without the other.
struct CRanges {
    double xlo = HUGE_VAL, xhi = -HUGE_VAL, ylo = HUGE_VAL, yhi = -HUGE_VAL;
    void Take(double x, double y) {
        if (std::isfinite(x)) xlo = std::min(xlo, x), xhi = std::max(xhi, x);
        if (std::isfinite(y)) ylo = std::min(ylo, y), yhi = std::max(yhi, y);
    }
};

CRanges ChartRanges(const CChart& c) {
    CRanges r;
    for (const CChartSeries& s : c.series)
        for (const CChartPoint& p : s.points) {
            // The ends of the error bars are taken, not x and y themselves, so that whole bars fit
            // in the plot.
            r.Take(p.xlo, p.ylo);
            r.Take(p.xhi, p.yhi);
        }
    for (const CChartLine& l : c.lines)
        for (std::size_t i = 0; i < l.x.size() && i < l.y.size(); ++i) r.Take(l.x[i], l.y[i]);
    return r;
}

// lround has no defined result for NaN or infinity, hence the finite tests in DrawSeries before
// its calls.
int Px(const CAxis& a, double v) { return static_cast<int>(std::lround(a.Pos(v))); }

// A series' points with their error bars (capped) and its marker.
void DrawSeries(CPainter& p, const CChartSeries& series, COLORREF colour, const CAxis& ax, const CAxis& ay) {
    Surface& s = p.S();
    const int cap = p.Pt(2), half = series.points.size() > 50 ? p.Pt(1.25) : p.Pt(2.5);
    s.SelectPen({p.Pt(1), colour});
    for (const CChartPoint& pt : series.points) {
        if (!std::isfinite(ax.Pos(pt.x)) || !std::isfinite(ay.Pos(pt.y))) continue;
        const int x = Px(ax, pt.x), y = Px(ay, pt.y);
        // Equal bounds mean no bar. A bound that is not finite drops this bar only; the marker is
        // still drawn.
        if (pt.ylo != pt.yhi && std::isfinite(pt.ylo) && std::isfinite(pt.yhi)) {
            const int y1 = Px(ay, pt.ylo), y2 = Px(ay, pt.yhi);
            p.Line(x, y1, x, y2);
            p.Line(x - cap, y1, x + cap, y1);
            p.Line(x - cap, y2, x + cap, y2);
        }
        if (pt.xlo != pt.xhi && std::isfinite(pt.xlo) && std::isfinite(pt.xhi)) {
            const int x1 = Px(ax, pt.xlo), x2 = Px(ax, pt.xhi);
            p.Line(x1, y, x2, y);
            p.Line(x1, y - cap, x1, y + cap);
            p.Line(x2, y - cap, x2, y + cap);
        }
        // The marker comes last, over its bars.
        DrawSquare(p, x, y, half, colour, series.open);
    }
}

}  // namespace

std::string DrawChartFigure(Surface& s, const CFigureOptions& o, const CChart& chart) {
    if (chart.Empty()) return "the analysis has no points to draw";
    CPainter p(s, o.dpi);
    CRanges r = ChartRanges(chart);
    if (chart.fromZero) r.Take(0, 0);
    // The length of 100 is provisional: the layout needs the labels' width before the plot's
    // height is known. The top gets 4% of headroom, so 0 to 50 becomes 0 to 52.
    CAxis ay = MakeAxis(r.ylo, r.yhi + 0.04 * (r.yhi - r.ylo), false, 100, chart.fromZero);
    const CLayout l = PlotLayout(p, o, WidestLabel(p, ay), 0);
    const CAxis ax = MakeAxis(r.xlo, r.xhi, false, l.width, chart.fromZero);
    // Must precede all drawing that maps y values.
    ay.pixels = l.height;
    s.SetOrigin(l.left, l.top + l.height);
    DrawAxes(p, ax, ay, true, chart.xTitle, chart.yTitle);

    std::vector<CLegendEntry> legend;
    for (std::size_t i = 0; i < chart.lines.size(); ++i) {
        const CChartLine& line = chart.lines[i];
        const CPen pen = i == 0 ? CPen{p.Pt(1.25), kBlack} : PeakPen(static_cast<int>(i), p.Pt(1.25));
        s.SelectPen(pen);
        // The last index follows the shorter of x and y, as in ChartRanges, and is -1 for an empty
        // line.
        p.Curve(
            0, static_cast<int>(std::min(line.x.size(), line.y.size())) - 1, [&](int k) { return line.x[k]; },
            [&](int k) { return line.y[k]; }, ax, ay);
        legend.push_back({line.name, pen});
    }
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const CChartSeries& series = chart.series[i];
        // An empty series gets no legend entry either.
        if (series.points.empty()) continue;
        const COLORREF colour = kPeakColours[series.open ? 4 : 3];
        DrawSeries(p, series, colour, ax, ay);
        CLegendEntry e{series.name, {p.Pt(1), colour}};
        e.square = true;
        e.open = series.open;
        legend.push_back(e);
    }
    // The legend at the lower right for a rising response, else the upper right.
    const bool rising = chart.fromZero;
    // The height passed is that of the legend's top edge, so the lower position adds the legend's
    // own height to the margin.
    DrawLegend(p, legend, ax.pixels - p.Pt(4), rising ? p.Pt(4) + LegendHeight(p, legend) : ay.pixels - p.Pt(4));
    p.LabelFont();
    const int line = s.TextExtent("E").cy * 6 / 5;
    // The results, a line each, in the upper left corner.
    s.SetTextColours(kBlack, kWhite);
    int y = ay.pixels - p.Pt(4);
    p.TitleFont();
    s.TextOut(p.Pt(5), y, chart.title);
    // Measured while the title font is still selected; the notes below use the label font's line
    // height, taken earlier.
    y -= s.TextExtent(chart.title).cy;
    p.LabelFont();
    for (const std::string& note : chart.notes) {
        s.TextOut(p.Pt(5), y, note);
        y -= line;
    }
    return {};
}

}  // namespace orvex
