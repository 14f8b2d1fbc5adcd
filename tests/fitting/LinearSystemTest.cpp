// The damped system's solver: complete pivoting, its singularity test and
// the undone column exchanges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fitting/LinearSystem.h"

namespace orvex {
namespace {

constexpr int kStride = 50;  // the engine's matrices: 50 entries a row

struct CSystem {
    std::vector<double> w = std::vector<double>(kStride * kStride, 0.0);
    std::vector<double> b;
    CSystem(const std::vector<std::vector<double>>& rows, std::vector<double> rhs) : b(std::move(rhs)) {
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) w[r * kStride + c] = rows[r][c];
    }
};

TEST(LinearSystem, SolvesWithRowAndColumnExchanges) {
    // The largest entry sits off the diagonal, so both exchanges happen.
    const std::vector<std::vector<double>> a = {{1, 2, 30}, {4, 50, 6}, {70, 8, 9}};
    const std::vector<double> expected = {1.5, -2, 0.25};
    std::vector<double> b(3, 0.0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) b[r] += a[r][c] * expected[c];
    CSystem s(a, b);
    double x[3] = {};
    ASSERT_EQ(SolveLinearSystem(s.w.data(), kStride, s.b.data(), 3, x), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], expected[i], 1e-12) << i;
}

// The engine's largest system, 50 unknowns: the residual of the solution
// stays at round-off.
TEST(LinearSystem, FiftyUnknowns) {
    const int n = 50;
    std::vector<std::vector<double>> a(n, std::vector<double>(n));
    std::vector<double> b(n);
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % 2000) / 1000.0 - 1.0;
    };
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) a[r][c] = next() * (r == c ? 10.0 : 1.0);
        b[r] = next();
    }
    CSystem s(a, b);
    std::vector<double> x(n);
    ASSERT_EQ(SolveLinearSystem(s.w.data(), kStride, s.b.data(), n, x.data()), 1);
    for (int r = 0; r < n; ++r) {
        double sum = 0;
        for (int c = 0; c < n; ++c) sum += a[r][c] * x[c];
        EXPECT_NEAR(sum, b[r], 1e-12) << r;
    }
}

TEST(LinearSystem, OneUnknownIsADivision) {
    CSystem s({{4}}, {2});
    double x = 0;
    ASSERT_EQ(SolveLinearSystem(s.w.data(), kStride, s.b.data(), 1, &x), 1);
    EXPECT_EQ(x, 0.5);
}

TEST(LinearSystem, SingularAndNegligibleMatricesAreRefused) {
    const struct {
        const char* name;
        std::vector<std::vector<double>> rows;
    } cases[] = {
        {"dependent rows", {{1, 2}, {2, 4}}},
        {"zero matrix", {{0, 0}, {0, 0}}},
        {"entries around 1e-17", {{1e-17, 0}, {0, 2e-17}}},
        {"one negligible unknown", {{1e-17}}},
    };
    for (const auto& c : cases) {
        CSystem s(c.rows, std::vector<double>(c.rows.size(), 1.0));
        double x[2] = {-7, -7};
        EXPECT_EQ(SolveLinearSystem(s.w.data(), kStride, s.b.data(), static_cast<int>(c.rows.size()), x), 0) << c.name;
        EXPECT_EQ(x[0], -7) << c.name;  // not written
    }
}

// The scaled inverse: a matrix of very different scales (the covariance
// of parameters in their units) inverted to the identity, in place; a
// singular matrix and a non-positive diagonal refused.
TEST(InvertScaled, InvertsInPlaceAndRefusesWhatHasNoInverse) {
    double m[9] = {4, 2, 0, 2, 3, 1, 0, 1, 2e6};
    ASSERT_TRUE(InvertScaled(m, 3, m));
    const double back[9] = {4, 2, 0, 2, 3, 1, 0, 1, 2e6};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double v = 0;
            for (int k = 0; k < 3; ++k) v += back[r * 3 + k] * m[k * 3 + c];
            EXPECT_NEAR(v, r == c ? 1 : 0, 1e-12);
        }
    double singular[4] = {1, 1, 1, 1};
    const double before[4] = {1, 1, 1, 1};
    EXPECT_FALSE(InvertScaled(singular, 2, singular));
    EXPECT_TRUE(std::equal(singular, singular + 4, before));  // not written
    double negative[4] = {-1, 0, 0, 1};
    EXPECT_FALSE(InvertScaled(negative, 2, negative));
}

}  // namespace
}  // namespace orvex
