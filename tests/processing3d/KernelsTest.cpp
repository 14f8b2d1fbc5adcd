// The 3D kernels on small matrices whose results can be checked by hand,
// and each "along the columns" kernel against its row kernel on the
// transposed matrix.
#include <functional>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "processing2d/SmoothingKernels.h"
#include "processing3d/Background3DKernels.h"
#include "processing3d/ChannelKernels.h"
#include "processing3d/IntensityKernels.h"
#include "processing3d/Smoothing3DKernels.h"

namespace orvex {
namespace {

// A small matrix with a stride wider than its columns, so that a kernel
// stepping past its columns shows in the cells behind them.
struct Matrix {
    Matrix(int rowCount, int colCount, int rowStride = 0)
        : stride(rowStride > 0 ? rowStride : colCount + 3),
          cells(static_cast<std::size_t>(rowCount) * stride, -7.0f),
          rows(rowCount),
          cols(colCount) {}
    CMatrixRef Ref() { return {cells.data(), static_cast<std::size_t>(stride), rows, cols}; }
    float& at(int r, int c) { return cells[static_cast<std::size_t>(r) * stride + c]; }
    std::vector<float> Row(int r) {
        return {cells.begin() + static_cast<long>(r) * stride, cells.begin() + static_cast<long>(r) * stride + cols};
    }
    Matrix Transposed() {
        Matrix t(cols, rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) t.at(c, r) = at(r, c);
        return t;
    }
    bool SameCells(Matrix& o) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (std::memcmp(&at(r, c), &o.at(r, c), sizeof(float)) != 0) return false;
        return true;
    }
    int stride;
    std::vector<float> cells;
    int rows, cols;
};

Matrix Noisy(int rows, int cols, unsigned seed) {
    Matrix m(rows, cols);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-5, 100);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) m.at(r, c) = u(rng) * (rng() % 17 == 0 ? 30.0f : 1.0f);  // some spikes
    return m;
}

TEST(ChannelKernels, HalvingSumsIntensitiesAndAveragesTheAxis) {
    Matrix m(2, 5);
    float axis[5] = {400, 402, 404, 406, 408};
    for (int c = 0; c < 5; ++c) {
        m.at(0, c) = static_cast<float>(c + 1);         // 1 2 3 4 5
        m.at(1, c) = static_cast<float>(10 * (c + 1));  // 10 20 30 40 50
    }
    EXPECT_EQ(HalveColumns(m.Ref(), axis), 2);
    EXPECT_EQ(m.Row(0), (std::vector<float>{3, 7, 3, 4, 5}));  // column 4 dropped; 2..4 keep their values
    EXPECT_EQ(m.Row(1), (std::vector<float>{30, 70, 30, 40, 50}));
    EXPECT_EQ(axis[0], 401);
    EXPECT_EQ(axis[1], 405);
    EXPECT_EQ(axis[2], 404);
    EXPECT_EQ(m.at(0, 5), -7.0f);

    Matrix t(5, 2);
    float temps[5] = {300, 301, 302, 303, 304};
    for (int r = 0; r < 5; ++r) t.at(r, 0) = t.at(r, 1) = static_cast<float>(r + 1);
    EXPECT_EQ(HalveRows(t.Ref(), temps), 2);
    EXPECT_EQ(t.Row(0), (std::vector<float>{3, 3}));
    EXPECT_EQ(t.Row(1), (std::vector<float>{7, 7}));
    EXPECT_EQ(t.Row(2), (std::vector<float>{3, 3}));
    EXPECT_EQ(temps[0], 300.5f);
    EXPECT_EQ(temps[1], 302.5f);

    // A curve: both coordinates averaged.
    float x[5] = {300, 302, 304, 306, 308}, y[5] = {1, 3, 10, 20, 99};
    EXPECT_EQ(HalveCurve(x, y, 5), 2);
    EXPECT_EQ(x[0], 301);
    EXPECT_EQ(x[1], 305);
    EXPECT_EQ(y[0], 2);
    EXPECT_EQ(y[1], 15);
    EXPECT_EQ(y[4], 99);
}

TEST(ChannelKernels, WindowsKeepTheChannelsInsideInOrder) {
    struct Case {
        float from, to;
        int kept;
        float firstAxis;
    } cases[] = {
        {400, 500, 101, 400},  // both ends inclusive
        {399.5f, 400.5f, 1, 400},
        {50, 60, 0, 200},      // nothing inside: the axis stays
        {0, 5000, 1000, 200},  // everything
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.from);
        Matrix m(3, 1000);
        std::vector<float> axis(1000);
        for (int c = 0; c < 1000; ++c) {
            axis[static_cast<std::size_t>(c)] = 200.0f + static_cast<float>(c);
            for (int r = 0; r < 3; ++r) m.at(r, c) = static_cast<float>(1000 * r + c);
        }
        EXPECT_EQ(KeepColumnsInWindow(m.Ref(), axis.data(), k.from, k.to), k.kept);
        EXPECT_EQ(axis[0], k.firstAxis);
        if (k.kept > 0) {
            const int first = static_cast<int>(k.firstAxis) - 200;
            for (int r = 0; r < 3; ++r) {
                EXPECT_EQ(m.at(r, 0), static_cast<float>(1000 * r + first));
                EXPECT_EQ(m.at(r, k.kept - 1), static_cast<float>(1000 * r + first + k.kept - 1));
            }
        }
    }
    // Rows: whole rows move, the stride included.
    Matrix m(6, 2, 4);
    float temps[6] = {70, 80, 90, 100, 790, 801};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) m.cells[static_cast<std::size_t>(r * 4 + c)] = static_cast<float>(10 * r + c);
    EXPECT_EQ(KeepRowsInWindow(m.Ref(), temps, 80, 800), 4);
    EXPECT_EQ(temps[0], 80);
    EXPECT_EQ(temps[3], 790);
    EXPECT_EQ(m.cells[0], 10);
    EXPECT_EQ(m.cells[3], 13);  // behind the columns in use
    EXPECT_EQ(m.cells[12], 40);
}

TEST(Smoothing3DKernels, SavitzkyGolayWithItsReplacementForNegatives) {
    struct Case {
        float negative;
        std::vector<float> in, out;
    } cases[] = {
        {100, {0, 0, 0, 0, 10, 0, 0}, {0, 0, 100, 120.0f / 35, 170.0f / 35, 0, 0}},
        {0, {0, 0, 0, 0, 10, 0, 0}, {0, 0, 0, 120.0f / 35, 170.0f / 35, 0, 0}},
        {100, {5, -1, 3, 8}, {5, -1, 3, 8}},    // fewer than five: unchanged
        {0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},  // a line stays a line
    };
    for (const Case& k : cases) {
        const int n = static_cast<int>(k.in.size());
        Matrix row(2, n), column(n, 2);
        for (int i = 0; i < n; ++i) {
            row.at(0, i) = row.at(1, i) = k.in[static_cast<std::size_t>(i)];
            column.at(i, 0) = column.at(i, 1) = k.in[static_cast<std::size_t>(i)];
        }
        SmoothRows(row.Ref(), k.negative);
        SmoothColumns(column.Ref(), k.negative);
        for (int i = 0; i < n; ++i) {
            const float want = k.out[static_cast<std::size_t>(i)];
            EXPECT_FLOAT_EQ(row.at(1, i), want) << i;
            EXPECT_FLOAT_EQ(column.at(i, 1), want) << i;
        }
        EXPECT_EQ(row.at(0, n), -7.0f);  // nothing past the columns
    }
}

// Several passes at once give bit for bit the values of as many single
// passes, along either axis: heights at which the passes overlap or never
// meet, bands for the cores, negative values stored as given.
TEST(Smoothing3DKernels, PassesAtOnceAreSinglePassesInTurn) {
    for (const auto& [rows, cols] :
         std::vector<std::pair<int, int>>{{5, 7}, {6, 5}, {7, 9}, {9, 70}, {64, 33}, {600, 300}, {4, 8}}) {
        for (int passes = 1; passes <= 5; ++passes) {
            SCOPED_TRACE(testing::Message() << rows << " x " << cols << ", " << passes << " passes");
            for (float negative : {0.0f, 100.0f}) {
                Matrix once = Noisy(rows, cols, static_cast<unsigned>(rows + 7 * passes));
                for (float& v : once.cells) v -= 20.0f;  // some smoothed values fall below 0
                Matrix each = once;
                SmoothColumns(once.Ref(), negative, passes);
                for (int p = 0; p < passes; ++p) SmoothColumns(each.Ref(), negative);
                EXPECT_TRUE(once.SameCells(each)) << "along columns";
                SmoothRows(once.Ref(), negative, passes);
                for (int p = 0; p < passes; ++p) SmoothRows(each.Ref(), negative);
                EXPECT_TRUE(once.SameCells(each)) << "along rows";
            }
        }
    }
}

// A spectrum's rows (the kernel built for the processor's widest vectors)
// smooth bit for bit as a glow curve does (the baseline build): the builds
// do the same operations, none fused.
TEST(Smoothing3DKernels, RowsAsTheCurveKernel) {
    const int rows = 40, cols = 301;
    Matrix m = Noisy(rows, cols, 17u);
    std::vector<float> curves = m.cells;
    SmoothRows(m.Ref(), 0);
    for (int r = 0; r < rows; ++r) SmoothSavitzkyGolay5(curves.data() + static_cast<std::size_t>(r * m.stride), cols);
    EXPECT_EQ(std::memcmp(m.cells.data(), curves.data(), curves.size() * sizeof(float)), 0);
}

TEST(Smoothing3DKernels, AlongColumnsIsTheRowKernelOnTheTransposedMatrix) {
    // The larger ones are cut into blocks for the cores.
    for (const auto& [rows, cols] :
         std::vector<std::pair<int, int>>{{7, 5}, {64, 33}, {5, 1}, {4, 9}, {1, 6}, {600, 300}, {300, 600}}) {
        SCOPED_TRACE(rows);
        Matrix m = Noisy(rows, cols, static_cast<unsigned>(rows * cols));
        Matrix t = m.Transposed();
        SmoothColumns(m.Ref(), 0);
        SmoothColumns(m.Ref(), 0);  // repeated passes smooth the smoothed data
        SmoothRows(t.Ref(), 0);
        SmoothRows(t.Ref(), 0);
        Matrix back = t.Transposed();
        EXPECT_TRUE(m.SameCells(back));

        Matrix s = Noisy(rows, cols, 99u + static_cast<unsigned>(rows));
        Matrix st = s.Transposed();
        RemoveColumnSpikes(s.Ref(), 5);
        RemoveRowSpikes(st.Ref(), 5);
        Matrix sback = st.Transposed();
        EXPECT_TRUE(s.SameCells(sback));
    }
}

TEST(Smoothing3DKernels, SpikesAreReplacedInPlaceOneSided) {
    struct Case {
        std::vector<float> in, out;
    } cases[] = {
        {{5, 5, 100, 7, 5}, {5, 5, 6, 7, 5}},
        {{5, 5, -100, 7, 5}, {5, 5, -100, 7, 5}},               // a dip stays
        {{5, 5, 100, 5, 5}, {5, 5, 100, 5, 5}},                 // equal neighbours: it stays
        {{10, 10, 12, 100, 14, 12}, {10, 10, 12, 13, 14, 12}},  // n - 3 is the last tested
        {{1, 100, 1}, {1, 100, 1}},                             // the last two never change
    };
    for (const Case& k : cases) {
        const int n = static_cast<int>(k.in.size());
        Matrix m(1, n);
        for (int i = 0; i < n; ++i) m.at(0, i) = k.in[static_cast<std::size_t>(i)];
        RemoveRowSpikes(m.Ref(), 5);
        EXPECT_EQ(m.Row(0), k.out);
    }
}

TEST(Background3DKernels, TrimmedMeanOfTheMiddleOfTheSortedValues) {
    struct Case {
        std::vector<float> values;
        float mean;
    } cases[] = {
        {{100, 6, 1, 5, 2, 4, 3}, 3.5f},                                      // n = 7: positions 1..4
        {{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 6.5f},                      // n = 12: positions 2..9
        {{3, 1, 2, 100, 5, 4, 1000, 7, 6, 8, 9}, 5.5f},                       // n = 11: positions 1..8
        {{1, 2, 3, 4, 5, 6, std::numeric_limits<float>::quiet_NaN()}, 3.5f},  // NaN sorts last
    };
    for (Case k : cases) EXPECT_FLOAT_EQ(TrimmedMean(k.values.data(), static_cast<int>(k.values.size())), k.mean);
}

// Long stretches give the mean of the sorted middle (summed here in long
// double), rounded to float once, whatever the order and the ties; the
// values are left where they lie.  Lengths on both sides of the short-part
// limit (32) and of the bucketed selection (256), patterns that reach each
// part of the split and of the buckets: many equal values, all equal,
// sorted either way, NaN and infinities (in the sample of 32 and past it),
// one value most of the time (buckets of one value), a spike far above the
// rest (one in the sample, which the scale leaves out).
TEST(Background3DKernels, TrimmedMeanOfLongStretchesAsOfTheSortedValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1000, 1000);
    const std::function<float(int, int)> patterns[] = {
        [&](int, int) { return u(rng); },
        [](int i, int) { return static_cast<float>((i * 13) % 37); },  // 37 values, each many times
        [](int, int) { return 5.0f; },
        [](int i, int) { return static_cast<float>(i); },
        [](int i, int n) { return static_cast<float>(n - i); },
        [&](int i, int) { return i % 9 == 0 ? nan : (i % 9 == 1 ? -inf : (i % 9 == 2 ? inf : u(rng))); },
        [&](int i, int) { return i % 5 == 0 ? -0.0f : (i % 5 == 1 ? 0.0f : std::round(u(rng) / 100)); },
        [&](int i, int) { return i % 64 == 33 ? nan : (i % 64 == 35 ? inf : (i % 64 == 37 ? -inf : u(rng))); },
        [&](int i, int) { return i % 3 != 0 ? 7.0f : u(rng); },
        [&](int i, int) { return i % 101 == 0 ? 1e6f : std::max(0.0f, std::round(u(rng) / 20)); },
    };
    for (int n : {7, 32, 33, 127, 255, 256, 1000, 2048, 8192}) {
        for (std::size_t p = 0; p < std::size(patterns); ++p) {
            std::vector<float> v(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = patterns[p](i, n);
            std::vector<float> sorted = v;
            std::sort(sorted.begin(), sorted.end(),
                      [](float a, float b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
            const int lo = n / 6, hi = 5 * n / 6;
            long double sum = 0;
            for (int i = lo; i < hi; ++i) sum += sorted[static_cast<std::size_t>(i)];
            const float want = static_cast<float>(sum / (hi - lo));
            const std::vector<float> before = v;
            const float got = TrimmedMean(v.data(), n);
            EXPECT_EQ(std::memcmp(v.data(), before.data(), v.size() * sizeof(float)), 0) << n << " " << p;
            if (!std::isfinite(want)) {
                EXPECT_EQ(std::isnan(got), std::isnan(want)) << n << " " << p;
                if (!std::isnan(want)) {
                    EXPECT_EQ(got, want) << n << " " << p;
                }
                continue;
            }
            EXPECT_LE(std::fabs(got - want), std::fabs(std::nextafter(want, 0.0f) - want)) << n << " " << p;
        }
    }
    // A NaN among the middle values is the mean's.
    const float some[7] = {nan, nan, nan, nan, nan, 1, 2};
    EXPECT_TRUE(std::isnan(TrimmedMean(some, 7)));
}

// The long-stretch reference: the mean of sorted positions n/6 .. 5n/6 - 1,
// summed in long double and rounded to float once.
float SortedMiddleMean(std::vector<float> v) {
    const int n = static_cast<int>(v.size()), lo = n / 6, hi = 5 * n / 6;
    std::sort(v.begin(), v.end());
    long double sum = 0;
    for (int i = lo; i < hi; ++i) sum += v[static_cast<std::size_t>(i)];
    return static_cast<float>(sum / (hi - lo));
}

// The values that decide the ends of the middle may lie in the last few
// values, past the vector passes' blocks of sixteen.  Two layouts, at tails
// of 8 and 15 values: (a) values spread wide, each end's value with a twin
// one step above it at the very end (ends of two values, picked out one at
// a time); (b) a sample (every n/32-th value) that sets the scale, and the
// bucket of the lowest (highest) middle value holding hundreds of one value
// and, last of all, a single other one inside the middle.
TEST(Background3DKernels, TrimmedMeanSeesTheEndValuesInTheLastFewValues) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0, 1000);
    for (int n : {1000, 2047}) {
        const int lo = n / 6, hi = 5 * n / 6;
        std::vector<float> spread(static_cast<std::size_t>(n));
        for (float& v : spread) v = u(rng);
        std::vector<float> sorted = spread;
        std::sort(sorted.begin(), sorted.end());
        spread[static_cast<std::size_t>(n - 1)] = std::nextafter(sorted[static_cast<std::size_t>(lo)], 2000.0f);
        spread[static_cast<std::size_t>(n - 2)] = std::nextafter(sorted[static_cast<std::size_t>(hi - 1)], 2000.0f);
        EXPECT_EQ(TrimmedMean(spread.data(), n), SortedMiddleMean(spread)) << n;

        for (bool top : {false, true}) {
            // Buckets ten wide (a sample from 0 to 10,220); a third of the
            // values one value, at the bottom (top) of the order, with one
            // more of its bucket last of all.
            std::vector<float> crowded(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const float other = (top ? 1000.0f : 8000.0f) + 10.0f * static_cast<float>(i % 17);
                crowded[static_cast<std::size_t>(i)] = i % 3 == 0 ? (top ? 5005.0f : 1005.0f) : other;
            }
            for (int s : {0, 1, 30, 31})
                crowded[static_cast<std::size_t>(s) * static_cast<std::size_t>(n) / 32] = s < 2 ? 0.0f : 10220.0f;
            crowded[static_cast<std::size_t>(n - 1)] = top ? 5002.0f : 1008.0f;
            EXPECT_EQ(TrimmedMean(crowded.data(), n), SortedMiddleMean(crowded)) << n << " " << top;
        }
    }
}

TEST(Background3DKernels, StripeLevelsAreSubtractedDownToZero) {
    // Row 0's stretch (columns 0..6) holds 1..6, 100: level 3.5.
    Matrix m(2, 9);
    const float row0[9] = {1, 2, 3, 4, 5, 6, 100, 2, 50};
    for (int c = 0; c < 9; ++c) {
        m.at(0, c) = row0[c];
        m.at(1, c) = 10;
    }
    RemoveRowLevels(m.Ref(), 0, 6);
    EXPECT_EQ(m.Row(0), (std::vector<float>{0, 0, 0, 0.5f, 1.5f, 2.5f, 96.5f, 0, 46.5f}));
    EXPECT_EQ(m.Row(1), std::vector<float>(9, 0.0f));

    // Columns: the level of column c from rows 1..7 of the storage, rows
    // beyond those in use included; subtracted from the rows in use only.
    Matrix v(9, 2);
    for (int r = 0; r < 9; ++r) {
        v.at(r, 0) = static_cast<float>(r);  // rows 1..7: 1..7 -> positions 1..4 of 7: (2+3+4+5)/4
        v.at(r, 1) = 20;
    }
    CMatrixRef ref = v.Ref();
    ref.rows = 4;
    RemoveColumnLevels(ref, 1, 7);
    EXPECT_EQ(v.at(0, 0), 0);
    EXPECT_EQ(v.at(3, 0), 0);
    EXPECT_EQ(v.at(3, 1), 0);
    EXPECT_EQ(v.at(5, 0), 5);  // not in use: unchanged

    // The fixed level: all columns but the last.
    Matrix f(1, 4);
    for (int c = 0; c < 4; ++c) f.at(0, c) = 2;
    f.at(0, 1) = 10;
    SubtractFixedLevel(f.Ref(), 3);
    EXPECT_EQ(f.Row(0), (std::vector<float>{0, 7, 0, 2}));
}

TEST(Background3DKernels, ElementwiseSubtractionIsNotLimitedAndSkipsZeroPieces) {
    const std::size_t n = 3000;
    std::vector<float> values(n, 5.0f), background(n, 0.0f);
    values[0] = -0.0f;
    background[2000] = 8;
    background[2999] = -1;
    SubtractElementwise(values.data(), background.data(), n);
    EXPECT_TRUE(std::signbit(values[0]));  // a zero piece changes nothing, not even -0
    EXPECT_EQ(values[1], 5);
    EXPECT_EQ(values[2000], -3);
    EXPECT_EQ(values[2999], 6);
}

TEST(IntensityKernels, DetectorResponseAtTheReferenceWavelengths) {
    struct Case {
        float lambda;
        double r;
    } cases[] = {{300, 3.1433}, {400, 4.1568}, {500, 10.657}, {600, 5.844}, {700, 2.1684}, {800, 0.35675}};
    for (const Case& k : cases) EXPECT_NEAR(DetectorResponse(k.lambda), k.r, k.r * 2e-4) << k.lambda;
    EXPECT_EQ(DetectorResponse(250), DetectorResponse(300));
    EXPECT_EQ(DetectorResponse(-1e30f), DetectorResponse(300));
}

TEST(IntensityKernels, CorrectionDividesByTheResponseWhereThereIsOne) {
    Matrix m(2, 4);
    const float axis[4] = {500, 250, 1300, 2000};  // no response at the last two
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) m.at(r, c) = 100;
    EXPECT_EQ(CorrectIntensities(m.Ref(), axis), 2);
    EXPECT_NEAR(m.at(1, 0), 938.35, 0.02);
    EXPECT_EQ(m.at(0, 1), static_cast<float>(100 / (DetectorResponse(300) * 0.01)));
    EXPECT_EQ(m.at(0, 2), 100);
    EXPECT_EQ(m.at(1, 3), 100);
    EXPECT_EQ(m.at(0, 4), -7.0f);
}

TEST(IntensityKernels, FusionScalesEachRowByItsCurvePoint) {
    // N: 5 + 1 after row 0, then 6 + 1 after row 1.
    Matrix m(2, 2);
    m.at(0, 0) = 1;
    m.at(0, 1) = 5;
    m.at(1, 0) = 3;
    m.at(1, 1) = 2;
    const float y[2] = {0, 100};
    FuseWithCurve(m.Ref(), y);
    EXPECT_EQ(m.Row(0), (std::vector<float>{1000.0f / 7, 5000.0f / 7}));
    EXPECT_EQ(m.Row(1), (std::vector<float>{3300.0f / 7, 2200.0f / 7}));

    // The largest value is found where it lies, then raised once a row.
    Matrix big(3, 1);
    big.at(0, 0) = 2.9f;
    big.at(1, 0) = 1e12f;  // beyond int: still truncated, not wrapped
    big.at(2, 0) = 0;
    const float flat[3] = {0, 0, 0};
    FuseWithCurve(big.Ref(), flat);
    EXPECT_FLOAT_EQ(big.at(1, 0), static_cast<float>(1000 * 1e12 / (1e12 + 2)));

    // A row's largest value wherever it lies in a row of 40 (the lanes of
    // the vector scan and its tail), a NaN and -inf passed over.
    for (int at = 0; at < 40; ++at) {
        Matrix wide(1, 40);
        for (int c = 0; c < 40; ++c) wide.at(0, c) = c % 7 == 3 ? std::numeric_limits<float>::quiet_NaN() : 1.0f;
        wide.at(0, (at + 1) % 40) = -std::numeric_limits<float>::infinity();
        wide.at(0, at) = 500.5f;
        EXPECT_EQ(FusionDivisor(wide.Ref()), 501.0f) << at;
    }

    Matrix z(1, 3);
    for (int c = 0; c < 3; ++c) z.at(0, c) = static_cast<float>(c);
    ScaleIntensities(z.Ref(), 0.5f);
    EXPECT_EQ(z.Row(0), (std::vector<float>{0, 0.5f, 1}));
}

}  // namespace
}  // namespace orvex
