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

namespace orvex {
namespace {

// The position is the model's own maximum, not the nearest of the 10,000
// samples (a Gaussian centred between two of them: to 1e-6 K, where the grid
// would miss by up to half a step of 0.03 K); a maximum beyond the region is
// followed out to it and flagged; one that rises without end keeps the end,
// flagged too.  The area stays the samples' sum.
TEST(PeakProperties, ThePositionIsTheModelsOwnMaximum) {
    std::vector<float> x;
    for (int i = 0; i < 300; ++i) x.push_back(250.0f + static_cast<float>(i));
    struct CCase {
        const char* what;
        double centre;  // of a Gaussian of width 12 and height 50
        bool outside;
    } cases[] = {{"between two samples", 412.01234, false},
                 {"below the region", 236.5, true},
                 {"above the region", 571.25, true}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        const double g[4] = {0, 50, c.centre, 12};
        const auto peak = [&g](double t) { return PeakModelValue(3, g, 0, t); };
        for (const CPeakProperties& r :
             {ComputePeakProperties(x.data(), 0, 299, peak), PeakMaximum(x.data(), 0, 299, peak)}) {
            EXPECT_NEAR(r.position, c.centre, 1e-6);
            EXPECT_NEAR(r.height, 50, 1e-9);
            EXPECT_EQ(r.outside, c.outside);
        }
    }
    const CPeakProperties rising = ComputePeakProperties(x.data(), 0, 299, [](double t) { return t; });
    EXPECT_TRUE(rising.outside);
    EXPECT_GE(rising.position, 549.0);
}

// Full width at half maximum, and the separation rule: closer than half the
// narrower one's width is one peak too many, unless one is more than twice
// as wide as the other.
TEST(PeakProperties, WidthAndTheSeparationRule) {
    const double g[4] = {0, 10, 400, 8};
    EXPECT_NEAR(PeakFullWidth([&g](double t) { return PeakModelValue(3, g, 0, t); }, 400, 10, 300),
                2 * std::sqrt(2 * std::log(2.0)) * 8, 1e-9);
    struct CCase {
        double t1, w1, t2, w2;
        bool tooClose;
    } cases[] = {
        {400, 20, 409.9, 20, true},  {400, 20, 410, 20, false},  // at half the width itself: apart
        {400, 20, 405, 30, true},    {400, 20, 405, 40, true},   // twice as wide is not more
        {400, 20, 405, 40.1, false}, {400, 80, 403, 20, false},  // a narrow peak on a broad one
        {400, 20, 390, 10, false},   {400, 20, 397, 10, true},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(TooClose(c.t1, c.w1, c.t2, c.w2), c.tooClose) << c.t2 << " " << c.w2;
        EXPECT_EQ(TooClose(c.t2, c.w2, c.t1, c.w1), c.tooClose);
    }
}

}  // namespace
}  // namespace orvex
