// Integer display ranges of the spectrum and of every stored curve, cached so
// that drawing never scans the data.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "document/COrvexDoc.h"
#include "platform/VectorClones.h"
#include "platform/VectorState.h"
#include "platform/Workers.h"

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
// only by a strictly smaller (larger) one.  The scans run in independent
// lanes (vectors of the compiler's own vector extension, built for the
// wider vector units too), all starting from the first element; the
// result is that of one sequential scan.
using F16 = float __attribute__((vector_size(64)));

inline float Lower(float v, float m) { return v < m ? v : m; }
inline float Higher(float v, float m) { return v > m ? v : m; }

ORVEX_VECTOR_CLONES void ScanRange(const float* v, int n, float& outMin, float& outMax) {
    const F16 first = F16{} + v[0];
    F16 mn0 = first, mn1 = first, mx0 = first, mx1 = first;
    int i = 1;
    for (; i + 32 <= n; i += 32) {
        F16 a, b;
        std::memcpy(&a, v + i, sizeof a);
        std::memcpy(&b, v + i + 16, sizeof b);
        mn0 = a < mn0 ? a : mn0;
        mn1 = b < mn1 ? b : mn1;
        mx0 = a > mx0 ? a : mx0;
        mx1 = b > mx1 ? b : mx1;
    }
    float mn = v[0], mx = v[0];
    for (int l = 0; l < 16; ++l) {
        mn = Lower(Lower(mn1[l], mn0[l]), mn);
        mx = Higher(Higher(mx1[l], mx0[l]), mx);
    }
    for (; i < n; ++i) {
        mn = Lower(v[i], mn);
        mx = Higher(v[i], mx);
    }
    outMin = mn;
    outMax = mx;
}

// Column ranges: each column's running values take the row's value where it
// is smaller (larger).
ORVEX_VECTOR_CLONES void UpdateColumnRanges(const float* row, float* lo, float* hi, int cols) {
    int c = 0;
    for (; c + 16 <= cols; c += 16) {
        F16 v, l, h;
        std::memcpy(&v, row + c, sizeof v);
        std::memcpy(&l, lo + c, sizeof l);
        std::memcpy(&h, hi + c, sizeof h);
        l = v < l ? v : l;
        h = v > h ? v : h;
        std::memcpy(lo + c, &l, sizeof l);
        std::memcpy(hi + c, &h, sizeof h);
    }
    for (; c < cols; ++c) {
        lo[c] = Lower(row[c], lo[c]);
        hi[c] = Higher(row[c], hi[c]);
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
    ClearUpperVectorState();
    UpdateSpectrumRanges();
    UpdateStoredCurveRanges();
}

void COrvexDoc::UpdateStoredCurveRanges() {
    ClearUpperVectorState();
    const int files = StoredCurves();
    for (int j = 0; j < files; ++j) UpdateCurveRanges(j);
    CopyViewRanges();
}

void COrvexDoc::UpdateChangedRanges() {
    ClearUpperVectorState();
    if (m_b3DRangesStale) UpdateSpectrumRanges();
    if (CurrentSlot() < m_2DFiles) UpdateCurveRanges(CurrentSlot());
    CopyViewRanges();
}

void COrvexDoc::UpdateSpectrumRanges() { ScanSpectrumBlocks(nullptr); }

void COrvexDoc::ChangeSpectrumRows(const std::function<void(int, int)>& change) { ScanSpectrumBlocks(&change); }

void COrvexDoc::ScanSpectrumBlocks(const std::function<void(int, int)>* change) {
    // Blocks of rows go to the cores (see ScanSpectrumRows), each scanned in
    // pieces of a few rows; their column ranges are folded in block order.
    constexpr int kPieceRows = 16;  // 128 KiB of a full-width spectrum
    const int rows = Rows3D(), cols = Cols3D();
    const int workers = std::clamp(rows / 256, 1, CoreCount());
    std::vector<CSpectrumScan> scans(static_cast<std::size_t>(workers));
    RunOnThreads(workers, [&](int b) {
        const int end = rows * (b + 1) / workers;
        CSpectrumScan& scan = scans[static_cast<std::size_t>(b)];
        // At least one piece, empty where the block is: the scan's column
        // ranges start there.
        for (int first = rows * b / workers;;) {
            const int last = std::min(end, first + kPieceRows);
            if (change != nullptr) (*change)(first, last);
            ScanSpectrumRows(first, last, scan);
            first = last;
            if (first >= end) break;
        }
    });
    CSpectrumScan& all = scans[0];
    for (std::size_t b = 1; b < scans.size(); ++b) {
        for (std::size_t c = 0; c < static_cast<std::size_t>(cols); ++c) {
            all.lo[c] = Lower(scans[b].lo[c], all.lo[c]);
            all.hi[c] = Higher(scans[b].hi[c], all.hi[c]);
        }
    }
    FinishSpectrumRanges(all);
}

// One pass over the rows in memory order gives the row ranges and, in the
// same order of values per column as a column scan, the column ranges.  A
// scan from row 0 starts from its values, as the sequential scan does; one
// that starts further down starts from +inf and -inf (which a NaN never
// replaces and a number always does), so that folding the scans of blocks
// in order gives the sequential result.
void COrvexDoc::ScanSpectrumRows(int first, int end, CSpectrumScan& s) {
    const int cols = Cols3D();
    if (s.lo.empty()) {
        if (first == 0) {
            s.lo.assign(m_3DData[0], m_3DData[0] + kMaxCols);
            s.hi = s.lo;
        } else {
            s.lo.assign(kMaxCols, std::numeric_limits<float>::infinity());
            s.hi.assign(kMaxCols, -std::numeric_limits<float>::infinity());
        }
    }
    for (int r = first; r < end; ++r) {
        const float* row = m_3DData[r];
        RangeOf(row, cols, m_3DArrA[r], m_3DArrB[r]);
        if (r > 0) UpdateColumnRanges(row, s.lo.data(), s.hi.data(), cols);
    }
}

void COrvexDoc::FinishSpectrumRanges(const CSpectrumScan& s) {
    const int rows = Rows3D(), cols = Cols3D();
    for (int c = 0; c < cols; ++c) {
        m_3DArrC[c] = TruncToInt(s.lo[static_cast<std::size_t>(c)]);
        m_3DArrD[c] = TruncToInt(s.hi[static_cast<std::size_t>(c)]);
    }
    UpdateIntensityRange(rows);
    RangeOf(m_3DXAxis, cols, m_3DRangeXMin, m_3DRangeXMax);
    RangeOf(m_3DYAxis, rows, m_3DRangeYMin, m_3DRangeYMax);
    m_b3DRangesStale = false;
}

void COrvexDoc::UpdateSpectrumCellRanges(int r, int c) {
    const int rows = Rows3D();
    const int cols = Cols3D();
    if (m_b3DRangesStale || r < 0 || r >= rows || c < 0 || c >= cols) {
        m_b3DRangesStale = true;  // the whole scan at the next update
        return;
    }
    RangeOf(m_3DData[r], cols, m_3DArrA[r], m_3DArrB[r]);
    float lo = m_3DData[0][c], hi = lo;
    for (int i = 1; i < rows; ++i) {
        lo = Lower(m_3DData[i][c], lo);
        hi = Higher(m_3DData[i][c], hi);
    }
    m_3DArrC[c] = TruncToInt(lo);
    m_3DArrD[c] = TruncToInt(hi);
    UpdateIntensityRange(rows);
}

// The intensity range from the row ranges; both scans start at row 0.
void COrvexDoc::UpdateIntensityRange(int rows) {
    m_3DRangeZMin = m_3DArrA[0];
    m_3DRangeZMax = m_3DArrB[0];
    for (int r = 1; r < rows; ++r) {
        m_3DRangeZMin = std::min(m_3DRangeZMin, m_3DArrA[r]);
        m_3DRangeZMax = std::max(m_3DRangeZMax, m_3DArrB[r]);
    }
}

void COrvexDoc::UpdateCurveRanges(int j) {
    if (j < 0 || j >= kMaxCurves) return;
    const int n = StoredPoints(j);
    RangeOf(m_2DX[j], n, m_2DXMin[j], m_2DXMax[j]);
    RangeOf(m_2DY[j], n, m_2DYMin[j], m_2DYMax[j]);
}

void COrvexDoc::CopyViewRanges() {
    const int s = CurrentSlot();
    m_2DViewXMin = m_2DXMin[s];
    m_2DViewXMax = m_2DXMax[s];
    m_2DViewYMin = m_2DYMin[s];
    m_2DViewYMax = m_2DYMax[s];
}

}  // namespace orvex
