// Tick labels at round values, one format per axis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "view/AxisTicks.h"

namespace orvex {
namespace {

using Labels = std::vector<std::string>;

// Checks tick placement and label text together, one table row per axis range. Ticks fall on
// multiples of a round step inside the limits, so -50..50 starts at -40, and labels share one
// notation and precision except zero, which stays "0".
TEST(AxisTicks, LinearRangesGiveRoundLabelsInOneFormat) {
    struct Case {
        double lo, hi;
        Labels labels;
    };
    const Case cases[] = {
        {0, 93475, {"0", "20000", "40000", "60000", "80000"}},
        {0, 1.33e5, {"0", "20000", "40000", "60000", "80000", "100000", "120000"}},
        {0, 256, {"0", "50", "100", "150", "200", "250"}},  // channel numbers
        {300, 750, {"300", "400", "500", "600", "700"}},    // temperatures in K
        {0, 1, {"0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {-50, 50, {"-40", "-20", "0", "20", "40"}},
        {0, 2.5e7, {"0", "5.0e+06", "1.0e+07", "1.5e+07", "2.0e+07", "2.5e+07"}},
        {0, 0.00005, {"0", "1e-05", "2e-05", "3e-05", "4e-05", "5e-05"}},
        {750, 300, {"300", "400", "500", "600", "700"}},  // reversed limits
        {400, 400, {"400"}},
    };
    for (const Case& c : cases) {
        const CAxisTicks t = LinearTicks(c.lo, c.hi);
        EXPECT_EQ(t.labels, c.labels) << c.lo << ".." << c.hi;
        // Values and labels pair by index, so a size mismatch ends the test here.
        ASSERT_EQ(t.values.size(), t.labels.size());
        for (const double v : t.values) {
            // min and max let the reversed row 750..300 use the same bounds; 1e-9 absorbs rounding
            // in a tick on a limit.
            EXPECT_GE(v, std::min(c.lo, c.hi) - 1e-9);
            EXPECT_LE(v, std::max(c.lo, c.hi) + 1e-9);
        }
    }
    // A NaN limit yields no ticks.
    EXPECT_TRUE(LinearTicks(0, NAN).values.empty());
    EXPECT_LE(LinearTicks(0, 1e6, 4).values.size(), 5u);
}

TEST(AxisTicks, DecadesAreLabelledPlainOrAllInENotation) {
    // Arguments are exponents: 0.301..4.301 holds the whole decades 1 to 4.
    EXPECT_EQ(DecadeTicks(std::log10(2.0), std::log10(20000.0)).labels, (Labels{"10", "100", "1000", "10000"}));
    EXPECT_EQ(DecadeTicks(-2, 1).labels, (Labels{"0.01", "0.1", "1", "10"}));
    EXPECT_EQ(DecadeTicks(5, 8).labels, (Labels{"1e+05", "1e+06", "1e+07", "1e+08"}));
    // Values stay exponents, while labels show the powers.
    EXPECT_EQ(DecadeTicks(0, 5).values, (std::vector<double>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace orvex
