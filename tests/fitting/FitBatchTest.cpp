// The batch's extrapolation check, taken piece by piece: a parameter that
// kept moving one way jumps on by 20 times its movement when chi-square
// does not grow and every parameter stays inside its limits; otherwise
// every parameter of that check goes back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fitting/FitBatch.h"
#include "fitting/FitConvergence.h"
#include "fitting/FitQuality.h"
#include "fitting/PeakModels.h"

namespace orvex {
namespace {

struct CGaussianProblem {
    std::vector<float> x, y;
    std::vector<double> sigma;
    int free[100];
    double paraMin[kFitParams], paraMax[kFitParams];
    double a[100] = {};
    CLmScratch lm;
    double scratch[100] = {};

    CGaussianProblem() {
        const double truth[4] = {0, 1000, 400, 20};
        for (int i = 0; i < 200; ++i) {
            x.push_back(300.0f + i);
            y.push_back(static_cast<float>(PeakModelValue(3, truth, 1, x.back())));
        }
        sigma.assign(200, 1.0);
        std::fill(free, free + 100, 1);
        std::fill(paraMin, paraMin + kFitParams, -1e6);
        std::fill(paraMax, paraMax + kFitParams, 1e6);
        const double start[4] = {0, 1000, 390, 20};
        std::copy(start, start + 4, a);
    }
    CFitData Data() { return {x.data(), y.data(), sigma.data(), 0, 199}; }
    CFitModel Model() { return {1, 4, free, paraMin, paraMax, 3, 1.0, nullptr}; }
    CLmState State() { return lm.State(a); }

    // The check at j = 200 with the centre's trend `centreTrend` from the
    // anchor `anchor` and the width's `widthTrend` from its own.
    void CheckAt200(CFitBatch& b, double anchor, int centreTrend = 150, int widthTrend = -120,
                    const CFitModel* model = nullptr) {
        b.running = true;
        b.j = 200;
        b.next = BatchPiece::Extrapolate;
        b.trend[2] = centreTrend;
        b.anchor[2] = anchor;
        b.trend[3] = widthTrend;
        b.anchor[3] = 20.02;
        CLmState s = State();
        lm.alamda = 0.01;
        const CFitModel m = model != nullptr ? *model : Model();
        RunBatch(Data(), m, s, b, scratch, nullptr, [](BatchPiece) { return false; });  // extrapolate
        RunBatch(Data(), m, s, b, scratch, nullptr, [](BatchPiece) { return false; });  // judge
    }
};

TEST(FitBatch, ExtrapolationTowardsTheMinimumIsKept) {
    CGaussianProblem f;
    CFitBatch b;
    f.CheckAt200(b, 389.5);  // 390 + 20 * 0.5 = 400, the true centre
    EXPECT_DOUBLE_EQ(f.a[2], 400.0);
    EXPECT_DOUBLE_EQ(f.a[3], 20.0 + 20 * (20.0 - 20.02));
    EXPECT_EQ(b.trend[2], 0);
    EXPECT_EQ(b.anchor[2], f.a[2]);
    EXPECT_EQ(b.next, BatchPiece::Step);
    EXPECT_EQ(b.j, 201);
}

// A trend of exactly 100 either way extrapolates; 99 does not.
TEST(FitBatch, ExtrapolationStartsAtATrendOfExactly100) {
    struct Case {
        int trend;
        double anchor;  // the centre moves 20 times (390 - anchor) when it extrapolates
        bool moves;
    } cases[] = {{100, 389.5, true}, {-100, 389.5, true}, {99, 389.5, false}, {-99, 389.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trend);
        CGaussianProblem f;
        CFitBatch b;
        f.CheckAt200(b, c.anchor, c.trend, 0);
        EXPECT_EQ(f.a[2], c.moves ? 400.0 : 390.0);
        EXPECT_EQ(f.a[3], 20.0);
        EXPECT_TRUE(b.ok);
    }
}

// Undone, it leaves the curvature and chi-square of the point it went back
// to: also after an extrapolated point whose chi-square was not a number
// (which passed a "did not grow" test and stopped every step after it).
TEST(FitBatch, ExtrapolationThatRaisesChiSquareOrLeavesTheLimitsIsUndone) {
    for (const char* what : {"raises chi-square", "leaves the limits", "is not a number"}) {
        SCOPED_TRACE(what);
        const std::string w = what;
        CGaussianProblem f;
        if (w == "leaves the limits") f.paraMin[3] = 19.7;  // the width jumps to 19.6, below its limit
        CFitModel model = f.Model();
        if (w == "is not a number")  // a model that is a number only up to a centre of 395
            model.formula = [](const double* a, int, double x) {
                return a[2] > 395 ? std::nan("") : PeakModelValue(kGaussian, a, 1, x);
            };
        if (w == "is not a number") model.model = kUserFormula;
        CFitBatch b;
        f.CheckAt200(b, w == "raises chi-square" ? 390.5 : 389.5, 150, -120, &model);  // 390.5: the centre jumps to 380
        EXPECT_EQ(f.a[2], 390.0);
        EXPECT_EQ(f.a[3], 20.0);  // the other parameter goes back too
        EXPECT_EQ(b.trend[2], 0);
        EXPECT_FALSE(b.ok);
        CLmScratch here;
        CLmState at = here.State(f.a);
        double g[100];
        ComputeCurvature(f.Data(), model, at, g);
        EXPECT_EQ(f.lm.chisq, here.chisq);
        EXPECT_EQ(f.lm.ochisq, here.chisq);
        EXPECT_EQ(f.lm.matrices[0], here.matrices[0]);
    }
}

// The batch counts the steps that moved a parameter and those rejected at
// a trial point that is not finite; only the second kind alone is a fit
// whose every step was rejected (a start at the minimum is not).
TEST(FitBatch, StepsThatMovedAndTrialsThatWereNotFinite) {
    struct Case {
        const char* what;
        bool nanOffStart;
        double centre;
        int accepted;  // steps that moved: 1 some, 0 none, -1 either
        bool rejected;
    } cases[] = {
        {"a start off the minimum", false, 390, 1, false},
        {"a start at the minimum (rounding may still move it)", false, 400, -1, false},
        {"a model finite only at the start", true, 390, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGaussianProblem f;
        f.a[2] = c.centre;
        CFitModel m = f.Model();
        if (c.nanOffStart) {
            m.model = kUserFormula;
            m.formula = [&c](const double* a, int, double x) {
                return a[2] == c.centre ? PeakModelValue(3, a, 1, x) : std::nan("");
            };
        }
        CFitBatch b;
        CLmState s = f.State();
        RunBatch(f.Data(), m, s, b, f.scratch, nullptr, nullptr);
        EXPECT_EQ(b.steps, kBatchSteps);
        if (c.accepted >= 0) {
            EXPECT_EQ(b.accepted > 0, c.accepted == 1);
        }
        EXPECT_EQ(EveryStepRejected(b), c.rejected);
        if (c.rejected) {
            EXPECT_EQ(f.a[2], c.centre);
        }
    }
}

// The convergence rule over whole batches: stale batches in a row, a
// measure of 0, and a first measure that is not finite.
TEST(FitConvergence, StaleBatchesZeroAndNonFiniteMeasures) {
    struct Case {
        const char* what;
        double tolerance;
        int patience;
        std::vector<double> measures;
        int endsAfter;  // batches until converged, 0: not within them
    } cases[] = {
        {"l2: one batch that no longer falls", 1e-10, 1, {100, 50, 50 - 1e-10}, 3},
        {"l2: still falling", 1e-10, 1, {100, 50, 49.9}, 0},
        {"l1: three stale batches in a row", 1e-6, 3, {100, 100, 99.99999999, 90, 90, 90, 90}, 7},
        {"a measure of 0 ends at once", 1e-10, 3, {100, 0}, 2},
        {"a first measure that is not a number", 1e-10, 1, {std::nan("")}, 1},
        {"a first measure that is infinite", 1e-10, 1, {HUGE_VAL, 5}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFitConvergence conv{c.tolerance, c.patience};
        int ended = 0;
        for (std::size_t i = 0; i < c.measures.size() && ended == 0; ++i)
            if (conv.AfterBatch(c.measures[i])) ended = static_cast<int>(i) + 1;
        EXPECT_EQ(ended, c.endsAfter);
    }
}

TEST(FitBatch, ReportIntervalNeverDividesByZero) {
    EXPECT_EQ(ReportInterval(0), 2000);
    EXPECT_EQ(ReportInterval(1), 2000);
    EXPECT_EQ(ReportInterval(40), 50);
    EXPECT_EQ(ReportInterval(100), 20);
}

// The quality of y (at x = 0, 1, ...) over points first..last fitted by a
// constant 12 (a Gaussian of height 0 whose offset alone is free).
CFitQuality ConstantOf12(const std::vector<float>& y, int first, int last) {
    CGaussianProblem f;
    std::vector<float> x(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i);
    std::vector<double> sigma(y.size(), 1.0);
    const double a0[4] = {12, 0, 0, 1};
    std::copy(a0, a0 + 4, f.a);
    int freeFlags[4] = {1, 0, 0, 0};
    const CFitModel m{1, 4, freeFlags, f.paraMin, f.paraMax, 3, 1.0, nullptr};
    return ComputeFitQuality({x.data(), y.data(), sigma.data(), first, last}, m, f.a);
}

// Quality of an exact fit and of one with known residuals: three points,
// one free parameter (the offset of a Gaussian of height 0).
TEST(FitQuality, FomReducedChiSquareAndUncertainty) {
    CGaussianProblem f;
    const double truth[4] = {0, 1000, 400, 20};
    std::copy(truth, truth + 4, f.a);
    CFitQuality exact = ComputeFitQuality(f.Data(), f.Model(), f.a);
    EXPECT_NEAR(exact.fom, 0.0, 1e-5);
    EXPECT_EQ(exact.points, 200);
    EXPECT_EQ(exact.freeParams, 4);

    // y = 10, 12, 14 fitted by a constant 12 (height 0): residuals -2, 0, 2.
    const CFitQuality q = ConstantOf12({10, 12, 14}, 0, 2);
    EXPECT_NEAR(q.fom, 100.0 * 4 / 36, 1e-9);
    EXPECT_NEAR(q.chisq, 8.0, 1e-9);
    EXPECT_NEAR(q.reducedChisq, 4.0, 1e-9);
    // alpha = 3 (three points, derivative 1): u = sqrt(4 / 3), the standard
    // error of a mean of three values with sample variance 4.
    EXPECT_NEAR(q.uncertainty[0], std::sqrt(4.0 / 3.0), 1e-6);
    EXPECT_EQ(q.uncertainty[1], 0.0);
}

// Regions of one and two points with one free parameter: with as many
// points as free parameters there is no reduced chi-square and no
// uncertainty (not a number, never an infinity); one point more gives both.
TEST(FitQuality, OneAndTwoPointRegions) {
    const CFitQuality one = ConstantOf12({10, 14}, 1, 1);
    EXPECT_EQ(one.points, 1);
    EXPECT_NEAR(one.chisq, 4.0, 1e-9);
    EXPECT_TRUE(std::isnan(one.reducedChisq));
    EXPECT_TRUE(std::isnan(one.uncertainty[0]));
    const CFitQuality two = ConstantOf12({10, 14}, 0, 1);
    EXPECT_EQ(two.points, 2);
    EXPECT_NEAR(two.reducedChisq, 8.0, 1e-9);  // residuals -2 and 2, one degree of freedom
    EXPECT_NEAR(two.uncertainty[0], std::sqrt(8.0 / 2.0), 1e-6);
}

// A second peak far outside the data changes nothing there: its parameters
// have no uncertainty, and the first peak's are those it has alone (apart
// from the scale chi2_nu, which counts the free parameters).
TEST(FitQuality, APeakOutsideTheDataLeavesTheOthersUncertainties) {
    CGaussianProblem f;
    const double truth[4] = {0, 1000, 400, 20};
    for (int i = 0; i < 200; ++i) f.y[i] += static_cast<float>(i % 3 - 1);  // residuals
    std::copy(truth, truth + 4, f.a);
    const CFitQuality alone = ComputeFitQuality(f.Data(), f.Model(), f.a);
    const double far[4] = {0, 1000, 1e5, 1};
    std::copy(far, far + 4, f.a + ParamIndex(1, 0));
    f.free[4] = 0;  // its offset (which would act everywhere) locked
    CFitModel two = f.Model();
    two.peaks = 2;
    const CFitQuality q = ComputeFitQuality(f.Data(), two, f.a);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(std::isfinite(alone.uncertainty[k]));
        EXPECT_NEAR(q.uncertainty[k] / std::sqrt(q.reducedChisq), alone.uncertainty[k] / std::sqrt(alone.reducedChisq),
                    1e-6 * alone.uncertainty[k]);
        if (k > 0) {
            EXPECT_TRUE(std::isnan(q.uncertainty[4 + k]));
        }
    }
}

}  // namespace
}  // namespace orvex
