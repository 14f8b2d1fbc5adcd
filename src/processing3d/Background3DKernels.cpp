#include "processing3d/Background3DKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "document/DocLimits.h"
#include "processing3d/Parallel.h"

namespace orvex {

namespace {

// Ascending, with NaN after every number, so that the order is strict and
// weak whatever a file holds.
bool Before(float a, float b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

// A key whose unsigned order is that order: the bits of a float with the
// sign flipped for positives and all bits flipped for negatives; every NaN
// gets the largest key.  -0 and +0 get different keys, which changes no
// sum.
std::uint32_t SortKey(float v) {
    if (std::isnan(v)) return 0xFFFFFFFFu;
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// Long stretches are sorted by their keys, a byte at a time from the lowest
// (a stable counting sort per byte): the same order as Before, in a few
// passes over the values instead of n log n comparisons.
void SortAscending(float* values, int n) {
    if (n < 128) {
        std::sort(values, values + n, Before);
        return;
    }
    std::uint32_t keys[kMaxRows], spare[kMaxRows];
    for (int i = 0; i < n; ++i) keys[i] = SortKey(values[i]);
    std::uint32_t* from = keys;
    std::uint32_t* to = spare;
    for (int shift = 0; shift < 32; shift += 8) {
        int count[257] = {};
        for (int i = 0; i < n; ++i) ++count[((from[i] >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (int i = 0; i < n; ++i) to[count[(from[i] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    // Back from keys to values (after four passes the keys are in `keys`);
    // a NaN comes back as a quiet NaN.
    for (int i = 0; i < n; ++i) {
        const std::uint32_t k = from[i];
        if (k == 0xFFFFFFFFu) {
            values[i] = std::numeric_limits<float>::quiet_NaN();
            continue;
        }
        const std::uint32_t bits = (k & 0x80000000u) != 0 ? k & 0x7FFFFFFFu : ~k;
        std::memcpy(&values[i], &bits, sizeof bits);
    }
}

void SubtractLevel(float* row, int n, float level) {
    for (int c = 0; c < n; ++c) {
        const float v = row[c] - level;
        row[c] = v < 0 ? 0.0f : v;
    }
}

}  // namespace

float TrimmedMean(float* values, int n) {
    SortAscending(values, n);
    const int lo = n / 6, hi = 5 * n / 6;
    float sum = 0;
    for (int i = lo; i < hi; ++i) sum += values[i];
    return sum / static_cast<float>(hi - lo);
}

void RemoveRowLevels(const CMatrixRef& m, int first, int last) {
    const int n = last - first + 1;
    ForBlocks(m.rows, 256, [&](int begin, int end) {
        float s[kMaxCols];
        for (int r = begin; r < end; ++r) {
            float* row = m.Row(r);
            std::copy(row + first, row + last + 1, s);
            SubtractLevel(row, m.cols, TrimmedMean(s, n));
        }
    });
}

void RemoveColumnLevels(const CMatrixRef& m, int first, int last) {
    const int n = last - first + 1;
    float level[kMaxCols];
    // A column's level depends on that column alone, so every level can be
    // found first and the rows then corrected in order.
    ForBlocks(m.cols, 64, [&](int begin, int end) {
        float s[kMaxRows];
        for (int c = begin; c < end; ++c) {
            for (int i = 0; i < n; ++i) s[i] = m.Row(first + i)[c];
            level[c] = TrimmedMean(s, n);
        }
    });
    for (int r = 0; r < m.rows; ++r) {
        float* row = m.Row(r);
        for (int c = 0; c < m.cols; ++c) {
            const float v = row[c] - level[c];
            row[c] = v < 0 ? 0.0f : v;
        }
    }
}

void SubtractFixedLevel(const CMatrixRef& m, float level) {
    for (int r = 0; r < m.rows; ++r) SubtractLevel(m.Row(r), m.cols - 1, level);
}

void SubtractElementwise(float* values, const float* background, std::size_t n) {
    constexpr std::size_t kPiece = 1024;  // one page of floats
    static const float zeros[kPiece] = {};
    for (std::size_t start = 0; start < n; start += kPiece) {
        const std::size_t len = std::min(kPiece, n - start);
        const float* b = background + start;
        if (std::memcmp(b, zeros, len * sizeof(float)) == 0) continue;
        float* v = values + start;
        for (std::size_t i = 0; i < len; ++i) v[i] -= b[i];
    }
}

}  // namespace orvex
