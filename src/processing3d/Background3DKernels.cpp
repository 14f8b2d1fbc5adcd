/*
 * Takes background levels, or a whole background, off a spectrum in place. The whole-matrix forms
 * divide the work with ForBlocks and hand the blocks to forms that work on a range, which a caller
 * with its own blocks can use directly. A row's level is found and subtracted in one visit,
 * whereas column levels need two passes: ColumnLevels over the unchanged rows, then
 * SubtractColumnLevels. Subtracting a level stops at 0, but subtracting a background cell by cell
 * may leave negative values.
 */
#include "processing3d/Background3DKernels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/DocLimits.h"
#include "platform/VectorClones.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

constexpr std::size_t kZeroPiece = 1024;  // one page of floats

ORVEX_VECTOR_CLONES void SubtractLevel(float* row, int n, float level) {
    for (int c = 0; c < n; ++c) {
        const float v = row[c] - level;
        // A NaN fails the comparison and stays NaN instead of becoming 0.
        row[c] = v < 0 ? 0.0f : v;
    }
}

// Asks for one address in every 64 bytes, the usual cache line; these are hints and change no
// value.
void Prefetch(const float* start, std::size_t bytes) {
    const char* p = reinterpret_cast<const char*>(start);
    for (std::size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(p + offset);
}

// The row and the levels must not overlap: __restrict lets the compiler assume it and work on
// several cells at once.
void SubtractLevels(float* __restrict row, const float* __restrict level, int n) {
    for (int c = 0; c < n; ++c) {
        const float v = row[c] - level[c];
        row[c] = v < 0 ? 0.0f : v;
    }
}

}  // namespace

void RemoveRowLevels(const CMatrixRef& m, int first, int last) {
    ForBlocks(m.rows, 256, [&](int begin, int end) { RemoveRowLevels(m, first, last, begin, end); });
}

// The next row is asked of memory while this one is worked on (a row's
// trimmed mean takes about as long as reading it from memory).
void RemoveRowLevels(const CMatrixRef& m, int first, int last, int rowBegin, int rowEnd) {
    const int n = last - first + 1;
    for (int r = rowBegin; r < rowEnd; ++r) {
        float* row = m.Row(r);
        if (r + 1 < rowEnd) Prefetch(m.Row(r + 1), sizeof(float) * static_cast<std::size_t>(m.cols));
        // The mean is an argument, so it is complete before the first cell of the row changes.
        SubtractLevel(row, m.cols, TrimmedMean(row + first, n));
    }
}

void RemoveColumnLevels(const CMatrixRef& m, int first, int last) {
    float level[kMaxCols];
    // All levels must be known before any row is corrected, as the rows measured may be among
    // those corrected.
    ColumnLevels(m, first, last, level);
    ForBlocks(m.rows, 256, [m, &level](int begin, int end) { SubtractColumnLevels(m, level, begin, end); });
}

// A column's level depends on that column alone, so every level can be
// found first and the rows then corrected in order.
// The columns are gathered sixteen at a time (one cache line of each row
// for all sixteen, not one a column).
void ColumnLevels(const CMatrixRef& m, int first, int last, float* level) {
    constexpr int kGroup = 16;
    const int n = last - first + 1;
    ForBlocks(m.cols, 64, [&](int begin, int end) {
        // Each block has its own buffer, in which gathered column k fills the n places from k * n.
        // With n = 10, row first + 2 of column c0 + 3 goes to place 32, so TrimmedMean gets each
        // column as one unbroken run.
        std::vector<float> s(static_cast<std::size_t>(kGroup) * static_cast<std::size_t>(n));
        for (int c0 = begin; c0 < end; c0 += kGroup) {
            // The last group of a block may be narrower: columns 0 to 19 make one group of 16 and
            // one of 4.
            const int width = std::min(kGroup, end - c0);
            for (int i = 0; i < n; ++i) {
                const float* row = m.Row(first + i) + c0;
                for (int k = 0; k < width; ++k)
                    s[static_cast<std::size_t>(k) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] = row[k];
            }
            for (int k = 0; k < width; ++k)
                level[c0 + k] = TrimmedMean(s.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(n), n);
        }
    });
}

void SubtractColumnLevels(const CMatrixRef& m, const float* level, int rowBegin, int rowEnd) {
    for (int r = rowBegin; r < rowEnd; ++r) SubtractLevels(m.Row(r), level, m.cols);
}

void SubtractFixedLevel(const CMatrixRef& m, float level) {
    ForBlocks(m.rows, 256, [m, level](int begin, int end) {
        for (int r = begin; r < end; ++r) SubtractFixedLevel(m.Row(r), m.cols, level);
    });
}

// Passing cols - 1 is what spares the last column; a row of one column is left unchanged.
void SubtractFixedLevel(float* row, int cols, float level) { SubtractLevel(row, cols - 1, level); }

void SubtractElementwise(float* values, const float* background, std::size_t n) {
    // Rounded up so that a part piece counts: 2,500 values make 3 pieces, and the min below ends
    // the third at 2,500 instead of 3,072.
    const int pieces = static_cast<int>((n + kZeroPiece - 1) / kZeroPiece);
    ForBlocks(pieces, 256, [=](int first, int end) {
        const std::size_t from = static_cast<std::size_t>(first) * kZeroPiece;
        SubtractElementwise(values, background, from, std::min(n, static_cast<std::size_t>(end) * kZeroPiece));
    });
}

void SubtractElementwise(float* values, const float* background, std::size_t from, std::size_t to) {
    static const float zeros[kZeroPiece] = {};
    for (std::size_t start = from; start < to; start += kZeroPiece) {
        const std::size_t len = std::min(kZeroPiece, to - start);
        const float* b = background + start;
        // The bytes are compared, not the values, so a piece with a single -0 in it is subtracted
        // in full.
        if (std::memcmp(b, zeros, len * sizeof(float)) == 0) continue;
        float* v = values + start;
        for (std::size_t i = 0; i < len; ++i) v[i] -= b[i];
    }
}

}  // namespace orvex
