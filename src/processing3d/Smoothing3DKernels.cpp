#include "processing3d/Smoothing3DKernels.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "document/DocLimits.h"
#include "processing2d/SmoothingKernels.h"
#include "platform/VectorClones.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

// One row's smoothed values from its unsmoothed copy (separate arrays, so
// that the loop runs in vectors).
ORVEX_VECTOR_CLONES void SmoothRow(float* __restrict row, const float* __restrict s, int cols, float negative) {
    for (int c = 2; c <= cols - 3; ++c) {
        const float v = SavitzkyGolay5(s[c - 2], s[c - 1], s[c], s[c + 1], s[c + 2]);
        row[c] = v < 0 ? negative : v;
    }
}

// One row of a band of columns [first, end) smoothed from the unsmoothed
// rows above (older, old) and the rows below; the row's unsmoothed values
// replace the oldest.
ORVEX_VECTOR_CLONES void SmoothBandRow(float* __restrict row, float* __restrict older, const float* __restrict old,
                                       const float* __restrict next, const float* __restrict next2, int first, int end,
                                       float negative) {
    for (int c = first; c < end; ++c) {
        const float here = row[c];
        const float v = SavitzkyGolay5(older[c], old[c], here, next[c], next2[c]);
        older[c] = here;  // row r - 2 is no longer needed
        row[c] = v < 0 ? negative : v;
    }
}

// Spikes of one row against the rows before and after, columns [first, end).
ORVEX_VECTOR_CLONES void RemoveSpikesBetween(const float* __restrict before, float* __restrict row,
                                             const float* __restrict after, int first, int end, float k) {
    for (int c = first; c < end; ++c) {
        const float mended = SpikeMend(before[c], after[c]);
        row[c] = IsSpike(before[c], row[c], after[c], k) ? mended : row[c];
    }
}

}  // namespace

// Rows, and bands of columns, are independent of each other: the work is
// spread over the cores.  Passes after the first are made while the data
// are in the cache: each row goes through all of them at once.
void SmoothRows(const CMatrixRef& m, float negative, int passes) {
    ForBlocks(m.rows, 256, [m, negative, passes](int first, int end) { SmoothRows(m, negative, passes, first, end); });
}

void SmoothRows(const CMatrixRef& m, float negative, int passes, int rowBegin, int rowEnd) {
    if (m.cols < 5) return;
    float s[kMaxCols];
    for (int r = rowBegin; r < rowEnd; ++r) {
        float* row = m.Row(r);
        for (int p = 0; p < passes; ++p) {
            std::copy(row, row + m.cols, s);
            SmoothRow(row, s, m.cols, negative);
        }
    }
}

// Down each band of columns the passes follow one another two rows apart:
// pass p smooths row q once pass p - 1 has smoothed rows up to q + 2, from
// the values pass p - 1 left (those above q kept in pass p's own two rows,
// as one pass keeps the unsmoothed values).  Every value is computed from
// the same values as in separate passes over the whole matrix.
void SmoothColumns(const CMatrixRef& m, float negative, int passes) { SmoothColumns(m, negative, passes, {}); }

void SmoothColumns(const CMatrixRef& m, float negative, int passes,
                   const std::function<void(int row, int first, int end)>& before) {
    if (m.rows < 5 || passes < 1) {
        if (before)
            for (int r = 0; r < m.rows; ++r) before(r, 0, m.cols);
        return;
    }
    ForBlocks(m.cols, 64, [m, negative, passes, &before](int first, int end) {
        if (before)  // the rows that keep their values
            for (int r : {0, 1, m.rows - 2, m.rows - 1}) before(r, first, end);
        // Per pass, its input's values of the two rows above the one it
        // smooths next.
        std::vector<float> rows(static_cast<std::size_t>(passes) * 2 * kMaxCols);
        std::vector<float*> older(static_cast<std::size_t>(passes)), old(static_cast<std::size_t>(passes));
        for (int p = 0; p < passes; ++p) {
            older[static_cast<std::size_t>(p)] = rows.data() + static_cast<std::size_t>(2 * p) * kMaxCols;
            old[static_cast<std::size_t>(p)] = older[static_cast<std::size_t>(p)] + kMaxCols;
            // Rows 0 and 1 keep their values in every pass.
            std::copy(m.Row(0) + first, m.Row(0) + end, older[static_cast<std::size_t>(p)] + first);
            std::copy(m.Row(1) + first, m.Row(1) + end, old[static_cast<std::size_t>(p)] + first);
        }
        const int last = m.rows - 3;
        for (int t = 2; t <= last + 2 * (passes - 1); ++t)
            for (int p = 0; p < passes; ++p) {
                const int q = t - 2 * p;
                if (q < 2 || q > last) continue;
                const auto i = static_cast<std::size_t>(p);
                if (p == 0 && before) before(q, first, end);
                SmoothBandRow(m.Row(q), older[i], old[i], m.Row(q + 1), m.Row(q + 2), first, end, negative);
                std::swap(older[i], old[i]);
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
        for (int j = 1; j <= m.rows - 3; ++j) RemoveSpikesBetween(m.Row(j - 1), m.Row(j), m.Row(j + 1), first, end, k);
    });
}

}  // namespace orvex
