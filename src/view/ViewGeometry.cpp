// Plot geometry, the 2D axis limits, tick marks and labels, and the mapping
// of data values onto the plot.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/COrvexDoc.h"
#include "platform/Format.h"
#include "view/AxisTicks.h"
#include "view/COrvexView.h"

namespace orvex {

CPlotGeometry ComputePlotGeometry(int w, int h) { return {(2 * w) / 3, h - 120, w / 6, h - 80}; }

COrvexView::COrvexView(COrvexDoc& doc, ViewWindow& window) : m_doc(doc), m_window(window) {}

bool COrvexView::ResidualStripShown() const {
    return m_doc.m_b3D == 0 && m_doc.m_bShowResiduals != 0 && m_doc.m_fitpeaknum > 0 && m_doc.m_bShowHeatCurve == 0;
}

CPlotGeometry COrvexView::PrepareGeometry(Surface& s, bool withWidth) {
    const CTextSize size = m_window.WindowSize();
    CPlotGeometry g = ComputePlotGeometry(size.cx, size.cy);
    // The residual strip takes the bottom of the plot, below the glow
    // curve's own axis and labels.
    if (ResidualStripShown()) {
        const int taken = ResidualStripHeight(g.plotH) + kResidualStripGap;
        g.plotH -= taken;
        g.oy -= taken;
    }
    m_plotH = g.plotH;
    if (withWidth) m_plotW = g.plotW;
    g.plotW = m_plotW;
    s.SetOrigin(g.ox, g.oy);
    return g;
}

namespace {

// Logarithmic limits in decade exponents.  A lower limit of 0 (or any
// magnitude below 1) starts the axis at 10^0, and the axis spans at least one
// decade, so that the label loop always ends and the mapping stays finite.
void LogLimits(int vmin, int vmax, float& lo, float& hi, int& divisions) {
    const double a = std::max(std::fabs(static_cast<double>(vmin)), 1.0);
    const double b = std::max(std::fabs(static_cast<double>(vmax)), 1.0);
    lo = static_cast<float>(std::log10(a));
    hi = static_cast<float>(std::log10(b) + 1);
    if (hi < lo + 1) hi = lo + 1;
    divisions = std::max(1, static_cast<int>(hi - lo));
}

// The linear limits: the range rounded to tens toward zero, the upper one
// then raised by ten.  Worked in 64 bits, so that no range overflows.
float TensBelow(int v) {
    const std::int64_t tens = static_cast<std::int64_t>(v) / 10;
    return static_cast<float>(tens * 10);
}
float TensAbove(int v) {
    const std::int64_t tens = static_cast<std::int64_t>(v) / 10;
    return static_cast<float>((tens + 1) * 10);
}

}  // namespace

void COrvexView::ComputeXLimits() {
    if (m_doc.m_bXAsChannel != 0) {
        m_xMin = 0;
        m_xMax = static_cast<float>(m_doc.m_points);
    } else if (m_doc.m_bLogX != 0) {
        LogLimits(m_doc.m_2DViewXMin, m_doc.m_2DViewXMax, m_xMin, m_xMax, m_xDivisions);
    } else {
        m_xMax = TensAbove(m_doc.m_2DViewXMax);
        m_xMin = TensBelow(m_doc.m_2DViewXMin);
    }
}

void COrvexView::ComputeYLimits() {
    if (m_doc.m_bKeyFlag != 0) return;
    if (m_doc.m_bLogY != 0) {
        LogLimits(m_doc.m_2DViewYMin, m_doc.m_2DViewYMax, m_yMin, m_yMax, m_yDivisions);
    } else {
        m_yMax = TensAbove(m_doc.m_2DViewYMax);
        m_yMin = TensBelow(m_doc.m_2DViewYMin);
    }
}

void COrvexView::XLabel(Surface& s, int x, const std::string& text) {
    const CTextSize t = s.TextExtent(text);
    s.TextOut(x - t.cx / 2, -10, text);
}

void COrvexView::YLabel(Surface& s, int y, const std::string& text) {
    const CTextSize t = s.TextExtent(text);
    s.TextOut(-15 - t.cx, y + t.cy / 2, text);
}

// Ticks and labels at round values of the axis limits (1-2-5 steps, or
// the decades of a logarithmic axis), and the axes' titles: the X title
// right of the axis' end, the Y title above the axis.
void COrvexView::Draw2DLabels(Surface& s) {
    ComputeXLimits();
    const bool logX = LogX(), logY = LogY();
    const CAxisTicks xt = logX ? DecadeTicks(m_xMin, m_xMax) : LinearTicks(m_xMin, m_xMax, 10);
    for (std::size_t i = 0; i < xt.values.size(); ++i) {
        const double v = xt.values[i];
        const int x = logX ? static_cast<int>((v - m_xMin) * m_plotW / (m_xMax - m_xMin)) : MapX(v);
        s.MoveTo(x, -1);
        s.LineTo(x, -9);
        XLabel(s, x, xt.labels[i]);
    }
    ComputeYLimits();
    const CAxisTicks yt = logY ? DecadeTicks(m_yMin, m_yMax) : LinearTicks(m_yMin, m_yMax, 10);
    for (std::size_t i = 0; i < yt.values.size(); ++i) {
        const double v = yt.values[i];
        const int y = logY ? static_cast<int>((v - m_yMin) * m_plotH / (m_yMax - m_yMin)) : MapY(v);
        s.MoveTo(-1, y);
        s.LineTo(-9, y);
        YLabel(s, y, yt.labels[i]);
    }
    // The X title after the half of the last label that passes the axis.
    const std::string xTitle = m_doc.m_bXAsChannel != 0 ? "道数" : "温度 (K)";
    const int pastEnd = xt.labels.empty() ? 0 : s.TextExtent(xt.labels.back()).cx / 2;
    s.TextOut(m_plotW + pastEnd + 12, -10, xTitle);
    const CTextSize t = s.TextExtent("强度 (计数)");
    s.TextOut(-t.cx / 2, m_plotH + 8 + t.cy, "强度 (计数)");
}

bool COrvexView::LogX() const { return m_doc.m_bLogX != 0; }
bool COrvexView::LogY() const { return m_doc.m_bLogY != 0; }

}  // namespace orvex
