// The 2D display (points with the data region, other curves, background,
// fitted peaks) and the inverting cursor with its status texts.
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/COrvexDoc.h"
#include "platform/Format.h"
#include "platform/VectorState.h"
#include "view/AxisTicks.h"
#include "view/COrvexView.h"
#include "view/Residuals.h"

namespace orvex {

namespace {
const char kHelp2D[] =
    "用鼠标点击绘图区或压下Enter键可以设置光标，使用←和→可以移动光标，使用↑和↓可以切换曲线，使用PgUp和PgDn可以改变纵轴"
    "显示范围。";
const char kHelp3D[] = "用鼠标点击绘图区或压下Enter键可以设置光标，使用←和→可以移动光标，使用↑和↓可以切换曲线。";
const char kHelpHeat[] = "用鼠标点击绘图区或压下Enter键可以设置光标，使用←和→可以移动光标。";
}  // namespace

// The other curves' colours: bright ones of their own, none of them the
// current curve's white or grey, the axes' green or the chosen peak's red.
COLORREF OtherCurveColour(int curve) {
    static const COLORREF colours[] = {RGB(0, 200, 255),   RGB(255, 165, 0),   RGB(255, 0, 255),   RGB(255, 255, 0),
                                       RGB(120, 140, 255), RGB(255, 120, 180), RGB(180, 100, 255), RGB(205, 133, 63)};
    return colours[static_cast<std::size_t>(curve) % (sizeof colours / sizeof colours[0])];
}

void COrvexView::Draw2D(Surface& s, int c, int plotW, int plotH) {
    ClearUpperVectorState();
    c = std::clamp(c, 0, kMaxCurves - 1);
    m_doc.m_bContour = 0;
    m_plotW = plotW;
    m_plotH = plotH;
    Draw2DLabels(s);
    m_doc.RefreshFitCurves();
    Draw2DFit(s);
    // The region status of this curve, also of a fitted one: otherwise the
    // status line would go on showing the previous curve's.
    m_doc.m_strStatus1 = Format("已打开%d条曲线\t当前曲线：%d\t选定区域面积%g ", m_doc.m_2DFiles, c,
                                static_cast<double>(m_doc.RegionArea()));
    m_doc.m_strStatus2 = kHelp2D;
    m_doc.RefreshInfoPane(1);
    Draw2DPoints(s, c);
    if (ResidualStripShown()) DrawResidualStrip(s);
}

// The residuals of the fit in a strip of their own under the glow curve,
// on the curve's X mapping, with the lines at -2, 0 and +2.
void COrvexView::DrawResidualStrip(Surface& s) {
    const CTextSize size = m_window.WindowSize();
    const CPlotGeometry g = ComputePlotGeometry(size.cx, size.cy);
    const int h = ResidualStripHeight(g.plotH);
    const std::vector<double> r = FitResiduals(m_doc);
    const double scale = ResidualScale(r);
    const CAxisMap mapX = XMap();
    const CAxisMap mapR{false, static_cast<float>(-scale), static_cast<float>(scale), h};
    s.SetOrigin(g.ox, g.oy);
    s.SelectPen(m_doc.m_penAxis);
    s.MoveTo(-1, 0);
    s.LineTo(-1, h);
    s.MoveTo(0, -1);
    s.LineTo(m_plotW, -1);
    for (const double level : {-2.0, 0.0, 2.0}) {
        s.SelectPen(CPen{1, level == 0 ? RGB(180, 180, 180) : RGB(110, 110, 110)});
        s.MoveTo(0, mapR(level));
        s.LineTo(m_plotW, mapR(level));
    }
    s.SelectPen(m_doc.m_penAxis);
    const CAxisTicks ticks = LinearTicks(-scale, scale, 4);
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
        const int y = mapR(ticks.values[i]);
        s.MoveTo(-1, y);
        s.LineTo(-9, y);
        YLabel(s, y, ticks.labels[i]);
    }
    const bool channels = m_doc.m_bXAsChannel != 0;
    const CRange region = m_doc.Region2D();
    for (int i = region.first; i <= region.last; ++i) {
        if (!std::isfinite(r[static_cast<std::size_t>(i)])) continue;
        const int x = mapX(channels ? static_cast<double>(i) : static_cast<double>(m_doc.m_x[i]));
        const int y = mapR(r[static_cast<std::size_t>(i)]);
        if (x < 0 || x >= m_plotW || y < 0 || y > h) continue;
        s.SetPixel(x, y, RGB(255, 255, 255));
        s.SetPixel(x + 1, y, RGB(255, 255, 255));
        s.SetPixel(x, y + 1, RGB(255, 255, 255));
    }
    s.TextOut(m_plotW + 12, h, ResidualTitle(m_doc));
    // Back to the glow curve's origin for what is drawn after.
    PrepareGeometry(s, false);
}

// The fitted sum and each peak over the data region, the chosen peak red;
// a background term under them in grey (red when it is the chosen one).
void COrvexView::Draw2DFit(Surface& s) {
    const int peaks = std::clamp(m_doc.m_fitpeaknum, 0, kMaxPeaks);
    if (peaks == 0) return;
    const CAxisMap mapX = XMap(), mapY = YMap();
    const int start = std::max(m_doc.m_2DStartPoint, 0);
    const int end = std::min(m_doc.m_2DEndPoint, kMaxPoints - 1);
    const bool channels = m_doc.m_bXAsChannel != 0;
    s.SetTextColours(m_doc.m_axisColor, m_doc.m_bkColor);
    const CPen previous = s.CurrentPen();
    const bool background = m_doc.FitModel().background != kNoBackground;
    // The background, the peaks, the sum, and last the chosen curve, so
    // that the sum never hides it.
    std::vector<int> order;
    if (background) order.push_back(-1);
    for (int f = 0; f <= peaks; ++f) order.push_back(f);
    const int chosenCurve = m_doc.m_fitCurPeak == peaks ? -1 : m_doc.m_fitCurPeak;
    const auto last = std::find(order.begin(), order.end(), chosenCurve);
    if (last != order.end() && chosenCurve < peaks) std::rotate(last, last + 1, order.end());
    for (const int f : order) {
        const float* curve = f < 0 ? m_doc.m_fitBackgroundY : f == peaks ? m_doc.m_fitY : m_doc.m_fitPeakY[f];
        // The background is red too while the fit bar shows it (the peak
        // number one past the last peak).
        const bool chosen = f < 0 ? m_doc.m_fitCurPeak == peaks : f < peaks && f == m_doc.m_fitCurPeak;
        s.SelectPen(chosen       ? m_doc.m_penRed
                    : f < 0      ? CPen{1, 0xA0A0A0}
                    : f == peaks ? m_doc.m_penAxis
                                 : m_doc.m_penCurve);
        int px = -1, py = -1;
        for (int h = start; h <= end; ++h) {
            const int x = mapX(channels ? static_cast<double>(h) : static_cast<double>(m_doc.m_x[h]));
            const int y = mapY(curve[h]);
            if ((y >= 0 && py < 0) || (x >= 0 && px < 0))
                s.MoveTo(x, y);
            else if (x >= 0 && y >= 0)
                s.LineTo(x, y);
            px = x;
            py = y;
        }
    }
    s.SelectPen(previous);
}

// The points of curve c (white crosses in the region with the background
// in green, grey outside it) and, when all are shown, the other curves
// each in a colour of its own.
void COrvexView::Draw2DPoints(Surface& s, int c) {
    const CAxisMap mapX = XMap(), mapY = YMap();
    const int points = m_doc.Points();
    const bool channels = m_doc.m_bXAsChannel != 0;
    const int files = m_doc.StoredCurves();
    // With channel numbers on the X axis every curve's points share their
    // X positions, mapped once.
    std::vector<int> channelX;
    if (channels && m_doc.m_bShowAll2D != 0) {
        channelX.resize(static_cast<std::size_t>(points));
        for (int g = 0; g < points; ++g) channelX[static_cast<std::size_t>(g)] = mapX(g);
    }
    auto inside = [&](int x, int y) { return x >= 0 && x < m_plotW && y >= 0 && y < m_plotH; };
    for (int f = 0; f < files; ++f) {
        if (m_doc.m_bShowAll2D == 0 && f != c) continue;
        if (f == c) {
            for (int g = 0; g < points; ++g) {
                const int x = mapX(channels ? static_cast<double>(g) : static_cast<double>(m_doc.m_x[g]));
                const int y = mapY(m_doc.m_y[g]);
                if (g == 0) {
                    s.MoveTo(x, y);
                    continue;
                }
                if (!inside(x, y)) continue;
                if (g >= m_doc.m_2DStartPoint && g <= m_doc.m_2DEndPoint) {
                    const COLORREF white = RGB(255, 255, 255);
                    s.SetPixel(x - 1, y, white);
                    s.SetPixel(x + 1, y, white);
                    s.SetPixel(x, y - 1, white);
                    s.SetPixel(x, y + 1, white);
                    const int by = mapY(m_doc.m_2DBackground[g]);
                    if (by >= 0) s.SetPixel(x, by, RGB(0, 150, 0));
                } else {
                    s.SetPixel(x, y, RGB(180, 180, 180));
                }
            }
        } else {
            const COLORREF colour = OtherCurveColour(f);
            for (int g = 0; g < points; ++g) {
                const int x = channels ? channelX[static_cast<std::size_t>(g)] : mapX(m_doc.m_2DX[f][g]);
                const int y = mapY(m_doc.m_2DY[f][g]);
                if (inside(x, y)) s.SetPixel(x, y, colour);
            }
        }
    }
}

void COrvexView::DrawCursor(int p, bool status) {
    Surface& s = m_window.BeginLiveDrawing();
    s.SetTextColours(m_doc.m_axisColor, m_doc.m_bkColor);
    s.SelectFont(m_font);
    PrepareGeometry(s, false);
    const CPen previous = s.CurrentPen();
    s.SelectPen(m_doc.m_penAxis);
    s.SetInvert(true);
    const int rows = std::clamp(m_doc.m_3DRows, 1, kMaxRows), cols = std::clamp(m_doc.m_3DCols, 1, kMaxCols);
    if (m_doc.m_bContour != 0) {
        const int x = m_doc.m_3DCurCol * m_plotW / cols, y = m_doc.m_3DCurRow * m_plotH / rows;
        s.MoveTo(x, 0);
        s.LineTo(x, m_plotH);
        s.MoveTo(0, y);
        s.LineTo(m_plotW, y);
    } else {
        int x, y;
        if (m_doc.m_b3D != 0) {
            p = std::clamp(p, 0, kMaxCols - 1);
            const int row = std::clamp(m_doc.m_3DCurRow, 0, kMaxRows - 1);
            x = p * m_plotW / cols;
            const double t = m_plotH * static_cast<double>(m_doc.m_3DData[row][p]) / m_yMax;
            y = t > -1e9 && t < 1e9 ? static_cast<int>(t) : -1;
        } else {
            p = std::clamp(p, 0, kMaxPoints - 1);
            x = MapX(m_doc.m_bXAsChannel != 0 ? static_cast<double>(p) : static_cast<double>(m_doc.m_x[p]));
            y = MapY(m_doc.m_y[p]);
        }
        if (x >= 0 && y >= 0) {
            s.MoveTo(x, y - 10);
            s.LineTo(x, y + 10);
            s.MoveTo(x - 10, y);
            s.LineTo(x + 10, y);
        }
    }
    s.SetInvert(false);
    if (status) {
        if (m_doc.m_b3D == 0) {
            m_doc.m_strStatus1 =
                Format("已打开%d条曲线\t当前曲线：%d\t道数：%-3d  温度：%-6.1f   计数：%-10.2f  拟合数据：%-10.2f",
                       m_doc.m_2DFiles, m_doc.m_2DPrevCurve, p, m_doc.m_x[p], m_doc.m_y[p], m_doc.m_fitY[p]);
            m_doc.m_strStatus2 = kHelp2D;
        } else if (m_doc.m_bShowHeatCurve != 0) {
            m_doc.m_strStatus1 = "内容正在建设中......";
            m_doc.m_strStatus2 = kHelpHeat;
        } else {
            SetCellStatus();
        }
        m_doc.RefreshInfoPane(1);
    }
    m_doc.m_strStatus1.clear();
    s.SelectPen(previous);
    m_window.EndLiveDrawing();
    if (!m_bInKeyHandler) m_doc.ShowDataSummary();
}

void COrvexView::SetCellStatus() {
    // The cell at the cursor, kept inside the rows and columns in use.
    const int r = std::clamp(m_doc.m_3DCurRow, 0, std::clamp(m_doc.m_3DRows, 1, kMaxRows) - 1),
              k = std::clamp(m_doc.m_3DCurCol, 0, std::clamp(m_doc.m_3DCols, 1, kMaxCols) - 1);
    const double v = m_doc.m_3DData[r][k];
    if (m_doc.m_bXIsTemp != 0)
        m_doc.m_strStatus1 = Format("曲线数: %-3d   温度＝%-6.2f         波长=%-6.2f        发光强度=%g      ", r + 1,
                                    m_doc.m_3DXAxis[k], m_doc.m_3DYAxis[r], v);
    else
        m_doc.m_strStatus1 = Format("曲线数: %-3d   温度＝%-6.2f         波长=%-6.2f        发光强度=%g          ",
                                    r + 1, m_doc.m_3DYAxis[r], m_doc.m_3DXAxis[k], v);
    m_doc.m_strStatus2 = kHelp3D;
}

}  // namespace orvex
