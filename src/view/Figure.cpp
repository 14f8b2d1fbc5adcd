// The figure for publication (Figure.h): the glow curve with its fit and
// residuals, a spectrum's row or contour map, or the heating curve, drawn
// on a white page in sizes given in points.
#include "view/Figure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "document/ResultsTable.h"
#include "fitting/FitBackground.h"
#include "fitting/FitLayout.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"
#include "view/AxisTicks.h"
#include "view/COrvexView.h"
#include "view/ColourRamp.h"
#include "view/Residuals.h"

namespace orvex {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(110, 110, 110);
// Colours that readers with any common colour-vision deficiency tell apart
// (the Okabe-Ito set without its yellow, too pale on white), each peak also
// in a line style of its own.
constexpr COLORREF kPeakColours[] = {RGB(230, 159, 0), RGB(86, 180, 233), RGB(0, 158, 115),
                                     RGB(0, 114, 178), RGB(213, 94, 0),   RGB(204, 121, 167)};
constexpr PenStyle kPeakStyles[] = {PenStyle::Dash, PenStyle::DashDot, PenStyle::Dot};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

CPen PeakPen(int i, int width) { return {width, kPeakColours[i % 6], kPeakStyles[(i + i / 6) % 3]}; }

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
CAxis MakeAxisExact(double lo, double hi, int pixels) {
    CAxis a;
    a.pixels = std::max(pixels, 1);
    a.lo = lo;
    a.hi = hi;
    if (!(a.hi != a.lo) || !std::isfinite(a.lo) || !std::isfinite(a.hi)) {
        a.lo = std::isfinite(lo) ? lo : 0;
        a.hi = a.lo + 1;
    }
    return a;
}

// The range of values, widened where it is empty and, for a logarithmic
// axis, taken in whole decades of its positive values.
CAxis MakeAxis(double lo, double hi, bool log, int pixels, bool fromZero) {
    CAxis a;
    a.pixels = std::max(pixels, 1);
    a.log = log;
    if (!(lo <= hi)) lo = 0, hi = 1;
    if (log) {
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
    a.lo = std::floor(lo / step + 1e-9) * step;
    a.hi = std::ceil(hi / step - 1e-9) * step;
    if (fromZero && lo >= 0) a.lo = 0;
    return a;
}

struct CLegendEntry {
    std::string text;
    CPen pen;
    bool marker = false;  // a cross instead of a line sample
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

// The widest tick label of an axis, in the label font.
int WidestLabel(CPainter& p, const CAxis& a) {
    p.LabelFont();
    int widest = 0;
    for (const std::string& l : a.Ticks(6).labels) widest = std::max(widest, p.S().TextExtent(l).cx);
    return widest;
}

void DrawLegend(CPainter& p, const std::vector<CLegendEntry>& entries, int right, int top) {
    if (entries.empty()) return;
    Surface& s = p.S();
    p.LabelFont();
    const int sample = p.Pt(18), gap = p.Pt(4), pad = p.Pt(5);
    int width = 0, line = 0;
    for (const CLegendEntry& e : entries) {
        const CTextSize t = s.TextExtent(e.text);
        width = std::max(width, t.cx);
        line = std::max(line, t.cy);
    }
    const int w = pad + sample + gap + width + pad, h = pad + line * static_cast<int>(entries.size()) + pad;
    const int x0 = right - w, y0 = top - h;
    s.FillRect(x0, y0, right, top, kWhite);
    s.SelectPen({p.Pt(1), kBlack});
    p.Box(x0, y0, right, top);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CLegendEntry& e = entries[i];
        const int y = top - pad - line * static_cast<int>(i) - line / 2;
        s.SelectPen(e.pen);
        if (e.marker)
            p.Cross(x0 + pad + sample / 2, y, p.Pt(2));
        else
            p.Line(x0 + pad, y, x0 + pad + sample, y);
        s.TextOut(x0 + pad + sample + gap, y + line / 2, e.text);
    }
}

// The plot's place on the page: margins around the axes' labels and
// titles, room for a header line above.
struct CLayout {
    int left, top, width, height;
};
CLayout PlotLayout(CPainter& p, const CFigureOptions& o, int widestYLabel, int rightExtra) {
    p.TitleFont();
    const int line = p.S().TextExtent("温度 (K)").cy;
    const int headerLine = o.header.empty() ? 0 : line + p.Pt(4);
    const int left = p.Pt(6) + widestYLabel + p.Pt(3) + p.Pt(2.5);
    const int top = p.Pt(6) + headerLine + line + p.Pt(4);
    const int bottom = p.Pt(3) + p.Pt(5) + line * 2 + p.Pt(6);
    const int right = p.Pt(10) + rightExtra;
    return {left, top, std::max(o.width - left - right, 10), std::max(o.height - top - bottom, 10)};
}

std::string CurveName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The glow curve's ranges: its abscissae, and its counts with the fitted
// sum over the data region (the smallest positive value for a logarithmic
// axis).
struct CCurveRanges {
    double xlo = HUGE_VAL, xhi = -HUGE_VAL, ylo = HUGE_VAL, yhi = -HUGE_VAL, ypos = HUGE_VAL;
};
template <class XOf>
CCurveRanges CurveRanges(const COrvexDoc& d, XOf xOf, bool fit) {
    CCurveRanges r;
    const CRange region = d.Region2D();
    auto take = [&r](double y) {
        if (!std::isfinite(y)) return;
        r.ylo = std::min(r.ylo, y);
        r.yhi = std::max(r.yhi, y);
        if (y > 0) r.ypos = std::min(r.ypos, y);
    };
    for (int i = 0; i < d.Points(); ++i) {
        const double x = xOf(i);
        if (std::isfinite(x)) r.xlo = std::min(r.xlo, x), r.xhi = std::max(r.xhi, x);
        take(d.m_y[i]);
        if (fit && i >= region.first && i <= region.last) take(d.m_fitY[i]);
    }
    return r;
}

// The fitted background, peaks (in order of temperature) and sum over the
// data region, with their legend entries.
template <class XOf>
void DrawFit(CPainter& p, COrvexDoc& d, XOf xOf, const CAxis& ax, const CAxis& ay, std::vector<CLegendEntry>& legend) {
    Surface& s = p.S();
    const CRange region = d.Region2D();
    const int peaks = std::clamp(d.m_fitpeaknum, 0, kMaxPeaks);
    const bool background = d.FitModel().background != kNoBackground;
    const CPen backgroundPen{p.Pt(1), kGrey, PenStyle::DashDot};
    if (background) {
        s.SelectPen(backgroundPen);
        p.Curve(
            region.first, region.last, xOf, [&](int i) { return static_cast<double>(d.m_fitBackgroundY[i]); }, ax, ay);
    }
    double tm[kMaxPeaks];
    for (int k = 0; k < peaks; ++k) tm[k] = d.m_peakPos[k];
    const std::vector<int> order = PeaksByTemperature(tm, peaks);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int k = order[i];
        const CPen pen = PeakPen(static_cast<int>(i), p.Pt(1.25));
        s.SelectPen(pen);
        p.Curve(
            region.first, region.last, xOf, [&](int j) { return static_cast<double>(d.m_fitPeakY[k][j]); }, ax, ay);
        std::string text = Format("峰 %zu: Tm = %.1f K", i + 1, tm[k]);
        if (UsesHeatingRate(d.m_fitFunc)) text += Format(", E = %.2f eV", d.m_a[ParamIndex(k, 0)]);
        legend.push_back({text, pen});
    }
    const CPen sum{p.Pt(1.5), kBlack};
    s.SelectPen(sum);
    p.Curve(
        region.first, region.last, xOf, [&](int i) { return static_cast<double>(d.m_fitY[i]); }, ax, ay);
    legend.push_back({"拟合和", sum});
    if (background) legend.push_back({"本底", backgroundPen});
}

// The residuals (y - f) / sigma of the fit's own loss in a strip of its
// own at the origin, with the lines at -2, 0 and +2.
template <class XOf>
void DrawResiduals(CPainter& p, COrvexDoc& d, XOf xOf, const CAxis& ax, int height, const std::string& xTitle) {
    Surface& s = p.S();
    const CRange region = d.Region2D();
    const std::vector<double> r = FitResiduals(d);
    const CAxis ar = MakeAxis(-ResidualScale(r), ResidualScale(r), false, height, false);
    const std::string title = ResidualTitle(d);
    DrawAxes(p, ax, ar, true, xTitle, title);
    s.SelectPen({p.Pt(1), kGrey, PenStyle::Dash});
    for (const double level : {-2.0, 2.0}) {
        const int y = static_cast<int>(std::lround(ar.Pos(level)));
        p.Line(0, y, ax.pixels, y);
    }
    s.SelectPen({p.Pt(1), kGrey});
    const int zero = static_cast<int>(std::lround(ar.Pos(0)));
    p.Line(0, zero, ax.pixels, zero);
    s.SelectPen({p.Pt(1), kBlack});
    for (int i = region.first; i <= region.last; ++i) {
        const double px = ax.Pos(xOf(i)), py = ar.Pos(r[static_cast<std::size_t>(i)]);
        if (std::isfinite(px) && std::isfinite(py))
            p.Cross(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), p.Pt(1.25));
    }
}

// The glow curve: its points, and with the fit its peaks, background and
// sum over the data region, a legend, and the residuals under it.
std::string CurveFigure(CPainter& p, const CFigureOptions& o, COrvexDoc& d) {
    Surface& s = p.S();
    const int n = d.Points();
    if (n == 0) return "the curve has no points";
    const bool fit = o.fit && d.m_fitpeaknum > 0;
    if (o.fit && o.residuals && !fit) return "the curve has no fitted peaks";
    d.RefreshFitCurves();
    const bool channels = d.m_bXAsChannel != 0 && d.m_bXAsChannelChosen;
    auto xOf = [&](int i) { return channels ? static_cast<double>(i) : static_cast<double>(d.m_x[i]); };
    const CCurveRanges r = CurveRanges(d, xOf, fit);
    if (!(r.xlo <= r.xhi) || !(r.ylo <= r.yhi)) return "the curve has no finite values";
    const bool logY = d.m_bLogY != 0 && r.ypos < HUGE_VAL;
    const bool logX = d.m_bLogX != 0 && !channels && r.xlo > 0;
    // The layout from the Y labels' width; the residual strip under the plot.
    CAxis ay = logY ? MakeAxis(r.ypos, r.yhi, true, 100, false) : MakeAxis(r.ylo, r.yhi * 1.04, false, 100, true);
    const CLayout l = PlotLayout(p, o, WidestLabel(p, ay), 0);
    const bool strip = fit && o.residuals;
    p.TitleFont();
    const int gap = p.Pt(8) + s.TextExtent("残差").cy;
    const int stripH = strip ? (l.height - gap) * 28 / 100 : 0;
    const int mainH = strip ? l.height - gap - stripH : l.height;
    const CAxis ax = MakeAxis(r.xlo, r.xhi, logX, l.width, false);
    ay.pixels = mainH;

    s.SetOrigin(l.left, l.top + mainH);
    const std::string xTitle = channels ? "道数" : "温度 (K)";
    DrawAxes(p, ax, ay, !strip, xTitle, "强度 (计数)");
    // The points: crosses while they stand apart, else one line (grey under
    // a fit).
    const bool marks = n <= l.width / p.Pt(2.5);
    const CPen data{p.Pt(1), marks || !fit ? kBlack : RGB(150, 150, 150)};
    s.SelectPen(data);
    if (marks) {
        for (int i = 0; i < n; ++i) {
            const double px = ax.Pos(xOf(i)), py = ay.Pos(d.m_y[i]);
            if (std::isfinite(px) && std::isfinite(py) && py >= 0 && py <= mainH)
                p.Cross(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), p.Pt(1.75));
        }
    } else {
        p.Curve(
            0, n - 1, xOf, [&](int i) { return static_cast<double>(d.m_y[i]); }, ax, ay);
    }
    std::vector<CLegendEntry> legend{
        {CurveName(d.m_2DFileName[static_cast<std::size_t>(d.CurrentSlot())]), data, marks}};
    if (fit) DrawFit(p, d, xOf, ax, ay, legend);
    DrawLegend(p, legend, ax.pixels - p.Pt(4), mainH - p.Pt(4));
    if (strip) {
        s.SetOrigin(l.left, l.top + mainH + gap + stripH);
        DrawResiduals(p, d, xOf, ax, stripH, xTitle);
    }
    return {};
}

// A spectrum's current row as a curve over its X axis.
std::string RowFigure(CPainter& p, const CFigureOptions& o, COrvexDoc& d) {
    Surface& s = p.S();
    const int cols = d.Cols3D(), rows = d.Rows3D();
    if (cols == 0 || rows == 0) return "the spectrum is empty";
    const int row = std::clamp(d.m_3DCurRow, 0, rows - 1);
    const float* v = d.m_3DData[row];
    double xlo = HUGE_VAL, xhi = -HUGE_VAL, ylo = HUGE_VAL, yhi = -HUGE_VAL;
    for (int c = 0; c < cols; ++c) {
        if (std::isfinite(d.m_3DXAxis[c]))
            xlo = std::min<double>(xlo, d.m_3DXAxis[c]), xhi = std::max<double>(xhi, d.m_3DXAxis[c]);
        if (std::isfinite(v[c])) ylo = std::min<double>(ylo, v[c]), yhi = std::max<double>(yhi, v[c]);
    }
    if (!(xlo <= xhi) || !(ylo <= yhi)) return "the spectrum's row has no finite values";
    CAxis ay = MakeAxis(ylo, yhi * 1.04, false, 100, true);
    const CLayout l = PlotLayout(p, o, WidestLabel(p, ay), 0);
    const CAxis ax = MakeAxis(xlo, xhi, false, l.width, false);
    ay.pixels = l.height;
    s.SetOrigin(l.left, l.top + l.height);
    const bool temperature = d.m_bXIsTemp != 0;
    DrawAxes(p, ax, ay, true, temperature ? "温度 (K)" : "波长 (nm)", "强度 (计数)");
    const CPen pen{p.Pt(1.25), kBlack};
    s.SelectPen(pen);
    p.Curve(
        0, cols - 1, [&](int c) { return static_cast<double>(d.m_3DXAxis[c]); },
        [&](int c) { return static_cast<double>(v[c]); }, ax, ay);
    DrawLegend(p,
               {{Format("第 %d 行（%s = %.1f %s）", row + 1, temperature ? "波长" : "温度", d.m_3DYAxis[row],
                        temperature ? "nm" : "K"),
                 pen}},
               ax.pixels - p.Pt(4), l.height - p.Pt(4));
    return {};
}

// The heating curve: each point's temperature by its number.
std::string HeatingFigure(CPainter& p, const CFigureOptions& o, COrvexDoc& d) {
    const float* t = d.m_b3D == 0 ? d.m_x : d.m_bXIsTemp != 0 ? d.m_3DXAxis : nullptr;
    const int n = d.m_b3D == 0 ? d.Points() : d.Cols3D();
    if (t == nullptr) return "the data have no temperature axis";
    if (n == 0) return "the data have no points";
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int i = 0; i < n; ++i)
        if (std::isfinite(t[i])) lo = std::min<double>(lo, t[i]), hi = std::max<double>(hi, t[i]);
    if (!(lo <= hi)) return "the temperatures are not finite";
    CAxis ay = MakeAxis(lo, hi, false, 100, false);
    const CLayout l = PlotLayout(p, o, WidestLabel(p, ay), 0);
    const CAxis ax = MakeAxis(0, n - 1, false, l.width, true);
    ay.pixels = l.height;
    p.S().SetOrigin(l.left, l.top + l.height);
    DrawAxes(p, ax, ay, true, "道数", "温度 (K)");
    p.S().SelectPen({p.Pt(1.25), kBlack});
    p.Curve(
        0, n - 1, [](int i) { return static_cast<double>(i); }, [&](int i) { return static_cast<double>(t[i]); }, ax,
        ay);
    return {};
}

// The contour map: the view's own image of the matrix at the plot's size
// (no copy of the spectrum), its axes and the colour scale beside it.
std::string ContourFigure(CPainter& p, const CFigureOptions& o, COrvexView& v, COrvexDoc& d) {
    Surface& s = p.S();
    const int rows = d.Rows3D(), cols = d.Cols3D();
    if (rows == 0 || cols == 0) return "the spectrum is empty";
    const bool temperature = d.m_bXIsTemp != 0;
    const CAxis rough = MakeAxisExact(d.m_3DYAxis[0], d.m_3DYAxis[rows - 1], 100);
    p.LabelFont();
    const int labels = p.Pt(10) + p.Pt(4.5) + s.TextExtent("0000000").cx;
    p.TitleFont();
    const int scaleWidth = p.Pt(10) + std::max(labels, s.TextExtent("强度 (计数)").cx) + p.Pt(4);
    const CLayout l = PlotLayout(p, o, WidestLabel(p, rough), scaleWidth);
    int w = 0, h = 0;
    const std::vector<COLORREF> image = v.ContourPicture(l.width, l.height, o.contourToData, w, h);
    s.SetOrigin(l.left, l.top + l.height);
    s.StretchImage(image, w, h, 0, 0, l.width, l.height);
    // Axis values at the first and last column and row, linear between.
    const CAxis ax = MakeAxisExact(d.m_3DXAxis[0], d.m_3DXAxis[cols - 1], l.width);
    const CAxis ay = MakeAxisExact(d.m_3DYAxis[0], d.m_3DYAxis[rows - 1], l.height);
    DrawAxes(p, ax, ay, true, temperature ? "温度 (K)" : "波长 (nm)", temperature ? "波长 (nm)" : "温度 (K)");
    // The colour scale: the ramp from the lower limit to the upper one.
    std::vector<COLORREF> ramp(101);
    for (int k = 0; k <= 100; ++k) ramp[static_cast<std::size_t>(k)] = ContourRampColour(k);
    const int x0 = l.width + p.Pt(10), x1 = x0 + p.Pt(10);
    s.StretchImage(ramp, 1, 101, x0, 0, x1, l.height);
    const CAxis az = MakeAxisExact(v.m_contourRangeMin, v.m_contourRangeMax, l.height);
    s.SelectPen({p.Pt(1), kBlack});
    p.Box(x0, 0, x1, l.height);
    p.LabelFont();
    const CAxisTicks zt = az.Ticks(6);
    for (std::size_t i = 0; i < zt.values.size(); ++i) {
        const int y = static_cast<int>(std::lround(az.Pos(zt.values[i])));
        p.Line(x1, y, x1 + p.Pt(3), y);
        s.TextOut(x1 + p.Pt(4.5), y + s.TextExtent(zt.labels[i]).cy / 2, zt.labels[i]);
    }
    p.TitleFont();
    s.TextOut(x0, l.height + p.Pt(4) + s.TextExtent("强度").cy, "强度 (计数)");
    return {};
}

}  // namespace

std::vector<COLORREF> COrvexView::ContourPicture(int maxW, int maxH, bool toData, int& w, int& h) {
    if (toData) {
        // The data's intensity range as the document keeps it (no pass of
        // its own over the matrix).
        m_doc.UpdateChangedRanges();
        // (Kept within the limits the contour bar takes, so that widening
        // the range cannot overflow.)
        m_contourRangeMin = std::clamp(m_doc.m_3DRangeZMin, -2000000000, 2000000000);
        m_contourRangeMax = std::clamp(m_doc.m_3DRangeZMax, -2000000000, 2000000000);
    }
    if (m_contourRangeMax < m_contourRangeMin + 10) m_contourRangeMax = m_contourRangeMin + 10;
    float lo = 0, hi = 0;
    return ContourImage(w, h, std::max(maxW, 1), std::max(maxH, 1), lo, hi);
}

CFigureOptions FigureOptionsOf(const COrvexDoc& d) {
    CFigureOptions o;
    o.fit = d.m_b3D == 0 && d.m_fitpeaknum > 0;
    o.residuals = o.fit && d.m_bShowResiduals != 0;
    o.contour = d.m_b3D != 0 && d.m_bContour != 0;
    o.heating = d.m_bShowHeatCurve != 0;
    return o;
}

bool PictureSizeAllowed(const CPictureSize& size) {
    return size.widthMm >= 10 && size.widthMm <= 2000 && size.heightMm >= 10 && size.heightMm <= 2000 &&
           size.dpi >= 72 && size.dpi <= 1200;
}

DialogForm PictureSizeForm(CPictureSize& size) {
    return {0,
            "导出图形",
            {FloatFieldIn(1, "宽度 (mm)", size.widthMm, 10, 2000),
             FloatFieldIn(2, "高度 (mm)", size.heightMm, 10, 2000), IntFieldIn(3, "分辨率 (DPI)", size.dpi, 72, 1200)}};
}

std::string COrvexView::DrawFigure(Surface& s, const CFigureOptions& o) {
    CPainter p(s, o.dpi);
    s.SetOrigin(0, 0);
    s.FillDeviceRect(0, 0, o.width, o.height, kWhite);
    s.SetTextColours(kBlack, kWhite);
    if (!o.header.empty()) {
        p.TitleFont();
        s.TextOut(p.Pt(6), -p.Pt(6), o.header);
    }
    if (o.heating) return HeatingFigure(p, o, m_doc);
    if (m_doc.m_b3D != 0) return o.contour ? ContourFigure(p, o, *this, m_doc) : RowFigure(p, o, m_doc);
    return CurveFigure(p, o, m_doc);
}

}  // namespace orvex
