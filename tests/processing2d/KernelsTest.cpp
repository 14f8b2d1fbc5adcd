// The 2D processing kernels on small arrays whose results can be checked by
// hand: the worked examples and the edges of every family.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "processing2d/BackgroundKernels.h"
#include "processing2d/RegionKernels.h"
#include "processing2d/SmoothingKernels.h"

namespace orvex {
namespace {

using V = std::vector<float>;

TEST(RegionKernels, ArithmeticOverTheRegionOnly) {
    struct Case {
        RegionOp op;
        float v;
        V in, out;
    } cases[] = {
        {RegionOp::Subtract, 10, {1, 4, 25, 7}, {1, 0, 15, 7}},  // below 0 becomes 0
        {RegionOp::Add, 2.5f, {1, 4, 25, 7}, {1, 6.5f, 27.5f, 7}},
        {RegionOp::Multiply, -2, {1, 4, 25, 7}, {1, -8, -50, 7}},  // a product is not clamped
        {RegionOp::Divide, 4, {1, 4, 25, 7}, {1, 1, 6.25f, 7}},
    };
    for (const Case& c : cases) {
        V v = c.in;
        ApplyRegionOp(v.data(), 1, 2, c.op, c.v);
        EXPECT_EQ(v, c.out) << static_cast<int>(c.op);
    }
    V v = {1, 2, 3};
    ApplyRegionOp(v.data(), 2, 1, RegionOp::Add, 5);  // reversed: nothing
    EXPECT_EQ(v, (V{1, 2, 3}));
}

TEST(RegionKernels, KeepRangeAndTheLineBetween) {
    V v = {0, 1, 2, 3, 4, 5};
    KeepRange(v.data(), 2, 4);
    EXPECT_EQ(v, (V{2, 3, 4, 3, 4, 5}));  // entries behind keep their values
    V row = {0, 9, 9, 9, 8, 7};
    LineBetween(row.data(), 0, 4);
    EXPECT_EQ(row, (V{0, 2, 4, 6, 8, 7}));
    V two = {1, 5, 3};
    LineBetween(two.data(), 0, 1);  // end = start + 1: nothing between
    EXPECT_EQ(two, (V{1, 5, 3}));
}

TEST(RegionKernels, CalibrationThroughTwoPoints) {
    V axis(120, 0);
    CalibrateAxis(axis.data(), 120, 10, 50, 110, 250);
    EXPECT_EQ(axis[0], 30);  // extrapolated
    EXPECT_EQ(axis[10], 50);
    EXPECT_EQ(axis[110], 250);
    EXPECT_EQ(axis[119], 268);
    V same(5, 7);
    CalibrateAxis(same.data(), 5, 3, 1, 3, 2);
    EXPECT_EQ(same, V(5, 7));
}

TEST(SmoothingKernels, SavitzkyGolayKeepsTheEndsAndClampsNegatives) {
    V y = {0, 0, 0, 0, 10, 0, 0, 0, 0};
    SmoothSavitzkyGolay5(y.data(), 9);
    const V expected = {
        0, 0, 0, static_cast<float>(120.0 / 35), static_cast<float>(170.0 / 35), static_cast<float>(120.0 / 35),
        0, 0, 0};
    EXPECT_EQ(y, expected);  // points 2 and 6 come out at -30/35: 0
    V four = {1, 9, 2, 8};
    SmoothSavitzkyGolay5(four.data(), 4);
    EXPECT_EQ(four, (V{1, 9, 2, 8}));
    V avg = {0, 0, 10, 0, 0};
    SmoothMovingAverage5(avg.data(), 5);
    EXPECT_EQ(avg, (V{0, 0, 2, 0, 0}));
}

TEST(SmoothingKernels, SpikesAreOneSidedAndInPlace) {
    struct Case {
        V in;
        int first, last;
        float k;
        V out;
    } cases[] = {
        {{5, 5, 100, 6, 5}, 0, 4, 10, {5, 5, 5.5f, 6, 5}},
        {{5, 5, -100, 6, 5}, 0, 4, 10, {5, 5, -100, 6, 5}},       // a dip stays
        {{5, 5, 100, 5, 5}, 0, 4, 10, {5, 5, 100, 5, 5}},         // equal neighbours: the top of a peak stays
        {{5, 90, 100, 90, 5}, 0, 4, 1, {5, 90, 100, 90, 5}},      // ... as at a smooth peak
        {{5, 100, 5}, 0, 2, 10, {5, 100, 5}},                     // three points: none examined
        {{5, 5, 5, 100, 6}, 0, 4, 10, {5, 5, 5, 100, 6}},         // last - 1 never changes
        {{9, 5, 100, 6, 5, 5}, 1, 5, 10, {9, 5, 5.5f, 6, 5, 5}},  // the region's own neighbours
        {{9, 6, 100, 7, 5, 5}, 2, 5, 10, {9, 6, 100, 7, 5, 5}},   // first never changes
        // In place: point 1 becomes 22.5, and against that neighbour point 2
        // (45, below the old 50) is a spike too.
        {{0, 50, 45, 40, 40, 40}, 0, 5, 1, {0, 22.5f, 31.25f, 40, 40, 40}},
    };
    for (const Case& c : cases) {
        V y = c.in;
        RemoveSpikes(y.data(), c.first, c.last, c.k);
        EXPECT_EQ(y, c.out);
    }
}

// Long rows are tested eight points at a time: the result is still that of
// the points taken one by one, each against its neighbour as already
// mended, with spikes alone, in runs (each the next one's neighbour), at
// the edges of the groups of eight and at the region's ends.
TEST(SmoothingKernels, SpikesOfLongRowsAsPointByPoint) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(0, 10);
    for (int n : {9, 10, 11, 12, 17, 40, 2048}) {
        for (int trial = 0; trial < 20; ++trial) {
            V y(static_cast<std::size_t>(n));
            for (float& v : y) v = 100 + noise(rng);
            for (int s = 0; s < 1 + n / 8; ++s) {
                const int at = static_cast<int>(rng() % static_cast<unsigned>(n));
                const int run = 1 + static_cast<int>(rng() % 3);
                for (int i = at; i < std::min(n, at + run); ++i)
                    y[static_cast<std::size_t>(i)] = 1000 + 50 * noise(rng);
            }
            const int first = trial % 3, last = n - 1 - trial % 2;
            V want = y;
            for (int j = first + 1; j <= last - 2; ++j) {
                const float d = std::fabs(want[j + 1] - want[j - 1]);
                if (d > 0 && 2 * d < want[j] - want[j - 1]) want[j] = (want[j - 1] + want[j + 1]) / 2.0f;
            }
            RemoveSpikes(y.data(), first, last, 2);
            EXPECT_EQ(y, want) << n << " " << trial;
        }
    }
}

TEST(BackgroundKernels, RotationsAndSubtraction) {
    V b = {1, 2, 3, 4};
    RotateLater(b.data(), 4);
    EXPECT_EQ(b, (V{4, 1, 2, 3}));
    RotateEarlier(b.data(), 4);
    EXPECT_EQ(b, (V{1, 2, 3, 4}));
    V y = {5, 1, 3, 10};
    SubtractBackground(y.data(), b.data(), 4);
    EXPECT_EQ(y, (V{4, -1, 0, 6}));  // negative counts stay
    V none;
    RotateLater(none.data(), 0);
    RotateEarlier(none.data(), 0);
}

}  // namespace
}  // namespace orvex
