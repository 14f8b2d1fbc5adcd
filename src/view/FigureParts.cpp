/*
 * Works out and draws the parts around a plot's data: axis ranges, frame with ticks and titles,
 * legend, marker squares, and the margins that leave room for them. PlotLayout needs the width of
 * the Y labels, so WidestLabel runs first, and the plot size it returns sets the axes' pixels.
 * Drawing coordinates start at the plot's lower left corner with y growing upwards, so labels
 * below and left of the frame have negative positions. The drawing functions change the surface's
 * selected font and pen and don't restore them.
 */
#include "view/FigureParts.h"

namespace orvex::figure {

// The style moves on one extra place after every six peaks, so a colour that comes round again
// gets another style: peak 0 takes style 0, peak 6 the same colour with style (6 + 1) % 3 = 1.
// Pens repeat from peak 18. The index must not be negative.
CPen PeakPen(int i, int width) { return {width, kPeakColours[i % 6], kPeakStyles[(i + i / 6) % 3]}; }

CAxis MakeAxisExact(double lo, double hi, int pixels) {
    CAxis a;
    a.pixels = std::max(pixels, 1);
    a.lo = lo;
    a.hi = hi;
    // A reversed range passes, since Pos also works with hi below lo; only an empty or non-finite
    // one becomes one unit long, so Pos never divides by zero.
    if (!(a.hi != a.lo) || !std::isfinite(a.lo) || !std::isfinite(a.hi)) {
        a.lo = std::isfinite(lo) ? lo : 0;
        a.hi = a.lo + 1;
    }
    return a;
}

CAxis MakeAxis(double lo, double hi, bool log, int pixels, bool fromZero) {
    CAxis a;
    a.pixels = std::max(pixels, 1);
    a.log = log;
    // Written as a negation so that NaN limits are caught as well as reversed ones.
    if (!(lo <= hi)) lo = 0, hi = 1;
    if (log) {
        // 3 to 2500 becomes exponents 0 to 4. A lower value of zero or less counts as 1e-300,
        // giving exponent -300.
        a.lo = std::floor(std::log10(std::max(lo, 1e-300)));
        a.hi = std::ceil(std::log10(std::max(hi, 1e-300)));
        if (a.hi <= a.lo) a.hi = a.lo + 1;
        return a;
    }
    if (fromZero) lo = std::min(lo, 0.0);
    if (hi - lo <= std::fabs(hi) * 1e-9) {
        lo -= 1;
        hi += 1;
    }
    // The outer ticks at or beyond the data.
    const CAxisTicks t = LinearTicks(lo, hi, 6);
    const double step = t.values.size() >= 2 ? t.values[1] - t.values[0] : hi - lo;
    // The 1e-9 absorbs rounding: 0.3 / 0.1 comes out just under 3, and a bare floor would add an
    // empty step below the data.
    a.lo = std::floor(lo / step + 1e-9) * step;
    a.hi = std::ceil(hi / step - 1e-9) * step;
    if (fromZero && lo >= 0) a.lo = 0;
    return a;
}

void DrawAxes(CPainter& p, const CAxis& ax, const CAxis& ay, bool xLabels, const std::string& xTitle,
              const std::string& yTitle) {
    Surface& s = p.S();
    s.SelectPen({p.Pt(1), kBlack});
    p.Box(0, 0, ax.pixels, ay.pixels);
    const int tick = p.Pt(3), gap = p.Pt(2.5);
    p.LabelFont();
    const CAxisTicks xt = ax.Ticks(7);
    int labelHeight = 0;
    for (std::size_t i = 0; i < xt.values.size(); ++i) {
        const int x = static_cast<int>(std::lround(ax.Pos(ax.TickValue(xt.values[i]))));
        p.Line(x, 0, x, -tick);
        if (!xLabels) continue;
        const CTextSize t = s.TextExtent(xt.labels[i]);
        labelHeight = t.cy;
        s.TextOut(x - t.cx / 2, -tick - gap, xt.labels[i]);
    }
    const CAxisTicks yt = ay.Ticks(6);
    for (std::size_t i = 0; i < yt.values.size(); ++i) {
        const int y = static_cast<int>(std::lround(ay.Pos(ay.TickValue(yt.values[i]))));
        p.Line(0, y, -tick, y);
        const CTextSize t = s.TextExtent(yt.labels[i]);
        s.TextOut(-tick - gap - t.cx, y + t.cy / 2, yt.labels[i]);
    }
    p.TitleFont();
    if (xLabels && !xTitle.empty()) {
        const CTextSize t = s.TextExtent(xTitle);
        s.TextOut(ax.pixels / 2 - t.cx / 2, -tick - 2 * gap - labelHeight, xTitle);
    }
    if (!yTitle.empty()) {
        const CTextSize t = s.TextExtent(yTitle);
        s.TextOut(0, ay.pixels + gap + t.cy, yTitle);
    }
}

int WidestLabel(CPainter& p, const CAxis& a) {
    p.LabelFont();
    int widest = 0;
    // The 6 has to match the Y ticks in DrawAxes, or the margin is measured on other labels than
    // those drawn.
    for (const std::string& l : a.Ticks(6).labels) widest = std::max(widest, p.S().TextExtent(l).cx);
    return widest;
}

void DrawSquare(CPainter& p, int x, int y, int half, COLORREF colour, bool open) {
    if (open)
        p.Box(x - half, y - half, x + half, y + half);
    else
        p.S().FillRect(x - half, y - half, x + half + 1, y + half + 1, colour);
}

namespace {

// The legend's text width and line height, in the label font.
void LegendMetrics(CPainter& p, const std::vector<CLegendEntry>& entries, int& width, int& line) {
    p.LabelFont();
    width = line = 0;
    for (const CLegendEntry& e : entries) {
        const CTextSize t = p.S().TextExtent(e.text);
        width = std::max(width, t.cx);
        line = std::max(line, t.cy * 6 / 5);  // room for the CJK face's taller glyphs
    }
}

}  // namespace

int LegendHeight(CPainter& p, const std::vector<CLegendEntry>& entries) {
    int width = 0, line = 0;
    LegendMetrics(p, entries, width, line);
    return 2 * p.Pt(5) + line * static_cast<int>(entries.size());
}

void DrawLegend(CPainter& p, const std::vector<CLegendEntry>& entries, int right, int top) {
    if (entries.empty()) return;
    Surface& s = p.S();
    const int sample = p.Pt(18), gap = p.Pt(4), pad = p.Pt(5);
    int width = 0, line = 0;
    LegendMetrics(p, entries, width, line);
    const int w = pad + sample + gap + width + pad, h = pad + line * static_cast<int>(entries.size()) + pad;
    const int x0 = right - w, y0 = top - h;
    // The white fill hides whatever lies beneath, so curves must be drawn before the legend.
    s.FillRect(x0, y0, right, top, kWhite);
    s.SelectPen({p.Pt(1), kBlack});
    p.Box(x0, y0, right, top);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CLegendEntry& e = entries[i];
        const int y = top - pad - line * static_cast<int>(i) - line / 2;
        s.SelectPen(e.pen);
        if (e.square)
            DrawSquare(p, x0 + pad + sample / 2, y, p.Pt(2.5), e.pen.colour, e.open);
        else if (e.marker)
            p.Cross(x0 + pad + sample / 2, y, p.Pt(2));
        else
            p.Line(x0 + pad, y, x0 + pad + sample, y);
        s.TextOut(x0 + pad + sample + gap, y + line / 2, e.text);
    }
}

CLayout PlotLayout(CPainter& p, const CFigureOptions& o, int widestYLabel, int rightExtra) {
    p.TitleFont();
    const int line = p.S().TextExtent("温度 (K)").cy;
    const int headerLine = o.header.empty() ? 0 : line + p.Pt(4);
    // Repeats the tick and gap sizes of DrawAxes: at 144 DPI with 40-pixel labels, 12 + 40 + 6 + 5
    // = 63.
    const int left = p.Pt(6) + widestYLabel + p.Pt(3) + p.Pt(2.5);
    const int top = p.Pt(6) + headerLine + line + p.Pt(4);
    const int bottom = p.Pt(3) + p.Pt(5) + line * 2 + p.Pt(6);
    const int right = p.Pt(10) + rightExtra;
    return {left, top, std::max(o.width - left - right, 10), std::max(o.height - top - bottom, 10)};
}

}  // namespace orvex::figure
