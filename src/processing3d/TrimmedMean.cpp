#include "processing3d/TrimmedMean.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "document/DocLimits.h"
#include "platform/VectorClones.h"

namespace orvex {

namespace {

// A key whose unsigned order is the ascending order of the values, with
// NaN after every number: the bits of a float with the sign flipped for
// positives and all bits flipped for negatives; every NaN gets the largest
// key.  -0 and +0 get different keys, which changes no sum.
std::uint32_t SortKey(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const std::uint32_t negative = static_cast<std::uint32_t>(static_cast<std::int32_t>(bits) >> 31);
    const std::uint32_t nan = 0u - static_cast<std::uint32_t>((bits & 0x7FFFFFFFu) > 0x7F800000u);
    return (bits ^ (negative | 0x80000000u)) | nan;
}

// The value of a key; a NaN comes back as a quiet NaN.
float KeyValue(std::uint32_t k) {
    if (k == 0xFFFFFFFFu) return std::numeric_limits<float>::quiet_NaN();
    const std::uint32_t bits = (k & 0x80000000u) != 0 ? k & 0x7FFFFFFFu : ~k;
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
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

double RankSumOfValues(const float* values, int n, int from, int to) {
    std::uint32_t keys[kMaxRows], spare[kMaxRows];
    for (int i = 0; i < n; ++i) keys[i] = SortKey(values[i]);
    return RankSum(keys, spare, n, from, to, 0);
}

// Long stretches go first through buckets: a map of the values onto 1,024
// buckets that keeps their order (a linear scale set by the range of a
// sample; values outside it in the end buckets, NaN in the last), counted,
// gives the two buckets that hold positions lo and hi - 1.  Every value in
// the buckets between is summed as it is; only the values of those two
// buckets are then selected, and a bucket of one value not even that.  The
// passes over the values run in vectors, in the same order of operations
// on every processor.
constexpr int kBuckets = 1024;
constexpr int kBucketMinimum = 256;  // shorter stretches: selection alone
constexpr int kTallies = 2;          // counts taken in turn, so that equal neighbours do not wait on each other

using Words = std::uint32_t __attribute__((vector_size(64)));  // sixteen lanes
using Ints = std::int32_t __attribute__((vector_size(64)));
using HalfFloats = float __attribute__((vector_size(32)));
using Doubles = double __attribute__((vector_size(64)));

ORVEX_VECTOR_CLONES void MapToBuckets(const float* values, int n, float origin, float scale, std::uint32_t* bucket) {
    constexpr float kLast = kBuckets - 1;
    for (int i = 0; i < n; ++i) {
        const float v = values[i];
        float t = (v - origin) * scale + 1.0f;  // NaN only where v is NaN
        t = t < kLast ? t : kLast;              // NaN too
        t = t > 0.0f ? t : 0.0f;
        bucket[i] = static_cast<std::uint32_t>(static_cast<int>(t));
    }
}

// What a pass over the buckets found: the sum of the values in the buckets
// between the two end buckets, and for each end bucket the and and the or
// of its values' bit patterns (equal where it holds one value only).
struct CBracket {
    double between = 0;
    std::uint32_t lowAnd = 0xFFFFFFFFu, lowOr = 0;
    std::uint32_t highAnd = 0xFFFFFFFFu, highOr = 0;
};

std::uint32_t Bits(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float FromBits(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// One pass: the sum of the values in buckets low < b < high, in sixteen
// lanes folded in a fixed order, and the bit patterns' and and or in
// buckets low and high.  The lanes' masks come from sign bits (buckets and
// their differences are small), which every vector unit shifts alike.
ORVEX_VECTOR_CLONES CBracket ScanBuckets(const float* values, const std::uint32_t* bucket, int n, int low, int high) {
    Doubles sum[2] = {};
    Ints lowAnd = ~Ints{}, lowOr = Ints{}, highAnd = ~Ints{}, highOr = Ints{};
    const Ints lowBucket = Ints{} + low, highBucket = Ints{} + high;
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        Ints b, k;
        std::memcpy(&b, bucket + j, sizeof b);
        std::memcpy(&k, values + j, sizeof k);
        const Ints between = ((lowBucket - b) & (b - highBucket)) >> 31;                        // both below zero
        const Ints inLow = ((b ^ lowBucket) - 1) >> 31, inHigh = ((b ^ highBucket) - 1) >> 31;  // zero
        const Ints kept = k & between;
        HalfFloats part[2];
        std::memcpy(part, &kept, sizeof part);
        sum[0] += __builtin_convertvector(part[0], Doubles);
        sum[1] += __builtin_convertvector(part[1], Doubles);
        lowAnd &= k | ~inLow;
        lowOr |= k & inLow;
        highAnd &= k | ~inHigh;
        highOr |= k & inHigh;
    }
    double lanes[8];
    for (int l = 0; l < 8; ++l) lanes[l] = sum[0][l] + sum[1][l];
    CBracket r;
    for (int l = 0; l < 16; ++l) {
        r.lowAnd &= static_cast<std::uint32_t>(lowAnd[l]);
        r.lowOr |= static_cast<std::uint32_t>(lowOr[l]);
        r.highAnd &= static_cast<std::uint32_t>(highAnd[l]);
        r.highOr |= static_cast<std::uint32_t>(highOr[l]);
    }
    for (; j < n; ++j) {
        const std::uint32_t k = Bits(values[j]);
        const int b = static_cast<int>(bucket[j]);
        if (b > low && b < high) lanes[0] += static_cast<double>(values[j]);
        if (b == low) r.lowAnd &= k, r.lowOr |= k;
        if (b == high) r.highAnd &= k, r.highOr |= k;
    }
    r.between = ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) + ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
    return r;
}

// The sum of positions [from, to) among the `m` keys of one bucket
// (reordered); `bitsAnd` and `bitsOr` as the scan found them.
double EndSum(std::uint32_t* keys, std::uint32_t* spare, int m, std::uint32_t bitsAnd, std::uint32_t bitsOr, int from,
              int to) {
    if (from >= to) return 0;
    if (bitsAnd == bitsOr) return static_cast<double>(FromBits(bitsAnd)) * (to - from);
    return RankSum(keys, spare, m, from, to, 0);
}

// Whether a lane has its top bit, the lanes folded by halves.
bool AnyTopBit(const Words& w) {
    using HalfWords = std::uint32_t __attribute__((vector_size(32)));
    using QuarterWords = std::uint32_t __attribute__((vector_size(16)));
    HalfWords half[2];
    std::memcpy(half, &w, sizeof half);
    const HalfWords h = half[0] | half[1];
    QuarterWords quarter[2];
    std::memcpy(quarter, &h, sizeof quarter);
    const QuarterWords q = quarter[0] | quarter[1];
    std::uint64_t words[2];
    std::memcpy(words, &q, sizeof words);
    return ((words[0] | words[1]) & 0x8000000080000000u) != 0;
}

// The keys of the values in buckets low and high (-1: not wanted), in one
// pass.  Few of them: sixteen buckets at a time are passed over where none
// is one of the two; many: every key is written and kept where it belongs.
ORVEX_VECTOR_CLONES void GatherEnds(const float* values, const std::uint32_t* bucket, int n, int low, int high,
                                    bool few, std::uint32_t* lowKeys, std::uint32_t* highKeys) {
    const std::uint32_t lowB = static_cast<std::uint32_t>(low), highB = static_cast<std::uint32_t>(high);
    int inLow = 0, inHigh = 0;
    if (!few) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t k = SortKey(values[i]);
            lowKeys[inLow] = k;
            inLow += bucket[i] == lowB;
            highKeys[inHigh] = k;
            inHigh += bucket[i] == highB;
        }
        return;
    }
    // A lane x is zero where (x - 1) & ~x has its top bit (buckets and
    // their differences stay below 2^31; a bucket not wanted is all ones).
    const Words lowBucket = Words{} + lowB, highBucket = Words{} + highB, one = Words{} + 1u;
    auto take = [&](int i) {
        if (bucket[i] == lowB) lowKeys[inLow++] = SortKey(values[i]);
        if (bucket[i] == highB) highKeys[inHigh++] = SortKey(values[i]);
    };
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        Words b;
        std::memcpy(&b, bucket + j, sizeof b);
        const Words x = b ^ lowBucket, y = b ^ highBucket;
        const Words hit = ((x - one) & ~x) | ((y - one) & ~y);
        if (!AnyTopBit(hit)) continue;
        for (int i = j; i < j + 16; ++i) take(i);
    }
    for (; j < n; ++j) take(j);
}

using Counts = std::uint16_t __attribute__((vector_size(32)));  // sixteen buckets
using HalfCounts = std::uint16_t __attribute__((vector_size(16)));

// The totals of the tallies, bucket by bucket and a block of sixteen at a
// time (no lane can overflow: there are at most 8,192 values).
void Totals(const std::uint16_t (&count)[kTallies][kBuckets], std::uint16_t* total, int* blockTotal) {
    for (int block = 0; block < kBuckets / 16; ++block) {
        Counts t{};
        for (int k = 0; k < kTallies; ++k) {
            Counts c;
            std::memcpy(&c, count[k] + 16 * block, sizeof c);
            t += c;
        }
        std::memcpy(total + 16 * block, &t, sizeof t);
        HalfCounts half[2];
        std::memcpy(half, &t, sizeof half);
        const HalfCounts h = half[0] + half[1];
        std::uint64_t w[2];
        std::memcpy(w, &h, sizeof w);
        std::uint64_t x = w[0] + w[1];
        x += x >> 32;
        x += x >> 16;
        blockTotal[block] = static_cast<int>(x & 0xFFFFu);
    }
}

// The range of a sample of 32 values without its lowest and its highest,
// so that one spike in the sample does not crowd the rest into a few
// buckets.  A NaN in the sample is passed over (at its start it leaves no
// range).
void SampleRange(const float* values, int n, float& origin, float& top) {
    float least[2] = {std::min(values[0], values[n / 32]), std::max(values[0], values[n / 32])};
    float most[2] = {least[1], least[0]};
    for (int s = 2; s < 32; ++s) {
        const float v = values[static_cast<std::size_t>(s) * static_cast<std::size_t>(n) / 32];
        if (v < least[1]) {
            least[1] = std::max(least[0], v);
            least[0] = std::min(least[0], v);
        }
        if (v > most[1]) {
            most[1] = std::min(most[0], v);
            most[0] = std::max(most[0], v);
        }
    }
    origin = least[1];
    top = most[1];
}

// The sum of positions [lo, hi) through the buckets; false where a sample
// gives no scale (its values all equal, or not all finite).
bool BucketedRankSum(const float* values, int n, int lo, int hi, double& sum) {
    float origin, top;
    SampleRange(values, n, origin, top);
    const float scale = (kBuckets - 2) / (top - origin);
    if (!(top > origin) || !std::isfinite(scale) || !(scale > 0)) return false;
    std::uint32_t bucket[kMaxRows];
    MapToBuckets(values, n, origin, scale, bucket);
    std::uint16_t count[kTallies][kBuckets] = {};
    int i = 0;
    for (; i + kTallies <= n; i += kTallies)
        for (int t = 0; t < kTallies; ++t) ++count[t][bucket[i + t]];
    for (; i < n; ++i) ++count[0][bucket[i]];
    // The buckets that hold positions lo and hi - 1: the totals of blocks
    // of 16 buckets first, then the buckets of the blocks that hold them.
    constexpr int kBlock = 16;
    std::uint16_t total[kBuckets];
    int blockTotal[kBuckets / kBlock];
    Totals(count, total, blockTotal);
    auto find = [&](int position, int& before) {  // the bucket; before: the values below it
        int block = 0;
        before = 0;
        while (before + blockTotal[block] <= position) before += blockTotal[block++];
        int b = block * kBlock;
        while (before + total[b] <= position) before += total[b++];
        return b;
    };
    int beforeLow = 0, beforeHigh = 0;
    const int low = find(lo, beforeLow), high = find(hi - 1, beforeHigh);
    const int inLow = total[low], inHigh = total[high];
    const CBracket r = ScanBuckets(values, bucket, n, low, high);
    sum = r.between;
    const bool lowWanted = r.lowAnd != r.lowOr, highWanted = low != high && r.highAnd != r.highOr;
    std::uint32_t lowKeys[kMaxRows], highKeys[kMaxRows], spare[kMaxRows];
    if (lowWanted || highWanted)
        GatherEnds(values, bucket, n, lowWanted ? low : -1, highWanted ? high : -1,
                   ((lowWanted ? inLow : 0) + (highWanted ? inHigh : 0)) * 16 < n, lowKeys, highKeys);
    if (low == high) {
        sum += EndSum(lowKeys, spare, inLow, r.lowAnd, r.lowOr, lo - beforeLow, hi - beforeLow);
    } else {
        sum += EndSum(lowKeys, spare, inLow, r.lowAnd, r.lowOr, lo - beforeLow, inLow);
        sum += EndSum(highKeys, spare, inHigh, r.highAnd, r.highOr, 0, hi - beforeHigh);
    }
    return true;
}

}  // namespace

float TrimmedMean(const float* values, int n) {
    const int lo = n / 6, hi = 5 * n / 6;
    double sum = 0;
    if (n < kBucketMinimum || !BucketedRankSum(values, n, lo, hi, sum)) sum = RankSumOfValues(values, n, lo, hi);
    return static_cast<float>(sum / (hi - lo));
}

}  // namespace orvex
