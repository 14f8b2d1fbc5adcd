#include "processing3d/Background3DKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "document/DocLimits.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

// A key whose unsigned order is the ascending order of the values, with
// NaN after every number: the bits of a float with the sign flipped for
// positives and all bits flipped for negatives; every NaN gets the largest
// key.  -0 and +0 get different keys, which changes no sum.
std::uint32_t SortKey(float v) {
    if (std::isnan(v)) return 0xFFFFFFFFu;
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// The value of a key; a NaN comes back as a quiet NaN.
float KeyValue(std::uint32_t k) {
    if (k == 0xFFFFFFFFu) return std::numeric_limits<float>::quiet_NaN();
    const std::uint32_t bits = (k & 0x80000000u) != 0 ? k & 0x7FFFFFFFu : ~k;
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void SubtractLevel(float* row, int n, float level) {
    for (int c = 0; c < n; ++c) {
        const float v = row[c] - level;
        row[c] = v < 0 ? 0.0f : v;
    }
}

void SubtractLevels(float* __restrict row, const float* __restrict level, int n) {
    for (int c = 0; c < n; ++c) {
        const float v = row[c] - level[c];
        row[c] = v < 0 ? 0.0f : v;
    }
}

double KeySum(const std::uint32_t* keys, int from, int to) {
    double sum = 0;
    for (int i = from; i < to; ++i) sum += static_cast<double>(KeyValue(keys[i]));
    return sum;
}

std::uint32_t MedianOf3(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The sum, in double, of the values at sorted positions [from, to) of
// keys[0, n), which it reorders; spare holds n more keys.  A pivot splits
// the keys into those below it (to the front of spare), those above (to its
// back) and those equal to it (only counted), without branches on the keys;
// a part that lies wholly inside [from, to) is summed as it is, one that
// straddles an end is split again, one outside is passed over.  Short parts,
// and a split that goes on too long (a pivot that keeps missing), are left
// to selection.
double RankSum(std::uint32_t* keys, std::uint32_t* spare, int n, int from, int to, int depth) {
    from = std::max(from, 0);
    to = std::min(to, n);
    if (from >= to) return 0;
    if (from == 0 && to == n) return KeySum(keys, 0, n);
    if (n <= 32 || depth > 48) {
        std::nth_element(keys, keys + from, keys + n);
        if (to < n) std::nth_element(keys + from + 1, keys + to, keys + n);
        return KeySum(keys, from, to);
    }
    const std::uint32_t pivot = MedianOf3(keys[0], keys[n / 2], keys[n - 1]);
    int below = 0, above = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t k = keys[i];
        spare[below] = k;
        below += k < pivot;
        spare[n - 1 - above] = k;
        above += k > pivot;
    }
    const int equalEnd = n - above;
    const int equal = std::min(to, equalEnd) - std::max(from, below);
    double sum = equal > 0 ? equal * static_cast<double>(KeyValue(pivot)) : 0.0;
    sum += RankSum(spare, keys, below, from, to, depth + 1);
    sum += RankSum(spare + equalEnd, keys + equalEnd, above, from - equalEnd, to - equalEnd, depth + 1);
    return sum;
}

}  // namespace

float TrimmedMean(const float* values, int n) {
    std::uint32_t keys[kMaxRows], spare[kMaxRows];
    for (int i = 0; i < n; ++i) keys[i] = SortKey(values[i]);
    const int lo = n / 6, hi = 5 * n / 6;
    return static_cast<float>(RankSum(keys, spare, n, lo, hi, 0) / (hi - lo));
}

void RemoveRowLevels(const CMatrixRef& m, int first, int last) {
    const int n = last - first + 1;
    ForBlocks(m.rows, 256, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            float* row = m.Row(r);
            SubtractLevel(row, m.cols, TrimmedMean(row + first, n));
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
    ForBlocks(m.rows, 256, [m, &level](int begin, int end) {
        for (int r = begin; r < end; ++r) SubtractLevels(m.Row(r), level, m.cols);
    });
}

void SubtractFixedLevel(const CMatrixRef& m, float level) {
    ForBlocks(m.rows, 256, [m, level](int begin, int end) {
        for (int r = begin; r < end; ++r) SubtractFixedLevel(m.Row(r), m.cols, level);
    });
}

void SubtractFixedLevel(float* row, int cols, float level) { SubtractLevel(row, cols - 1, level); }

void SubtractElementwise(float* values, const float* background, std::size_t n) {
    constexpr std::size_t kPiece = 1024;  // one page of floats
    const int pieces = static_cast<int>((n + kPiece - 1) / kPiece);
    ForBlocks(pieces, 256, [=](int first, int end) {
        static const float zeros[kPiece] = {};
        const std::size_t stop = std::min(n, static_cast<std::size_t>(end) * kPiece);
        for (std::size_t start = static_cast<std::size_t>(first) * kPiece; start < stop; start += kPiece) {
            const std::size_t len = std::min(kPiece, n - start);
            const float* b = background + start;
            if (std::memcmp(b, zeros, len * sizeof(float)) == 0) continue;
            float* v = values + start;
            for (std::size_t i = 0; i < len; ++i) v[i] -= b[i];
        }
    });
}

}  // namespace orvex
