// The starts of the fit search: the step limit holds to the step, and the
// search's second start is screened against the first fit (a start that
// falls behind ends at once, one no better ends at the screen, a better one
// goes on to convergence).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fitting/FitBackground.h"
#include "fitting/FitLayout.h"
#include "fitting/FitStarts.h"
#include "fitting/PeakModels.h"

namespace orvex {
namespace {

constexpr double kBeta = 2.0;

// Two overlapping general-order peaks over a rising background, 500
// points at 0.5 K with counting noise of a fixed seed.
struct CCurve {
    std::vector<float> x, y;
    std::vector<double> sigma;
    int free[kFitPeaks * kParamStride];
    double paraMin[kFitParams] = {0.6, 7, 10, 1.001, 0, 0, 0, -1e9, 0, 1};
    double paraMax[kFitParams] = {3, 30, 1e8, 2, 0, 0, 0, 1e9, 1e9, 1e4};
    double truth[kFitPeaks * kParamStride] = {};

    CCurve() {
        const double peaks[2][4] = {{1.2, 12.5, 4e5, 1.4}, {1.3, 12.8, 2e5, 1.2}};
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < 4; ++k) truth[ParamIndex(p, k)] = peaks[p][k];
        truth[kBackgroundSlot] = 5;
        truth[kBackgroundSlot + 1] = 1e-3;
        truth[kBackgroundSlot + 2] = 60;
        std::mt19937 random(7);
        for (int i = 0; i < 500; ++i) {
            const double t = 350 + 0.5 * i;
            const double f = PeakModelValue(kGeneralOrder, truth, kBeta, t) +
                             PeakModelValue(kGeneralOrder, truth + ParamIndex(1, 0), kBeta, t) +
                             BackgroundValue(kExpBackground, truth + kBackgroundSlot, t);
            x.push_back(static_cast<float>(t));
            y.push_back(static_cast<float>(std::poisson_distribution<int>(f)(random)));
            sigma.push_back(std::sqrt(std::max<double>(y.back(), 1)));
        }
        std::fill(std::begin(free), std::end(free), 1);
    }
    CFitData Data() const { return {x.data(), y.data(), sigma.data(), 0, 499}; }
    CFitModel Model() const { return {2, 4, free, paraMin, paraMax, kGeneralOrder, kBeta, nullptr, kExpBackground}; }
};

// A start far from the peaks (the first peak's E high and log s low, the
// second's the other way round, both too low) that needs about 3,200 steps
// of the l2 fit (about 500 under l1): past the screen of 2,000 steps.
// Such starts are rare: of 400 random starts over the limits, this was the
// one the engine took longest on.
std::vector<double> SlowStart(const CCurve& c) {
    std::vector<double> a(c.truth, c.truth + kFitPeaks * kParamStride);
    const double first[4] = {2.065, 10.09, 3.897e4, 1.672}, second[4] = {1.291, 13.94, 1.052e4, 1.349};
    for (int k = 0; k < 4; ++k) {
        a[ParamIndex(0, k)] = first[k];
        a[ParamIndex(1, k)] = second[k];
    }
    return a;
}

// A first fit made of the start's own run with every best scaled by
// `until` up to step `from` and by `after` past it.
CStartResult Lead(const CStartResult& run, int steps, double until, int from, double after) {
    CStartResult lead = run;
    lead.steps = steps;
    for (auto& [at, best] : lead.trace) best *= at < from ? until : after;
    lead.measure = lead.trace.back().second;
    return lead;
}

TEST(ScreenedStart, ScreensThenGoesOnOnlyWhenBetter) {
    const CCurve c;
    const std::vector<double> a = SlowStart(c);
    const CStartResult alone = RunStart(c.Data(), c.Model(), a.data(), 20000);
    ASSERT_GT(alone.steps, kScreenSteps) << "the start must outlast the screen for the cases below";
    ASSERT_LT(alone.steps, 4000);
    ASSERT_GT(alone.trace.size(), 4u);
    // The batch of alone that ends first at or past `steps`.
    const auto batchPast = [&alone](int steps) {
        for (const auto& [at, best] : alone.trace)
            if (at >= steps) return at;
        return 0;
    };
    // Where a first fit that pulls 5 % ahead from step 1000 leaves it
    // behind, and where one it never catches does: at its first batch
    // judged.
    const int past1000 = batchPast(1000), judged = batchPast(kRaceFrom);
    ASSERT_GT(past1000, judged);
    CStartResult never, always;  // a first fit it cannot beat, and one it always beats
    never.measure = 0;
    never.steps = 10;
    always.measure = HUGE_VAL;
    always.steps = 10;
    // Always 1 % ahead of it (within the margin) and never beaten.
    const CStartResult close = Lead(alone, 10, 0.99, 0, 0.99), closeLong = Lead(alone, 1000, 0.99, 0, 0.99);
    const CStartResult pulling = Lead(alone, alone.steps, 0.99, 1000, 0.95);
    struct CCase {
        const char* name;
        const CStartResult* first;
        int maxSteps;
        int minSteps, maxStepsSeen;  // the steps the result may have taken
        const char* stop;            // empty: converged
    };
    const CCase cases[] = {
        {"behind from the start: ends at the first batch judged", &never, 20000, judged, judged,
         "behind the first start"},
        {"falls behind later: ends after that batch", &pulling, 20000, past1000, past1000, "behind the first start"},
        {"keeps up, no better after the screen: stops there", &close, 20000, kScreenSteps, kScreenSteps,
         "the step limit 2000 reached"},
        {"better after the screen: goes on to convergence", &always, 20000, kScreenSteps + 1, 20000, ""},
        {"a long first fit screens for four times its steps", &closeLong, 20000, alone.steps, alone.steps, ""},
        {"the step limit below the screen is the screen", &always, 1000, 1000, 1000, "the step limit 1000 reached"},
        {"going on stays within the step limit", &always, 2200, 2200, 2200, "the step limit 2200 reached"},
    };
    for (const CCase& k : cases) {
        SCOPED_TRACE(k.name);
        const CStartOptions o{k.maxSteps, 1, 2};
        const CStartResult r = ScreenedStart(c.Data(), c.Model(), a.data(), o, *k.first);
        EXPECT_GE(r.steps, k.minSteps);
        EXPECT_LE(r.steps, k.maxStepsSeen);
        // Its trace runs over all its steps, for a later start to be held against.
        ASSERT_FALSE(r.trace.empty());
        EXPECT_EQ(r.trace.back().first, r.steps);
        EXPECT_TRUE(std::is_sorted(r.trace.begin(), r.trace.end()));
        if (*k.stop != 0) {
            EXPECT_EQ(r.stop, k.stop);
        } else {
            EXPECT_EQ(r.stop, "chi-square no longer falls");
            EXPECT_LE(r.measure, alone.measure * (1 + 1e-6));
        }
    }
}

// A step limit of N is N steps at most, also where N ends inside a batch.
TEST(RunStart, StopsAtTheStepLimit) {
    const CCurve c;
    const std::vector<double> a = SlowStart(c);
    // Limits below the steps this start needs under each loss.
    const std::pair<FitLoss, int> cases[] = {{FitLoss::L2, 1},      {FitLoss::L2, 137}, {FitLoss::L2, 1000},
                                             {FitLoss::L1, 137},    {FitLoss::L1, 400}, {FitLoss::Poisson, 1},
                                             {FitLoss::Poisson, 20}};
    for (const auto& [loss, limit] : cases) {
        SCOPED_TRACE(testing::Message() << "loss " << static_cast<int>(loss) << ", limit " << limit);
        CFitData data = c.Data();
        data.loss = loss;
        const CStartResult r = RunStart(data, c.Model(), a.data(), limit);
        EXPECT_EQ(r.steps, limit);
        EXPECT_EQ(r.stop, "the step limit " + std::to_string(limit) + " reached");
        EXPECT_TRUE(r.stepLimit);
        EXPECT_TRUE(std::isfinite(r.measure));
    }
}

}  // namespace
}  // namespace orvex
