// exp and log in vector lanes: within two units in the last place of the C
// library's over the ranges a fit meets and beyond, the special values as
// the C library gives them, and one value alone the same number as the
// arrays give.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "fitting/VectorMath.h"

namespace orvex {
namespace {

double Ulps(double got, double want) {
    if (got == want) return 0;
    const double spacing = std::nextafter(std::fabs(want), HUGE_VAL) - std::fabs(want);
    return std::fabs(got - want) / spacing;
}

TEST(VectorMath, ExpAndLogAgreeWithTheCLibrary) {
    std::mt19937_64 random(5);
    const int n = 200001;  // an odd length: the arrays' tails too
    std::vector<double> x(n), y(n);
    for (const auto& [lo, hi] : {std::pair{-745.0, 709.7}, std::pair{-40.0, 5.0}, std::pair{-1e-3, 1e-3}}) {
        std::uniform_real_distribution<double> u(lo, hi);
        for (double& v : x) v = u(random);
        ExpArray(x.data(), y.data(), n);
        double worst = 0;
        for (int i = 0; i < n; ++i)
            if (std::exp(x[i]) >= std::numeric_limits<double>::min())
                worst = std::max(worst, Ulps(y[i], std::exp(x[i])));
        EXPECT_LE(worst, 2.0) << lo << " .. " << hi;
    }
    std::uniform_real_distribution<double> u(-700, 700);
    for (double& v : x) v = std::exp(u(random));
    x[0] = 1, x[1] = std::nextafter(1.0, 2.0), x[2] = std::nextafter(1.0, 0.0), x[3] = 1e-310;
    LogArray(x.data(), y.data(), n);
    double worst = 0;
    for (int i = 0; i < n; ++i) worst = std::max(worst, Ulps(y[i], std::log(x[i])));
    EXPECT_LE(worst, 2.0);
    // One value alone: the same number as in an array.
    std::vector<double> e(1000);
    ExpArray(y.data(), e.data(), 1000);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(ExpOf(y[i]), e[i]);
        EXPECT_EQ(LogOf(x[i]), y[i]);
    }
}

TEST(VectorMath, SpecialValuesAsTheCLibraryGivesThem) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double expIn[] = {0, -inf, inf, -746, 710, 709.78, -708.5, nan};
    for (const double v : expIn) {
        double e;
        ExpArray(&v, &e, 1);
        if (std::isnan(v)) {
            EXPECT_TRUE(std::isnan(e));
        } else {
            EXPECT_LE(Ulps(e, std::exp(v)), 2.0) << v;
        }
    }
    const double logIn[] = {0, -1, inf, nan, 5e-324, 1};
    for (const double v : logIn) {
        const double l = LogOf(v);
        if (std::isnan(std::log(v))) {
            EXPECT_TRUE(std::isnan(l)) << v;
        } else {
            EXPECT_LE(Ulps(l, std::log(v)), 2.0) << v;
        }
    }
}

}  // namespace
}  // namespace orvex
