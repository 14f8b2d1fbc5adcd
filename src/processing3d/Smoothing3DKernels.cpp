#include "processing3d/Smoothing3DKernels.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/DocLimits.h"
#include "processing2d/SmoothingKernels.h"
#include "platform/Workers.h"

namespace orvex {

// Rows, and bands of columns, are independent of each other: the work is
// spread over the cores.
void SmoothRows(const CMatrixRef& m, float negative) {
    if (m.cols < 5) return;
    ForBlocks(m.rows, 256, [&](int first, int end) {
        float s[kMaxCols];
        for (int r = first; r < end; ++r) {
            float* row = m.Row(r);
            std::copy(row, row + m.cols, s);
            for (int c = 2; c <= m.cols - 3; ++c) {
                const float v = SavitzkyGolay5(s[c - 2], s[c - 1], s[c], s[c + 1], s[c + 2]);
                row[c] = v < 0 ? negative : v;
            }
        }
    });
}

void SmoothColumns(const CMatrixRef& m, float negative) {
    if (m.rows < 5) return;
    ForBlocks(m.cols, 64, [&](int first, int end) {
        // The unsmoothed values of the two rows above the one being smoothed.
        float a[kMaxCols], b[kMaxCols];
        float* older = a;
        float* old = b;
        std::copy(m.Row(0) + first, m.Row(0) + end, older + first);
        std::copy(m.Row(1) + first, m.Row(1) + end, old + first);
        for (int r = 2; r <= m.rows - 3; ++r) {
            float* row = m.Row(r);
            const float* next = m.Row(r + 1);
            const float* next2 = m.Row(r + 2);
            for (int c = first; c < end; ++c) {
                const float here = row[c];
                const float v = SavitzkyGolay5(older[c], old[c], here, next[c], next2[c]);
                older[c] = here;  // row r - 2 is no longer needed
                row[c] = v < 0 ? negative : v;
            }
            std::swap(older, old);
        }
    });
}

void RemoveRowSpikes(const CMatrixRef& m, float k) {
    for (int r = 0; r < m.rows; ++r) RemoveSpikes(m.Row(r), 0, m.cols - 1, k);
}

void RemoveColumnSpikes(const CMatrixRef& m, float k) {
    for (int j = 1; j <= m.rows - 3; ++j) {
        const float* before = m.Row(j - 1);
        float* row = m.Row(j);
        const float* after = m.Row(j + 1);
        for (int c = 0; c < m.cols; ++c) {
            const float d = std::fabs(after[c] - before[c]);
            if (d > 0 && k * d < row[c] - before[c]) row[c] = (before[c] + after[c]) / 2.0f;
        }
    }
}

}  // namespace orvex
