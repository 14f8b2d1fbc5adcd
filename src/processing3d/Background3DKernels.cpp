#include "processing3d/Background3DKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/DocLimits.h"

namespace orvex {

namespace {

// Ascending, with NaN after every number, so that the order is strict and
// weak whatever a file holds.
bool Before(float a, float b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

void SubtractLevel(float* row, int n, float level) {
    for (int c = 0; c < n; ++c) {
        const float v = row[c] - level;
        row[c] = v < 0 ? 0.0f : v;
    }
}

}  // namespace

float TrimmedMean(float* values, int n) {
    std::sort(values, values + n, Before);
    const int lo = n / 6, hi = 5 * n / 6;
    float sum = 0;
    for (int i = lo; i < hi; ++i) sum += values[i];
    return sum / static_cast<float>(hi - lo);
}

void RemoveRowLevels(const CSpectrumRef& m, int first, int last) {
    const int n = last - first + 1;
    float s[kMaxCols];
    for (int r = 0; r < m.rows; ++r) {
        float* row = m.Row(r);
        std::copy(row + first, row + last + 1, s);
        SubtractLevel(row, m.cols, TrimmedMean(s, n));
    }
}

void RemoveColumnLevels(const CSpectrumRef& m, int first, int last) {
    const int n = last - first + 1;
    float s[kMaxRows];
    float level[kMaxCols];
    // A column's level depends on that column alone, so every level can be
    // found first and the rows then corrected in order.
    for (int c = 0; c < m.cols; ++c) {
        for (int i = 0; i < n; ++i) s[i] = m.Row(first + i)[c];
        level[c] = TrimmedMean(s, n);
    }
    for (int r = 0; r < m.rows; ++r) {
        float* row = m.Row(r);
        for (int c = 0; c < m.cols; ++c) {
            const float v = row[c] - level[c];
            row[c] = v < 0 ? 0.0f : v;
        }
    }
}

void SubtractFixedLevel(const CSpectrumRef& m, float level) {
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
