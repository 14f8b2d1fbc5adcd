// The built-in peak models: a curve computed at once equals the values
// computed point by point, for every model.
#include <gtest/gtest.h>

#include <cmath>

#include "fitting/PeakModels.h"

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
