// The heating curve over the data, its straight-line fit, and accepting the
// fitted temperatures.
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/COrvexDoc.h"
#include "view/COrvexView.h"

namespace orvex {

namespace {

const char kNoTemperatureAxis[] = "\r\n无法在该模式下显示升温曲线。请将X轴切换为温度后再试。";

// The temperatures of the current data, or nothing in 3D with wavelengths
// on the X axis.
struct CTemperatures {
    // Points into the document's own axis array, so a write through it changes the data; null
    // tells callers there is no temperature axis to use.
    float* t = nullptr;
    // Both ends of the region are inclusive point indexes, as the loops over it expect.
    int n = 0, start = 0, end = 0;
};

CTemperatures TemperatureSource(COrvexDoc& d) {
    if (d.m_b3D == 0) return {d.m_x, d.Points(), d.m_2DStartPoint, d.m_2DEndPoint};
    if (d.m_bXIsTemp != 0) return {d.m_3DXAxis, d.Cols3D(), d.m_3DRegionStart, d.m_3DRegionEnd};
    return {};
}

// The fitted line through the region; the region is kept inside the axis.
bool FitRegion(const CTemperatures& src, int capacity, float& intercept, float& slope, int& start, int& end) {
    // The ends are held within the array's capacity rather than the point count, so reading the
    // region cannot leave the storage. A region still reversed after that, such as 5 to 3, gives
    // no line and leaves the outputs for the caller to ignore.
    start = std::clamp(src.start, 0, capacity - 1);
    end = std::clamp(src.end, 0, capacity - 1);
    if (end < start) return false;
    const int n = end - start + 1;
    std::vector<float> xs(static_cast<std::size_t>(n));
    // The abscissa is the point's index in the whole axis, so the slope is in temperature per
    // point and the line can be evaluated at any index without an offset.
    for (int i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = static_cast<float>(start + i);
    COrvexView::FitLine(n, xs.data(), src.t + start, intercept, slope);
    return true;
}

}  // namespace

// A single point (or points all at one abscissa) defines no slope: the line
// is then the level of their mean temperature.
void COrvexView::FitLine(int n, const float* xs, const float* ys, float& intercept, float& slope) {
    // Closed-form least squares from running sums. Temperatures 300, 310, 320 at 0, 1, 2 give sx
    // 3, sy 930, sxx 5, sxy 950 and d 6, hence intercept 300 and slope 10.
    float sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        sx += xs[i];
        sy += ys[i];
        sxx += xs[i] * xs[i];
        sxy += xs[i] * ys[i];
    }
    const float d = n * sxx - sx * sx;
    // Tested before d, which is also 0 for no points: the mean would then divide by zero.
    if (n <= 0) {
        intercept = slope = 0;
    } else if (d == 0) {
        slope = 0;
        intercept = sy / n;
    } else {
        intercept = (sy * sxx - sx * sxy) / d;
        slope = (n * sxy - sx * sy) / d;
    }
}

void COrvexView::DrawHeatingCurve(Surface& s, bool, int plotW, int plotH, bool fit) {
    const CPen remembered = s.CurrentPen();
    s.SelectPen(m_doc.m_penRed);
    const CTemperatures src = TemperatureSource(m_doc);
    if (src.t == nullptr) {
        m_doc.m_strInfo += kNoTemperatureAxis;
        m_doc.RefreshInfoPane(0);
        s.SelectPen(remembered);
        return;
    }
    const int N = src.n;
    auto X = [&](double g) { return static_cast<int>(plotW * (g / N)); };
    // The scale runs from 100 at the axis to 800 at the top: with plotH 700, a temperature of 450
    // lands at 350. NaN and huge values fail the range test and become -1, because converting them
    // to int is undefined; inside() then drops such points.
    auto Y = [&](double t) {
        const double v = plotH * (t - 100) / 700;
        return v > -1e9 && v < 1e9 ? static_cast<int>(v) : -1;
    };
    auto inside = [&](int y) { return y >= 0 && y <= plotH; };
    if (fit) {
        s.SelectPen(CPen{1, RGB(100, 255, 0)});
        float intercept = 0, slope = 0;
        int start = 0, end = 0;
        const int capacity = m_doc.m_b3D != 0 ? kMaxCols : kMaxPoints;
        // N is checked first because X divides by it.
        if (N > 0 && FitRegion(src, capacity, intercept, slope, start, end)) {
            s.MoveTo(X(start), Y(start * slope + intercept));
            s.LineTo(X(end), Y(end * slope + intercept));
        }
        // With the fit shown, the data are separate five-pixel crosses, so the line stays visible
        // among them.
        for (int g = 0; g < N; ++g) {
            const int x = X(g), y = Y(src.t[g]);
            if (!inside(y)) continue;
            const COLORREF red = RGB(255, 0, 0);
            s.SetPixel(x, y, red);
            s.SetPixel(x - 1, y, red);
            s.SetPixel(x + 1, y, red);
            s.SetPixel(x, y - 1, red);
            s.SetPixel(x, y + 1, red);
        }
    } else {
        // The curve starts at its first point inside the temperature scale.
        bool started = false;
        for (int g = 0; g < N; ++g) {
            const int x = X(g), y = Y(src.t[g]);
            // A point off the scale is skipped without breaking the curve: the next one inside is
            // joined straight to the last one drawn.
            if (!inside(y)) continue;
            if (!started)
                s.MoveTo(x, y);
            else
                s.LineTo(x, y);
            started = true;
        }
    }
    s.SelectPen(remembered);
}

void COrvexView::OnShowHeatCurve() {
    m_doc.m_bShowHeatCurve = m_doc.m_bShowHeatCurve != 0 ? 0 : 1;
    m_doc.GetUi().RedrawAllViews();
}

void COrvexView::OnAcceptFittedTemperature() {
    if (m_doc.m_bTempFit != 0) {
        const CTemperatures src = TemperatureSource(m_doc);
        if (src.t == nullptr) {
            m_doc.m_strInfo += kNoTemperatureAxis;
            m_doc.RefreshInfoPane(0);
        } else {
            float intercept = 0, slope = 0;
            int start = 0, end = 0;
            const int capacity = m_doc.m_b3D != 0 ? kMaxCols : kMaxPoints;
            // The same region and fit as in DrawHeatingCurve, so the accepted values are those of
            // the line on screen.
            if (FitRegion(src, capacity, intercept, slope, start, end)) {
                // Must come before the loop below, which overwrites the axis in place and would
                // leave the old temperatures unrecoverable.
                m_doc.TakeUndoSnapshot(32912,
                                       m_doc.m_b3D != 0 ? CUndoScope{{UndoPart::SpectrumHead}} : m_doc.CurveScope());
                for (int g = start; g <= end; ++g) src.t[g] = g * slope + intercept;
                if (m_doc.m_b3D != 0) m_doc.MarkSpectrumChanged();
                m_doc.UpdateChangedRanges();
            }
        }
    }
    m_doc.GetUi().RedrawAllViews();
}

}  // namespace orvex
