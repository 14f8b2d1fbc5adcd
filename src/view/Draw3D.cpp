// The 3D display: one row as a curve, the playback of all rows, and the
// contour colour map with its scale.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "document/COrvexDoc.h"
#include "platform/Format.h"
#include "platform/VectorState.h"
#include "view/AxisTicks.h"
#include "view/COrvexView.h"
#include "view/ColourRamp.h"
#include "view/FitBarControls.h"

namespace orvex {

namespace {

// Intensity to a whole number without overflow.
int TruncValue(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

// A plot coordinate truncated toward zero; values far off the plot stay far
// off without overflowing.
int PlotCoordinate(double t) {
    if (!(t > -1e9)) return -1000000000;
    if (t > 1e9) return 1000000000;
    return static_cast<int>(t);
}

}  // namespace

void COrvexView::Draw3DCurve(Surface& s, int a) {
    const int rows = m_doc.Rows3D(), cols = m_doc.Cols3D();
    a = std::clamp(a, 0, kMaxRows - 1);
    float max = 10;
    if (m_bWholeMatrixScale != 0) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) max = std::max(max, m_doc.m_3DData[r][c]);
    } else {
        for (int c = 0; c < cols; ++c) max = std::max(max, m_doc.m_3DData[a][c]);
    }
    int step = 10;
    while (max >= step && step < 200000000) step = step * 10 / 9;
    const int tens = step / 10;
    m_yMax = static_cast<float>((tens + 1) * 10);
    for (int i = 0; i < m_3DHalvings; ++i) m_yMax /= 2;
    m_yMax += 1;

    // Ticks at round values of the axis (where it rises or falls steadily;
    // else at the divisions, labelled with the values there) and of the
    // intensity, and the titles.
    CPlacedTicks xt = AxisValueTicks(m_doc.m_3DXAxis, cols, m_plotW, 10);
    if (xt.pixels.empty()) {
        const int xn = std::max(m_xDivisions, 1);
        for (int k = 0; k <= xn; ++k) {
            xt.pixels.push_back(k * m_plotW / xn);
            xt.labels.push_back(Format("%-6.1f", m_doc.m_3DXAxis[std::max(cols - 1, 0) * k / xn]));
        }
    }
    for (std::size_t k = 0; k < xt.pixels.size(); ++k) {
        s.MoveTo(xt.pixels[k], -1);
        s.LineTo(xt.pixels[k], -9);
        XLabel(s, xt.pixels[k], xt.labels[k]);
    }
    const CAxisTicks yt = LinearTicks(0, m_yMax, 10);
    for (std::size_t n = 0; n < yt.values.size(); ++n) {
        const int y = PlotCoordinate(m_plotH * yt.values[n] / m_yMax);
        s.MoveTo(-1, y);
        s.LineTo(-9, y);
        YLabel(s, y, yt.labels[n]);
    }
    DrawSpectrumTitles(s, false);

    auto polyline = [&](const float* v, bool regionPens) {
        for (int c = 0; c + 1 < cols; ++c) {
            if (regionPens)
                s.SelectPen(c >= m_doc.m_3DRegionStart && c < m_doc.m_3DRegionEnd ? m_doc.m_penAxis : m_doc.m_penCurve);
            s.MoveTo(c * m_plotW / cols, PlotCoordinate(m_plotH * static_cast<double>(v[c]) / m_yMax));
            s.LineTo((c + 1) * m_plotW / cols, PlotCoordinate(m_plotH * static_cast<double>(v[c + 1]) / m_yMax));
        }
    };
    polyline(m_doc.m_3DData[a], true);
    if (m_doc.m_b3DBackground != 0) {
        s.SelectPen(m_doc.m_penGrid);
        polyline(m_doc.m_3DBackground[a], false);
    }
    s.FillRect(0, -40, 550, -55, m_doc.m_bkColor);

    const int row = std::clamp(m_doc.m_3DCurRow, 0, std::max(rows, 1) - 1),
              col = std::clamp(m_doc.m_3DCurCol, 0, std::max(cols, 1) - 1);
    const double v = m_doc.m_3DData[a][col];
    if (m_doc.m_bXIsTemp != 0)
        m_doc.m_strStatus1 = Format("曲线数: %-3d   温度＝%-6.2f         波长=%-6.2f        444发光强度=%g", a + 1,
                                    m_doc.m_3DXAxis[col], m_doc.m_3DYAxis[row], v);
    else
        m_doc.m_strStatus1 = Format("曲线数: %-3d   温度＝%-6.2f         波长=%-6.2f       5555 发光强度=%g", a + 1,
                                    m_doc.m_3DYAxis[row], m_doc.m_3DXAxis[col], v);
    m_doc.m_strStatus2 = "用鼠标点击绘图区或压下Enter键可以设置光标，使用←和→可以移动光标，使用↑和↓可以切换曲线。";
    m_doc.RefreshInfoPane(1);
}

void COrvexView::PlayBack3D(bool xAsTemperature) {
    m_bWholeMatrixScale = 1;
    Surface& s = m_window.BeginLiveDrawing();
    s.SetTextColours(m_doc.m_axisColor, m_doc.m_bkColor);
    s.SelectPen(m_doc.m_penCurve);
    s.SelectFont(LabelFont());
    PrepareGeometry(s, false);
    s.FillRect(0, 0, m_plotW, m_plotH, m_doc.m_bkColor);
    if ((m_doc.m_bXIsTemp != 0) != xAsTemperature) {
        // A spectrum too long to turn is refused by the exchange itself.
        if (m_doc.m_3DRows <= kMaxCols) m_doc.TakeUndoSnapshot(xAsTemperature ? 32833 : 32790, m_doc.SpectrumScope());
        m_doc.Transpose3D();
    }
    const int rows = m_doc.Rows3D();
    for (int i = 0; i < rows; ++i) Draw3DCurve(s, i);
    m_window.EndLiveDrawing();
    m_bWholeMatrixScale = 0;
}

void COrvexView::OnToggleContour() {
    m_doc.m_bContour = m_doc.m_bContour != 0 ? 0 : 1;
    m_doc.GetUi().RedrawAllViews();
}

std::vector<COLORREF> COrvexView::ContourImage(int& w, int& h, int maxW, int maxH, float& lo, float& hi) const {
    ClearUpperVectorState();
    const int rows = std::clamp(m_doc.m_3DRows, 1, kMaxRows), cols = std::clamp(m_doc.m_3DCols, 1, kMaxCols);
    // One pixel per cell; a matrix larger than the plot is reduced so that
    // each pixel shows the largest value of the cells that fall on it, and
    // a narrow peak never drops out of the picture.  The cells of a pixel
    // column are a contiguous run of each row.
    w = std::clamp(maxW, 1, cols);
    h = std::clamp(maxH, 1, rows);
    std::vector<float> top(static_cast<std::size_t>(w) * h, -3.4e38f);
    std::vector<int> runStart(static_cast<std::size_t>(w) + 1, cols);
    for (int c = cols - 1; c >= 0; --c) runStart[static_cast<std::size_t>(static_cast<long long>(c) * w / cols)] = c;
    // The data's range in the same pass (NaN left out).
    lo = std::numeric_limits<float>::infinity();
    hi = -lo;
    for (int r = 0; r < rows; ++r) {
        const int pr = static_cast<int>(static_cast<long long>(r) * h / rows);
        float* line = top.data() + static_cast<std::size_t>(pr) * w;
        const float* data = m_doc.m_3DData[r];
        float rowLo = lo, rowHi = hi;
        for (int c = 0; c < cols; ++c) {
            rowLo = data[c] < rowLo ? data[c] : rowLo;
            rowHi = data[c] > rowHi ? data[c] : rowHi;
        }
        lo = rowLo;
        hi = rowHi;
        for (int x = 0; x < w; ++x) {
            float cell = line[x];
            const int end = runStart[static_cast<std::size_t>(x) + 1];
            for (int c = runStart[static_cast<std::size_t>(x)]; c < end; ++c) cell = data[c] > cell ? data[c] : cell;
            line[x] = cell;
        }
    }
    const double low = m_contourRangeMin, span = static_cast<double>(m_contourRangeMax) - m_contourRangeMin;
    std::vector<COLORREF> image(top.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
        const double t = (top[i] + 0.1 - low) / span * 100;
        const int k = t > 1e6 ? 101 : !(t >= -1e6) ? -1 : static_cast<int>(t);  // NaN: below the scale
        image[i] = k > 100 ? RGB(255, 255, 255) : k < 0 ? RGB(0, 0, 0) : ContourRampColour(k);
    }
    return image;
}

void COrvexView::DrawContour(Surface& s) {
    const int rows = std::clamp(m_doc.m_3DRows, 1, kMaxRows), cols = std::clamp(m_doc.m_3DCols, 1, kMaxCols);
    s.MoveTo(0, m_plotH);
    s.LineTo(m_plotW, m_plotH);
    s.MoveTo(m_plotW, 0);
    s.LineTo(m_plotW, m_plotH);
    const int xn = std::max(m_xDivisions, 1), yn = std::max(m_yDivisions, 1);
    // The last label names the last column and row (the index rule would
    // point one past them).
    for (int i = 0; i <= xn; ++i) {
        const int x = i * m_plotW / xn;
        s.MoveTo(x, -1);
        s.LineTo(x, -9);
        XLabel(s, x, Format("%-6.1f", m_doc.m_3DXAxis[std::min(i * cols / xn, cols - 1)]));
    }
    for (int i = 0; i <= yn; ++i) {
        const int y = i * m_plotH / yn;
        s.MoveTo(-1, y);
        s.LineTo(-9, y);
        YLabel(s, y, Format("%-6.1f", m_doc.m_3DYAxis[std::min(i * rows / yn, rows - 1)]));
    }

    DrawSpectrumTitles(s, true);
    if (m_contourRangeMax < m_contourRangeMin + 10) m_contourRangeMax = m_contourRangeMin + 10;
    int w = 0, h = 0;
    float lo = 0, hi = 0;
    const std::vector<COLORREF> image = ContourImage(w, h, std::max(m_plotW, 1), std::max(m_plotH, 1), lo, hi);
    s.StretchImage(image, w, h, 0, 0, m_plotW, m_plotH);
    // The data's range as whole numbers, starting from the first cell: the
    // truncation keeps the order, so the range of the truncated values is
    // that of the truncated extremes.  (A first cell that is not a number
    // starts both at 0.)
    const int first = TruncValue(m_doc.m_3DData[0][0]);
    m_contourDataMax = std::max(first, TruncValue(hi));
    m_contourDataMin = std::min(first, TruncValue(lo));
    UpdateColourScale();
}

// The titles of a spectrum's axes: X after the axis' end, Y above it (the
// map's other axis, or the intensity of a row).
void COrvexView::DrawSpectrumTitles(Surface& s, bool map) {
    const bool temperature = m_doc.m_bXIsTemp != 0;
    s.TextOut(m_plotW + 30, -10, temperature ? "温度 (K)" : "波长 (nm)");
    const std::string y = !map ? "强度 (计数)" : temperature ? "波长 (nm)" : "温度 (K)";
    const CTextSize t = s.TextExtent(y);
    s.TextOut(-t.cx / 2, m_plotH + 8 + t.cy, y);
}

void COrvexView::UpdateColourScale() {
    if (m_doc.m_b3D == 0) return;
    m_window.SetControlText(contourbar::kDataRange, Format("%d-%d", m_contourDataMin, m_contourDataMax));
    m_window.SetControlText(contourbar::kUpper, Format("%d", m_contourRangeMax));
    m_window.SetControlText(contourbar::kLower, Format("%d", m_contourRangeMin));
    const long long lo = m_contourRangeMin, hi = m_contourRangeMax;
    m_window.SetControlText(contourbar::kLabels[0], Format("%lld", lo));
    m_window.SetControlText(contourbar::kLabels[1], Format("%lld", (3 * lo + hi) / 4));
    m_window.SetControlText(contourbar::kLabels[2], Format("%lld", (hi + lo) / 2));
    m_window.SetControlText(contourbar::kLabels[3], Format("%lld", (3 * hi + lo) / 4));
    m_window.SetControlText(contourbar::kLabels[4], Format("%lld", hi));
}

// A limit box that does not hold a whole number keeps its limit.
void COrvexView::OnApplyContourLimits() {
    if (m_doc.m_b3D == 0) return;
    auto read = [this](int id, int& value) {
        const std::string text = m_window.ControlText(id);
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (end != text.c_str() && v >= -2000000000L && v <= 2000000000L) value = static_cast<int>(v);
    };
    read(contourbar::kUpper, m_contourRangeMax);
    read(contourbar::kLower, m_contourRangeMin);
    m_doc.GetUi().RedrawAllViews();
}

void COrvexView::OnFullContourRange() {
    m_contourRangeMax = m_contourDataMax;
    m_contourRangeMin = m_contourDataMin;
    m_doc.GetUi().RedrawAllViews();
}

}  // namespace orvex
