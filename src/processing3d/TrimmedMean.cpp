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

ORVEX_VECTOR_CLONES void MapToBuckets(const float* values, int n, float origin, float scale, std::uint16_t* bucket) {
    constexpr float kLast = kBuckets - 1;
    for (int i = 0; i < n; ++i) {
        const float v = values[i];
        float t = (v - origin) * scale + 1.0f;
        t = t < 0.0f ? 0.0f : t;
        t = t > kLast ? kLast : t;
        t = v == v ? t : kLast;
        bucket[i] = static_cast<std::uint16_t>(static_cast<int>(t));
    }
}

// The values of a bucket are all one value where the lowest and the highest
// of their bit patterns agree (any order of the patterns tells that).
struct CBracket {
    double between = 0;                                // the sum of the values in the buckets between
    std::uint32_t lowMin = 0xFFFFFFFFu, lowMax = 0;    // bit patterns of the lower bucket's values
    std::uint32_t highMin = 0xFFFFFFFFu, highMax = 0;  // and of the upper one's
};

using F8 = float __attribute__((vector_size(32)));
using U8 = std::uint32_t __attribute__((vector_size(32)));
using I8 = std::int32_t __attribute__((vector_size(32)));
using H8 = std::uint16_t __attribute__((vector_size(16)));
using D8 = double __attribute__((vector_size(64)));
using L8 = std::int64_t __attribute__((vector_size(64)));

void TakeRange(std::uint32_t lo, std::uint32_t hi, std::uint32_t& toLo, std::uint32_t& toHi) {
    toLo = std::min(toLo, lo);
    toHi = std::max(toHi, hi);
}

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

// One pass: the sum of the values in buckets low < b < high, in eight
// lanes folded in a fixed order, and the range of the bit patterns in
// buckets low and high.
ORVEX_VECTOR_CLONES CBracket ScanBuckets(const float* values, const std::uint16_t* bucket, int n, int low, int high) {
    D8 sum = {};
    U8 lowMin = ~U8{}, lowMax = U8{}, highMin = ~U8{}, highMax = U8{};
    const I8 lowBucket = I8{} + low, highBucket = I8{} + high;
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        F8 v;
        H8 b16;
        U8 k;
        std::memcpy(&v, values + j, sizeof v);
        std::memcpy(&b16, bucket + j, sizeof b16);
        std::memcpy(&k, &v, sizeof k);
        const I8 b = __builtin_convertvector(b16, I8);
        const L8 between = __builtin_convertvector((b > lowBucket) & (b < highBucket), L8);
        sum += between ? __builtin_convertvector(v, D8) : D8{};
        const I8 inLow = b == lowBucket, inHigh = b == highBucket;
        lowMin = inLow ? (k < lowMin ? k : lowMin) : lowMin;
        lowMax = inLow ? (k > lowMax ? k : lowMax) : lowMax;
        highMin = inHigh ? (k < highMin ? k : highMin) : highMin;
        highMax = inHigh ? (k > highMax ? k : highMax) : highMax;
    }
    double lanes[8];
    std::memcpy(lanes, &sum, sizeof lanes);
    CBracket r;
    for (int l = 0; l < 8; ++l) {
        TakeRange(lowMin[l], lowMax[l], r.lowMin, r.lowMax);
        TakeRange(highMin[l], highMax[l], r.highMin, r.highMax);
    }
    for (; j < n; ++j) {
        const std::uint32_t k = Bits(values[j]);
        if (bucket[j] > low && bucket[j] < high) lanes[0] += static_cast<double>(values[j]);
        if (bucket[j] == low) TakeRange(k, k, r.lowMin, r.lowMax);
        if (bucket[j] == high) TakeRange(k, k, r.highMin, r.highMax);
    }
    r.between = ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) + ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
    return r;
}

// The sum of positions [from, to) among the values of bucket `which`
// (`count` of them, bit patterns lowest .. highest).
double BucketSum(const float* values, const std::uint16_t* bucket, int n, int which, std::uint32_t lowest,
                 std::uint32_t highest, int count, int from, int to) {
    if (from >= to) return 0;
    if (lowest == highest) return static_cast<double>(FromBits(lowest)) * (to - from);
    std::uint32_t keys[kMaxRows], spare[kMaxRows];
    int m = 0;
    if (count * 16 < n) {  // a few: a branch that is seldom taken
        for (int i = 0; i < n; ++i)
            if (bucket[i] == which) keys[m++] = SortKey(values[i]);
    } else {
        for (int i = 0; i < n; ++i) {
            keys[m] = SortKey(values[i]);
            m += bucket[i] == which;
        }
    }
    return RankSum(keys, spare, m, from, to, 0);
}

// The sum of positions [lo, hi) through the buckets; false where a sample
// gives no scale (its values all equal, or not all finite).
bool BucketedRankSum(const float* values, int n, int lo, int hi, double& sum) {
    float origin = values[0], top = values[0];
    for (int s = 1; s < 32; ++s) {
        const float v = values[static_cast<std::size_t>(s) * static_cast<std::size_t>(n) / 32];
        origin = std::min(origin, v);
        top = std::max(top, v);
    }
    const float scale = (kBuckets - 2) / (top - origin);
    if (!(top > origin) || !std::isfinite(scale) || !(scale > 0)) return false;
    std::uint16_t bucket[kMaxRows];
    MapToBuckets(values, n, origin, scale, bucket);
    std::uint16_t count[2][kBuckets] = {};  // two tallies, so that equal neighbours do not wait on each other
    int i = 0;
    for (; i + 1 < n; i += 2) {
        ++count[0][bucket[i]];
        ++count[1][bucket[i + 1]];
    }
    if (i < n) ++count[0][bucket[i]];
    // The buckets that hold positions lo and hi - 1, found a block of 16
    // buckets at a time.
    int low = -1, high = 0, beforeLow = 0, beforeHigh = 0, inLow = 0, inHigh = 0;
    for (int block = 0, before = 0; block < kBuckets; block += 16) {
        int inBlock = 0;
        for (int b = block; b < block + 16; ++b) inBlock += count[0][b] + count[1][b];
        if (before + inBlock <= lo || (low >= 0 && before + inBlock < hi)) {
            before += inBlock;
            continue;
        }
        for (int b = block; b < block + 16; ++b) {
            const int c = count[0][b] + count[1][b];
            if (low < 0 && before + c > lo) {
                low = b;
                beforeLow = before;
                inLow = c;
            }
            if (before + c >= hi) {
                high = b;
                beforeHigh = before;
                inHigh = c;
                block = kBuckets;
                break;
            }
            before += c;
        }
    }
    const CBracket r = ScanBuckets(values, bucket, n, low, high);
    sum = r.between;
    if (low == high) {
        sum += BucketSum(values, bucket, n, low, r.lowMin, r.lowMax, inLow, lo - beforeLow, hi - beforeLow);
    } else {
        sum += BucketSum(values, bucket, n, low, r.lowMin, r.lowMax, inLow, lo - beforeLow, inLow);
        sum += BucketSum(values, bucket, n, high, r.highMin, r.highMax, inHigh, 0, hi - beforeHigh);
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
