// Integer display ranges of the spectrum and of every stored curve, cached so
// that drawing never scans the data.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "document/COrvexDoc.h"

namespace orvex {

namespace {

// Truncation toward zero, saturated so that no value is out of int range.
int TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

// Each scan starts from its first element and replaces the running value
// only by a strictly smaller (larger) one.  The scan runs in eight
// independent lanes, all starting from the first element, so the compiler
// can vectorise it; the result is the same as one sequential scan.
constexpr int kLanes = 8;

inline float Lower(float v, float m) { return v < m ? v : m; }
inline float Higher(float v, float m) { return v > m ? v : m; }

void ScanRange(const float* v, int n, float& outMin, float& outMax) {
    float mn[kLanes], mx[kLanes];
    for (int l = 0; l < kLanes; ++l) mn[l] = mx[l] = v[0];
    int i = 1;
    for (; i + kLanes <= n; i += kLanes) {
        for (int l = 0; l < kLanes; ++l) {
            mn[l] = Lower(v[i + l], mn[l]);
            mx[l] = Higher(v[i + l], mx[l]);
        }
    }
    for (; i < n; ++i) {
        mn[0] = Lower(v[i], mn[0]);
        mx[0] = Higher(v[i], mx[0]);
    }
    outMin = mn[0];
    outMax = mx[0];
    for (int l = 1; l < kLanes; ++l) {
        outMin = Lower(mn[l], outMin);
        outMax = Higher(mx[l], outMax);
    }
}

// Range of v[0..n-1]; an empty run takes its first element, as the scan
// starts from it.
void RangeOf(const float* v, int n, int& lo, int& hi) {
    float mn, mx;
    ScanRange(v, n, mn, mx);
    lo = TruncToInt(mn);
    hi = TruncToInt(mx);
}

}  // namespace

void COrvexDoc::UpdateRanges() {
    const int rows = std::clamp(m_3DRows, 0, kMaxRows);
    const int cols = std::clamp(m_3DCols, 0, kMaxCols);

    // Columns are scanned row by row (same order of values per column as a
    // column scan, but in memory order).
    {
        std::vector<float> cmin(m_3DData[0], m_3DData[0] + kMaxCols);
        std::vector<float> cmax(cmin);
        for (int r = 1; r < rows; ++r) {
            const float* row = m_3DData[r];
            float* lo = cmin.data();
            float* hi = cmax.data();
            for (int c = 0; c < cols; ++c) {
                lo[c] = Lower(row[c], lo[c]);
                hi[c] = Higher(row[c], hi[c]);
            }
        }
        for (int c = 0; c < cols; ++c) {
            m_3DArrC[c] = TruncToInt(cmin[c]);
            m_3DArrD[c] = TruncToInt(cmax[c]);
        }
    }
    for (int r = 0; r < rows; ++r) RangeOf(m_3DData[r], cols, m_3DArrA[r], m_3DArrB[r]);

    m_3DRangeZMin = m_3DArrA[0];
    m_3DRangeZMax = m_3DArrB[0];
    for (int r = 1; r < rows; ++r) {
        m_3DRangeZMin = std::min(m_3DRangeZMin, m_3DArrA[r]);
        m_3DRangeZMax = std::max(m_3DRangeZMax, m_3DArrB[r]);
    }
    RangeOf(m_3DXAxis, cols, m_3DRangeXMin, m_3DRangeXMax);
    RangeOf(m_3DYAxis, rows, m_3DRangeYMin, m_3DRangeYMax);

    const int files = std::clamp(m_2DFiles, 0, kMaxCurves);
    for (int j = 0; j < files; ++j) {
        const int n = std::clamp(m_2DPoints[j], 0, kMaxPoints);
        RangeOf(m_2DX[j], n, m_2DXMin[j], m_2DXMax[j]);
        RangeOf(m_2DY[j], n, m_2DYMin[j], m_2DYMax[j]);
    }

    const int s = CurrentSlot();
    m_2DViewXMin = m_2DXMin[s];
    m_2DViewXMax = m_2DXMax[s];
    m_2DViewYMin = m_2DYMin[s];
    m_2DViewYMax = m_2DYMax[s];
}

}  // namespace orvex
