// The built-in peak models: a curve computed at once equals the values
// computed point by point, for every model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fitting/PeakModels.h"
#include "fitting/PeakProperties.h"

namespace orvex {
namespace {

TEST(PeakModels, CurveEqualsThePointValues) {
    const double params[4][4] = {{1.2, 12, 1000, 1.6}, {1.1, 11.5, 500, 0}, {100, 40, 0.3, 0}, {2, 50, 400, 12}};
    float x[64], curve[64];
    for (int i = 0; i < 64; ++i) x[i] = 300.0f + 5.0f * static_cast<float>(i);
    for (int model = 0; model < 4; ++model) {
        PeakModelCurve(model, params[model], 4.0, x, 64, curve);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(curve[i], static_cast<float>(PeakModelValue(model, params[model], 4.0, x[i])))
                << "model " << model << " point " << i;
    }
    EXPECT_FALSE(IsBuiltInModel(4));
    EXPECT_EQ(PeakModelValue(4, params[0], 4.0, 400), 0.0);
    // The Gaussian's closed form.
    EXPECT_DOUBLE_EQ(PeakModelValue(3, params[3], 0, 412), 2 + 50 * std::exp(-0.5));
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

// A Gaussian over a region that holds it whole: position, height and the
// area b * w * sqrt(2 pi) come out of the 10,000 samples.
TEST(PeakProperties, GaussianPositionHeightAndArea) {
    const double g[4] = {0, 50, 412, 12};
    std::vector<float> x;
    for (int i = 0; i < 300; ++i) x.push_back(250.0f + static_cast<float>(i));
    const CPeakProperties r =
        ComputePeakProperties(x.data(), 0, 299, [&g](double t) { return PeakModelValue(3, g, 0, t); });
    EXPECT_NEAR(r.position, 412, 0.03);
    EXPECT_NEAR(r.height, 50, 1e-4);
    EXPECT_NEAR(r.area, 50 * 12 * std::sqrt(2 * M_PI), 0.1);
    // The region's own order does not matter; an empty region is zeros.
    std::reverse(x.begin(), x.end());
    EXPECT_NEAR(ComputePeakProperties(x.data(), 0, 299, [&g](double t) { return PeakModelValue(3, g, 0, t); }).position,
                412, 0.03);
    const CPeakProperties none = ComputePeakProperties(x.data(), 5, 4, [](double) { return 1.0; });
    EXPECT_EQ(none.height, 0.0);
    EXPECT_EQ(none.area, 0.0);
}

}  // namespace
}  // namespace orvex
