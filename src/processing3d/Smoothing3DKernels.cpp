#include "processing3d/Smoothing3DKernels.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/DocLimits.h"
#include "processing2d/SmoothingKernels.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

// One row's smoothed values from its unsmoothed copy (separate arrays, so
// that the loop runs in vectors).
void SmoothRow(float* __restrict row, const float* __restrict s, int cols, float negative) {
    for (int c = 2; c <= cols - 3; ++c) {
        const float v = SavitzkyGolay5(s[c - 2], s[c - 1], s[c], s[c + 1], s[c + 2]);
        row[c] = v < 0 ? negative : v;
    }
}

// One row of a band of columns [first, end) smoothed from the unsmoothed
// rows above (older, old) and the rows below; the row's unsmoothed values
// replace the oldest.
void SmoothBandRow(float* __restrict row, float* __restrict older, const float* __restrict old,
                   const float* __restrict next, const float* __restrict next2, int first, int end, float negative) {
    for (int c = first; c < end; ++c) {
        const float here = row[c];
        const float v = SavitzkyGolay5(older[c], old[c], here, next[c], next2[c]);
        older[c] = here;  // row r - 2 is no longer needed
        row[c] = v < 0 ? negative : v;
    }
}

}  // namespace

// Rows, and bands of columns, are independent of each other: the work is
// spread over the cores.
void SmoothRows(const CMatrixRef& m, float negative) {
    if (m.cols < 5) return;
    ForBlocks(m.rows, 256, [m, negative](int first, int end) {
        float s[kMaxCols];
        for (int r = first; r < end; ++r) {
            float* row = m.Row(r);
            std::copy(row, row + m.cols, s);
            SmoothRow(row, s, m.cols, negative);
        }
    });
}

void SmoothColumns(const CMatrixRef& m, float negative) {
    if (m.rows < 5) return;
    ForBlocks(m.cols, 64, [m, negative](int first, int end) {
        // The unsmoothed values of the two rows above the one being smoothed.
        float a[kMaxCols], b[kMaxCols];
        float* older = a;
        float* old = b;
        std::copy(m.Row(0) + first, m.Row(0) + end, older + first);
        std::copy(m.Row(1) + first, m.Row(1) + end, old + first);
        for (int r = 2; r <= m.rows - 3; ++r) {
            SmoothBandRow(m.Row(r), older, old, m.Row(r + 1), m.Row(r + 2), first, end, negative);
            std::swap(older, old);
        }
    });
}

void RemoveRowSpikes(const CMatrixRef& m, float k) {
    ForBlocks(m.rows, 256, [m, k](int first, int end) {
        for (int r = first; r < end; ++r) RemoveSpikes(m.Row(r), 0, m.cols - 1, k);
    });
}

void RemoveColumnSpikes(const CMatrixRef& m, float k) {
    // Each column depends on its own rows above: bands of columns go to the
    // cores, each through the rows in order.
    ForBlocks(m.cols, 64, [m, k](int first, int end) {
        for (int j = 1; j <= m.rows - 3; ++j) {
            const float* before = m.Row(j - 1);
            float* row = m.Row(j);
            const float* after = m.Row(j + 1);
            for (int c = first; c < end; ++c) {
                const float d = std::fabs(after[c] - before[c]);
                if (d > 0 && k * d < row[c] - before[c]) row[c] = (before[c] + after[c]) / 2.0f;
            }
        }
    });
}

}  // namespace orvex
