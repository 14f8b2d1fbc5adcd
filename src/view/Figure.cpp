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
#include "view/ChartFigure.h"
#include "view/ColourRamp.h"
#include "view/FigureParts.h"
#include "view/Residuals.h"

namespace orvex {

namespace {

using namespace figure;

// Takes what follows the last forward slash, so "runs/a.txt" gives "a.txt"; a path without a slash
// is returned whole.
std::string CurveName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The glow curve's ranges: its abscissae, and its counts with the fitted
// sum over the data region (the smallest positive value for a logarithmic
// axis).
struct CCurveRanges {
    // The limits start reversed, so the first finite value replaces both ends. A range that met no
    // finite value stays reversed, which is what CurveFigure tests for, and ypos stays HUGE_VAL
    // when no value is above zero.
    double xlo = HUGE_VAL, xhi = -HUGE_VAL, ylo = HUGE_VAL, yhi = -HUGE_VAL, ypos = HUGE_VAL;
};
// xOf maps a point number to its abscissa, so the same code serves temperatures and channel
// numbers.
template <class XOf>
CCurveRanges CurveRanges(const COrvexDoc& d, XOf xOf, bool fit) {
    CCurveRanges r;
    const CRange region = d.Region2D();
    // Counts and fitted sums go through the same filter, so one NaN or infinity cannot spoil the
    // axis limits.
    auto take = [&r](double y) {
        if (!std::isfinite(y)) return;
        r.ylo = std::min(r.ylo, y);
        r.yhi = std::max(r.yhi, y);
        if (y > 0) r.ypos = std::min(r.ypos, y);
    };
    for (int i = 0; i < d.Points(); ++i) {
        const double x = xOf(i);
        // Abscissa and count are judged separately: a point with a non-finite x still widens the Y
        // range.
        if (std::isfinite(x)) r.xlo = std::min(r.xlo, x), r.xhi = std::max(r.xhi, x);
        take(d.m_y[i]);
        // The sum counts only inside the region, the part of it that DrawFit plots.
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
    // Keeps the loops below inside tm, which holds kMaxPeaks entries.
    const int peaks = std::clamp(d.m_fitpeaknum, 0, kMaxPeaks);
    const bool background = d.FitModel().background != kNoBackground;
    const CPen backgroundPen{p.Pt(1), kGrey, PenStyle::DashDot};
    // Drawn first so that the peaks and the sum lie over it; its legend entry still comes last.
    if (background) {
        s.SelectPen(backgroundPen);
        p.Curve(
            region.first, region.last, xOf, [&](int i) { return static_cast<double>(d.m_fitBackgroundY[i]); }, ax, ay);
    }
    double tm[kMaxPeaks];
    for (int k = 0; k < peaks; ++k) tm[k] = d.m_peakPos[k];
    const std::vector<int> order = PeaksByTemperature(tm, peaks);
    // i is the rank by temperature and k the peak's number in the document. Pen and label follow
    // i, the data follow k: with an order of 1, 2, 0 the document's peak 1 gets the first pen and
    // the label "峰 1".
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int k = order[i];
        const CPen pen = PeakPen(static_cast<int>(i), p.Pt(1.25));
        s.SelectPen(pen);
        p.Curve(
            region.first, region.last, xOf, [&](int j) { return static_cast<double>(d.m_fitPeakY[k][j]); }, ax, ay);
        std::string text = Format("峰 %zu: Tm = %.1f K", i + 1, tm[k]);
        // The energy is parameter 0 of peak k, and is shown only for fit functions that use the
        // heating rate.
        if (UsesHeatingRate(d.m_fitFunc)) text += Format(", E = %.2f eV", d.m_a[ParamIndex(k, 0)]);
        legend.push_back({text, pen});
    }
    // The sum comes after the peaks so that its thicker black line stays visible where they
    // overlap.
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
    // The caller must have moved the origin to the strip's lower left corner. It hands over the
    // main plot's own ax, which keeps each residual straight below its point.
    Surface& s = p.S();
    const CRange region = d.Region2D();
    const std::vector<double> r = FitResiduals(d);
    // The limits are symmetric about zero, so positive and negative residuals are drawn to the
    // same scale.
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
        // r is indexed by the point's number in the curve, not by its offset from the region's
        // start. Non-finite positions are dropped before lround, which has no usable result for
        // them.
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
    // Without peaks a requested fit is simply left out, but requested residuals are refused, as
    // there is nothing to compute them from.
    const bool fit = o.fit && d.m_fitpeaknum > 0;
    if (o.fit && o.residuals && !fit) return "the curve has no fitted peaks";
    // Must run before CurveRanges, which already reads the fitted sum.
    d.RefreshFitCurves();
    const bool channels = d.m_bXAsChannel != 0 && d.m_bXAsChannelChosen;
    auto xOf = [&](int i) { return channels ? static_cast<double>(i) : static_cast<double>(d.m_x[i]); };
    const CCurveRanges r = CurveRanges(d, xOf, fit);
    // Written as negated comparisons on the reversed start values: a range without a finite value
    // still has its low end above its high end and stops here.
    if (!(r.xlo <= r.xhi) || !(r.ylo <= r.yhi)) return "the curve has no finite values";
    // A logarithmic Y axis needs at least one positive value to start from; otherwise the axis
    // falls back to linear.
    const bool logY = d.m_bLogY != 0 && r.ypos < HUGE_VAL;
    // Channel numbers start at 0, which has no logarithm, so they keep a linear axis, as do
    // abscissae that reach zero or below.
    const bool logX = d.m_bLogX != 0 && !channels && r.xlo > 0;
    // The layout from the Y labels' width; the residual strip under the plot.
    CAxis ay = logY ? MakeAxis(r.ypos, r.yhi, true, 100, false) : MakeAxis(r.ylo, r.yhi * 1.04, false, 100, true);
    // The layout needs the width of the Y labels, and the axis needs the height from the layout.
    // So ay is first made with a provisional 100 pixels, measured, and given its real length
    // further down.
    const CLayout l = PlotLayout(p, o, WidestLabel(p, ay), 0);
    const bool strip = fit && o.residuals;
    p.TitleFont();
    // The gap has to hold a line of title text, so the title font must be selected before the
    // measurement.
    const int gap = p.Pt(8) + s.TextExtent("残差").cy;
    // The strip takes 28% of what the gap leaves. With a height of 1000 and a gap of 60 it gets
    // 940 * 28 / 100 = 263 pixels and the main plot the remaining 677, so the three parts always
    // add up to the full height.
    const int stripH = strip ? (l.height - gap) * 28 / 100 : 0;
    const int mainH = strip ? l.height - gap - stripH : l.height;
    const CAxis ax = MakeAxis(r.xlo, r.xhi, logX, l.width, false);
    ay.pixels = mainH;

    // The origin is the plot's lower left corner and y grows upward from it, as the axes and
    // curves expect.
    s.SetOrigin(l.left, l.top + mainH);
    const std::string xTitle = channels ? "道数" : "温度 (K)";
    // The flag is false when a strip follows; DrawResiduals then passes true with the same X title
    // for the lower frame.
    DrawAxes(p, ax, ay, !strip, xTitle, "强度 (计数)");
    // The points: crosses while they stand apart, else one line (grey under
    // a fit).
    const bool marks = n <= l.width / p.Pt(2.5);
    // Crosses need 2.5 points of width each: if that is 10 pixels, a plot 600 pixels wide shows up
    // to 60 points as crosses and more as a line.
    const CPen data{p.Pt(1), marks || !fit ? kBlack : RGB(150, 150, 150)};
    s.SelectPen(data);
    if (marks) {
        for (int i = 0; i < n; ++i) {
            // Crosses above or below the frame are left out here, since each is placed on its own
            // and not through Curve.
            const double px = ax.Pos(xOf(i)), py = ay.Pos(d.m_y[i]);
            if (std::isfinite(px) && std::isfinite(py) && py >= 0 && py <= mainH)
                p.Cross(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), p.Pt(1.75));
        }
    } else {
        p.Curve(
            0, n - 1, xOf, [&](int i) { return static_cast<double>(d.m_y[i]); }, ax, ay);
    }
    // The data entry comes first and carries the marks flag, so that the legend can match the way
    // the points were drawn; DrawFit appends its own entries.
    std::vector<CLegendEntry> legend{
        {CurveName(d.m_2DFileName[static_cast<std::size_t>(d.CurrentSlot())]), data, marks}};
    if (fit) DrawFit(p, d, xOf, ax, ay, legend);
    // Placed from the plot's upper right corner, so it has to come before the origin moves to the
    // strip.
    DrawLegend(p, legend, ax.pixels - p.Pt(4), mainH - p.Pt(4));
    if (strip) {
        // mainH + gap + stripH equals l.height, so the strip's base is the bottom of the layout's
        // plot area.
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
    // The cursor's row may lie outside the rows in use, so the nearest valid one is drawn.
    const int row = std::clamp(d.m_3DCurRow, 0, rows - 1);
    const float* v = d.m_3DData[row];
    double xlo = HUGE_VAL, xhi = -HUGE_VAL, ylo = HUGE_VAL, yhi = -HUGE_VAL;
    for (int c = 0; c < cols; ++c) {
        if (std::isfinite(d.m_3DXAxis[c]))
            xlo = std::min<double>(xlo, d.m_3DXAxis[c]), xhi = std::max<double>(xhi, d.m_3DXAxis[c]);
        if (std::isfinite(v[c])) ylo = std::min<double>(ylo, v[c]), yhi = std::max<double>(yhi, v[c]);
    }
    if (!(xlo <= xhi) || !(ylo <= yhi)) return "the spectrum's row has no finite values";
    // The upper limit passed leaves 4% of headroom: a highest value of 5000 gives 5200. The 100
    // pixels are provisional until the layout is known.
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
    // The legend names the row, counted from 1, and its value on the axis not plotted: a
    // wavelength when X is temperature, else a temperature.
    DrawLegend(p,
               {{Format("第 %d 行（%s = %.1f %s）", row + 1, temperature ? "波长" : "温度", d.m_3DYAxis[row],
                        temperature ? "nm" : "K"),
                 pen}},
               ax.pixels - p.Pt(4), l.height - p.Pt(4));
    return {};
}

// The heating curve: each point's temperature by its number.
std::string HeatingFigure(CPainter& p, const CFigureOptions& o, COrvexDoc& d) {
    // Temperatures are the abscissae of a glow curve, or a spectrum's X axis when that holds
    // temperature. In the other orientation t stays null, and the function returns before reading
    // it.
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
    // Serves only to measure the Y labels; the real axis is made once the layout has given the
    // height.
    const CAxis rough = MakeAxisExact(d.m_3DYAxis[0], d.m_3DYAxis[rows - 1], 100);
    p.LabelFont();
    // Room for the ramp, 10 points wide, the 4.5 points before its labels, and seven digits. These
    // must agree with the offsets used in drawing the scale below.
    const int labels = p.Pt(10) + p.Pt(4.5) + s.TextExtent("0000000").cx;
    p.TitleFont();
    const int scaleWidth = p.Pt(10) + std::max(labels, s.TextExtent("强度 (计数)").cx) + p.Pt(4);
    const CLayout l = PlotLayout(p, o, WidestLabel(p, rough), scaleWidth);
    int w = 0, h = 0;
    // Must precede the colour scale: with contourToData this call resets the view's limits, which
    // the scale then reads.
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
    // The first colour lies at the bottom, as the first row does in the map, so the ramp rises
    // from the lower limit to the upper one.
    s.StretchImage(ramp, 1, 101, x0, 0, x1, l.height);
    const CAxis az = MakeAxisExact(v.m_contourRangeMin, v.m_contourRangeMax, l.height);
    s.SelectPen({p.Pt(1), kBlack});
    p.Box(x0, 0, x1, l.height);
    p.LabelFont();
    const CAxisTicks zt = az.Ticks(6);
    for (std::size_t i = 0; i < zt.values.size(); ++i) {
        const int y = static_cast<int>(std::lround(az.Pos(zt.values[i])));
        p.Line(x1, y, x1 + p.Pt(3), y);
        // Text hangs down from the given y, so adding half its height centres the label on its
        // tick.
        s.TextOut(x1 + p.Pt(4.5), y + s.TextExtent(zt.labels[i]).cy / 2, zt.labels[i]);
    }
    p.TitleFont();
    s.TextOut(x0, l.height + p.Pt(4) + s.TextExtent("强度").cy, "强度 (计数)");
    return {};
}

}  // namespace

std::vector<COLORREF> COrvexView::ContourPicture(int maxW, int maxH, bool toData, int& w, int& h) {
    // The limits are the view's own, shared with the map on screen, so fitting them to the data
    // also affects how that map is next drawn.
    if (toData) {
        // The data's intensity range as the document keeps it (no pass of
        // its own over the matrix).
        m_doc.UpdateChangedRanges();
        // (Kept within the limits the contour bar takes, so that widening
        // the range cannot overflow.)
        m_contourRangeMin = std::clamp(m_doc.m_3DRangeZMin, -2000000000, 2000000000);
        m_contourRangeMax = std::clamp(m_doc.m_3DRangeZMax, -2000000000, 2000000000);
    }
    // Same minimum span as in DrawContour: limits of 5 and 8 become 5 and 15. ContourImage divides
    // by the span, so it must not be zero.
    if (m_contourRangeMax < m_contourRangeMin + 10) m_contourRangeMax = m_contourRangeMin + 10;
    float lo = 0, hi = 0;
    return ContourImage(w, h, std::max(maxW, 1), std::max(maxH, 1), lo, hi);
}

// Chooses the figure that matches the current display. Residuals are asked for only together with
// a fit, so CurveFigure's refusal for missing peaks cannot arise from these options.
CFigureOptions FigureOptionsOf(const COrvexDoc& d) {
    CFigureOptions o;
    o.fit = d.m_b3D == 0 && d.m_fitpeaknum > 0;
    o.residuals = o.fit && d.m_bShowResiduals != 0;
    o.contour = d.m_b3D != 0 && d.m_bContour != 0;
    o.heating = d.m_bShowHeatCurve != 0;
    return o;
}

// The bounds are inclusive and the same as in PictureSizeForm; change both together. A NaN size
// fails the comparisons and is refused.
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

// Paints the page and the header, then draws exactly one figure. A shown analysis comes before the
// heating curve, that before a spectrum, and the glow curve is the last choice. The result is
// empty on success, else the reason; the page is already white by then.
std::string COrvexView::DrawFigure(Surface& s, const CFigureOptions& o) {
    CPainter p(s, o.dpi);
    s.SetOrigin(0, 0);
    s.FillDeviceRect(0, 0, o.width, o.height, kWhite);
    s.SetTextColours(kBlack, kWhite);
    if (!o.header.empty()) {
        p.TitleFont();
        // With the origin at the page's top left corner and y growing upward, a negative y moves
        // down onto the page.
        s.TextOut(p.Pt(6), -p.Pt(6), o.header);
    }
    if (AnalysisShown()) return DrawChartFigure(s, o, m_analysis.chart);
    if (o.heating) return HeatingFigure(p, o, m_doc);
    if (m_doc.m_b3D != 0) return o.contour ? ContourFigure(p, o, *this, m_doc) : RowFigure(p, o, m_doc);
    return CurveFigure(p, o, m_doc);
}

}  // namespace orvex
