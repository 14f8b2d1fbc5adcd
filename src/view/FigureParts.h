// The pieces the figures for publication share (Figure.cpp, ChartFigure.cpp):
// the colours and line styles, an axis and its ticks, sizes in points, the
// frame with its labels and titles, the legend, and the plot's place on
// the page.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "view/AxisTicks.h"
#include "view/Figure.h"

namespace orvex::figure {

inline constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(110, 110, 110);
// Colours that readers with any common colour-vision deficiency tell apart
// (the Okabe-Ito set without its yellow, too pale on white), each peak also
// in a line style of its own.
inline constexpr COLORREF kPeakColours[] = {RGB(230, 159, 0), RGB(86, 180, 233), RGB(0, 158, 115),
                                            RGB(0, 114, 178), RGB(213, 94, 0),   RGB(204, 121, 167)};
inline constexpr PenStyle kPeakStyles[] = {PenStyle::Dash, PenStyle::DashDot, PenStyle::Dot};
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

CPen PeakPen(int i, int width);

// A plot axis: the range of its values (exponents on a logarithmic one)
// over `pixels`.
struct CAxis {
    double lo = 0, hi = 1;
    bool log = false;
    int pixels = 1;
    double Pos(double v) const {
        if (log) v = v > 0 ? std::log10(v) : kNaN;
        return (v - lo) / (hi - lo) * pixels;
    }
    CAxisTicks Ticks(int most) const { return log ? DecadeTicks(lo, hi) : LinearTicks(lo, hi, most); }
    // A tick's value as Pos takes it.
    double TickValue(double t) const { return log ? std::pow(10.0, t) : t; }
};

// An axis from exactly lo to hi (a map's edges, whose ticks fall inside).
CAxis MakeAxisExact(double lo, double hi, int pixels);

// The range of values, widened where it is empty and, for a logarithmic
// axis, taken in whole decades of its positive values.
CAxis MakeAxis(double lo, double hi, bool log, int pixels, bool fromZero);

struct CLegendEntry {
    std::string text;
    CPen pen;
    bool marker = false;  // a cross instead of a line sample
    bool square = false;  // a square instead (open: only its outline)
    bool open = false;
};

// Sizes in points turned into pixels, and the drawing steps they share.
class CPainter {
public:
    CPainter(Surface& s, double dpi) : m_s(s), m_pt(dpi / 72.0) {}
    int Pt(double points) const { return std::max(1, static_cast<int>(std::lround(points * m_pt))); }
    Surface& S() { return m_s; }
    void LabelFont() { m_s.SelectFont({"Liberation Sans", Pt(8.5), 400, false}); }
    void TitleFont() { m_s.SelectFont({"Liberation Sans", Pt(9.5), 400, false}); }
    void Line(int x1, int y1, int x2, int y2) {
        m_s.MoveTo(x1, y1);
        m_s.LineTo(x2, y2);
    }
    void Cross(int x, int y, int d) {
        Line(x - d, y, x + d, y);
        Line(x, y - d, x, y + d);
    }
    void Box(int x1, int y1, int x2, int y2) {
        m_s.MoveTo(x1, y1);
        m_s.LineTo(x2, y1);
        m_s.LineTo(x2, y2);
        m_s.LineTo(x1, y2);
        m_s.LineTo(x1, y1);
    }
    // Values through the axes as one line, broken where a value is not a
    // number and kept inside the plot's height.
    template <class XOf, class YOf>
    void Curve(int from, int to, XOf xOf, YOf yOf, const CAxis& ax, const CAxis& ay) {
        bool drawing = false;
        for (int i = from; i <= to; ++i) {
            const double px = ax.Pos(xOf(i)), py = ay.Pos(yOf(i));
            if (!std::isfinite(px) || !std::isfinite(py)) {
                drawing = false;
                continue;
            }
            const int x = static_cast<int>(std::lround(px));
            const int y = static_cast<int>(std::lround(std::clamp(py, 0.0, static_cast<double>(ay.pixels))));
            if (drawing)
                m_s.LineTo(x, y);
            else
                m_s.MoveTo(x, y);
            drawing = true;
        }
    }

private:
    Surface& m_s;
    double m_pt;
};

// The frame, ticks and tick labels of a plot at the origin; the X labels
// and title only where `xLabels`.
void DrawAxes(CPainter& p, const CAxis& ax, const CAxis& ay, bool xLabels, const std::string& xTitle,
              const std::string& yTitle);

// The widest tick label of an axis, in the label font.
int WidestLabel(CPainter& p, const CAxis& a);

// A marker square of half-width `half` centred at (x, y): filled in
// `colour`, or open, its outline in the pen selected.
void DrawSquare(CPainter& p, int x, int y, int half, COLORREF colour, bool open);
// The height DrawLegend gives these entries.
int LegendHeight(CPainter& p, const std::vector<CLegendEntry>& entries);
void DrawLegend(CPainter& p, const std::vector<CLegendEntry>& entries, int right, int top);

// The plot's place on the page: margins around the axes' labels and
// titles, room for a header line above.
struct CLayout {
    int left, top, width, height;
};
CLayout PlotLayout(CPainter& p, const CFigureOptions& o, int widestYLabel, int rightExtra);

}  // namespace orvex::figure
