// Automatic initial peaks on synthetic glow curves whose peaks are known:
// every true peak gets a placed peak whose maximum lies within a few
// channels of it, also where the region is long enough to be placed on the
// means of groups of points.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "fitting/AutoPeaks.h"
#include "fitting/PeakModels.h"

namespace orvex {
namespace {

constexpr double kBeta = 5.0;

struct CSyntheticCurve {
    int model;
    std::vector<float> x, y;
    std::vector<double> sigma;
    std::vector<int> truePeaks;  // channels of the true maxima
    double paraMin[kFitParams], paraMax[kFitParams];

    // n points from 300 K to 700 K holding the peaks (Tm, Im) of model.
    CSyntheticCurve(int m, int n, const std::vector<CInitialPeak>& peaks) : model(m) {
        for (int i = 0; i < n; ++i) x.push_back(static_cast<float>(300.0 + 400.0 * i / (n - 1)));
        y.assign(x.size(), 0.0f);
        for (const CInitialPeak& p : peaks) {
            double a[kFitParams] = {};
            InitialPeakParameters(model, p, kBeta, a);
            int top = 0;
            for (int i = 0; i < n; ++i) {
                y[i] += static_cast<float>(PeakModelValue(model, a, kBeta, x[i]));
                if (PeakModelValue(model, a, kBeta, x[i]) > PeakModelValue(model, a, kBeta, x[top])) top = i;
            }
            truePeaks.push_back(top);
        }
        sigma.assign(x.size(), 1.0);
        // The limits of a new document; wide ones for the Gaussian.
        const double lo[4] = {0.6, 7, 10, 1.001}, hi[4] = {3, 30, 1e8, 2};
        for (int k = 0; k < kFitParams; ++k) {
            paraMin[k] = model == 3 ? -1e9 : (k < 4 ? lo[k] : 1.0);
            paraMax[k] = model == 3 ? 1e9 : (k < 4 ? hi[k] : 1e7);
        }
    }
    CFitData Data(int first = 0, int last = -1) const {
        return {x.data(), y.data(), sigma.data(), first, last < 0 ? static_cast<int>(x.size()) - 1 : last};
    }
    CFitModel Model() const { return {0, 4, nullptr, paraMin, paraMax, model, kBeta, nullptr}; }
    // The channel of the maximum of placed peak p.
    int PlacedPeak(const double* a, int p) const {
        int top = 0;
        for (int i = 0; i < static_cast<int>(x.size()); ++i)
            if (PeakModelValue(model, a + ParamIndex(p, 0), kBeta, x[i]) >
                PeakModelValue(model, a + ParamIndex(p, 0), kBeta, x[top]))
                top = i;
        return top;
    }
};

CInitialPeak Peak(double tm, double im, double e, double halfWidth = 0) {
    CInitialPeak p;
    p.tm = tm;
    p.im = im;
    p.energy = e;
    p.halfWidth = halfWidth;
    return p;
}

struct CAutoCase {
    const char* name;
    int model, points;
    std::vector<CInitialPeak> peaks;
};

TEST(AutoPeaks, KnownPeaksAreFoundWithinAFewChannels) {
    const CAutoCase cases[] = {
        {"first order, one peak", 1, 200, {Peak(450, 5000, 1.2)}},
        {"first order, three peaks, 256 points (placed point by point)",
         1,
         256,
         {Peak(380, 4000, 1.0), Peak(470, 9000, 1.3), Peak(580, 3000, 1.6)}},
        {"first order, three peaks, 257 points (placed on means of pairs)",
         1,
         257,
         {Peak(380, 4000, 1.0), Peak(470, 9000, 1.3), Peak(580, 3000, 1.6)}},
        {"first order, three peaks, 1025 points (placed on means of five)",
         1,
         1025,
         {Peak(380, 4000, 1.0), Peak(470, 9000, 1.3), Peak(580, 3000, 1.6)}},
        {"general order, two overlapping peaks, 8192 points", 0, 8192, {Peak(430, 8000, 1.2), Peak(480, 3000, 1.4)}},
        {"Gaussian, two peaks", 3, 500, {Peak(400, 2000, 0, 15), Peak(520, 6000, 0, 25)}},
    };
    // Every candidate refined, or only the best (a search's second start).
    for (const CAutoCase& c : cases)
        for (bool bestOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (bestOnly ? ", best candidate only" : ""));
            const CSyntheticCurve curve(c.model, c.points, c.peaks);
            const int count = static_cast<int>(c.peaks.size());
            double a[kFitPeaks * kParamStride] = {};
            ASSERT_EQ(AutoInitialPeaks(curve.Data(), curve.Model(), a, count, nullptr, bestOnly), count);
            std::vector<int> placed;
            for (int p = 0; p < count; ++p) placed.push_back(curve.PlacedPeak(a, p));
            // A few channels, or half a kelvin where the channels are finer.
            const int tolerance = std::max(3, static_cast<int>(0.5 / (400.0 / (c.points - 1))));
            for (int truth : curve.truePeaks) {
                const int nearest = *std::min_element(placed.begin(), placed.end(), [truth](int u, int v) {
                    return std::abs(u - truth) < std::abs(v - truth);
                });
                EXPECT_LE(std::abs(nearest - truth), tolerance) << "true peak at channel " << truth;
            }
        }
}

// One peak more on top of a fit: placed at the peak the fit misses, and
// never a start worse than the fit it grows from, even where the peak
// placed would overshoot (its height is lowered until it does not).
TEST(AutoPeaks, APeakMoreGoesWhereTheFitLeavesTheMostAndStartsNoWorse) {
    const CSyntheticCurve curve(1, 300, {Peak(420, 3000, 1.1), Peak(520, 8000, 1.5)});
    double a[kFitPeaks * kParamStride] = {};
    InitialPeakParameters(1, Peak(520, 8000, 1.5), kBeta, a);  // the larger peak as fitted
    CFitModel model = curve.Model();
    model.peaks = 2;
    ASSERT_TRUE(AddInitialPeak(curve.Data(), model, a, 1));
    EXPECT_LE(std::abs(curve.PlacedPeak(a, 1) - curve.truePeaks[0]), 3);
    auto deviation = [&](int peaks) {
        CFitModel m = model;
        m.peaks = peaks;
        double sum = 0;
        for (std::size_t i = 0; i < curve.x.size(); ++i) sum += std::fabs(curve.y[i] - ModelValue(m, a, curve.x[i]));
        return sum;
    };
    EXPECT_LT(deviation(2), deviation(1));
    // Both peaks already there: a third starts no worse than the two.
    double both[kFitPeaks * kParamStride] = {};
    InitialPeakParameters(1, Peak(420, 3000, 1.1), kBeta, both);
    InitialPeakParameters(1, Peak(520, 8000, 1.5), kBeta, both + ParamIndex(1, 0));
    model.peaks = 3;
    ASSERT_TRUE(AddInitialPeak(curve.Data(), model, both, 2));
    std::copy(both, both + kFitPeaks * kParamStride, a);
    EXPECT_LE(deviation(3), deviation(2));
    // A model without peaks of its own places none.
    model.model = 2;
    EXPECT_FALSE(AddInitialPeak(curve.Data(), model, a, 2));
}

TEST(AutoPeaks, RefusedAndCancelledPlacementsLeaveTheParameters) {
    const CSyntheticCurve curve(1, 200, {Peak(450, 5000, 1.2)});
    double a[kFitPeaks * kParamStride];
    std::fill(a, a + kFitPeaks * kParamStride, 7.0);
    // A region of 4 points is too short; 5 are enough.
    EXPECT_EQ(AutoInitialPeaks(curve.Data(100, 103), curve.Model(), a, 1), 0);
    EXPECT_EQ(a[0], 7.0);
    double five[kFitPeaks * kParamStride] = {};
    EXPECT_EQ(AutoInitialPeaks(curve.Data(100, 104), curve.Model(), five, 1), 1);
    // Models without peaks of their own.
    for (int model : {2, 4}) {
        CFitModel m = curve.Model();
        m.model = model;
        EXPECT_EQ(AutoInitialPeaks(curve.Data(), m, a, 1), 0);
    }
    // Cancelled: nothing placed, nothing changed.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(AutoInitialPeaks(curve.Data(), curve.Model(), a, 3, &cancel), 0);
    EXPECT_TRUE(std::all_of(a, a + kFitPeaks * kParamStride, [](double v) { return v == 7.0; }));
    // More than ten peaks are ten.
    const CSyntheticCurve shortCurve(1, 40, {Peak(450, 5000, 1.2)});
    double many[kFitPeaks * kParamStride] = {};
    EXPECT_EQ(AutoInitialPeaks(shortCurve.Data(), shortCurve.Model(), many, 12), kFitPeaks);
}

}  // namespace
}  // namespace orvex
