// The Poisson loss: its deviance with zero counts and model values at the
// floor, the engine's Poisson mode, and unscaled uncertainties.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fitting/FitQuality.h"
#include "fitting/PeakModels.h"
#include "fitting/PoissonLoss.h"

namespace orvex {
namespace {

// A constant model a0 over x = 0, 1, ...
struct CConstant {
    std::vector<float> x, y;
    std::vector<double> sigma;
    int free[1] = {1};
    double paraMin[1] = {-1e9}, paraMax[1] = {1e9};
    explicit CConstant(std::vector<float> counts) : y(std::move(counts)), sigma(y.size(), 1.0) {
        for (std::size_t i = 0; i < y.size(); ++i) x.push_back(static_cast<float>(i));
    }
    CFitData Data() const { return {x.data(), y.data(), sigma.data(), 0, static_cast<int>(y.size()) - 1}; }
    CFitModel Model() const {
        return {1, 1, free, paraMin, paraMax, kUserFormula, 1.0, [](const double* a, int, double) { return a[0]; }};
    }
};

TEST(PoissonLoss, DevianceWithZeroCountsAndTheFloor) {
    struct Case {
        const char* what;
        std::vector<float> y;
        double f, deviance;
    } cases[] = {
        {"a perfect model", {4, 4}, 4, 0},
        {"zero counts: 2 f each", {0, 0, 0}, 2.5, 15},
        {"y ln(y / f) terms", {2, 8}, 4, 2 * ((4 - 2 + 2 * std::log(0.5)) + (4 - 8 + 8 * std::log(2.0)))},
        {"a model value of 0 is held at the floor", {3}, 0, 2 * (kPoissonFloor - 3 + 3 * std::log(3 / kPoissonFloor))},
        {"a negative model value too", {0}, -5, 2 * kPoissonFloor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CConstant k(c.y);
        const double a[1] = {c.f};
        EXPECT_NEAR(PoissonDeviance(k.Data(), k.Model(), a), c.deviance, 1e-12 * (1 + std::fabs(c.deviance)));
    }
}

// In the engine's Poisson mode chi-square is the deviance, the gradient
// term sum (y - f) / f df/da and the curvature sum (df/da)^2 / f, with the
// model's values in place of sigma (which is not read).
TEST(PoissonLoss, TheEngineUsesTheDevianceAndTheModelsVariances) {
    CConstant k({2, 8, 0});
    for (double& s : k.sigma) s = std::nan("");
    CFitData data = k.Data();
    data.loss = FitLoss::Poisson;
    double a[1] = {4};
    CLmScratch lm;
    CLmState s = lm.State(a);
    double g[1];
    ComputeCurvature(data, k.Model(), s, g);
    EXPECT_NEAR(lm.chisq, PoissonDeviance(data, k.Model(), a), 1e-12);
    EXPECT_NEAR(g[0], (2 - 4) / 4.0 + (8 - 4) / 4.0 + (0 - 4) / 4.0, 1e-6);
    EXPECT_NEAR(lm.matrices[0], 3 / 4.0, 1e-6);
    // The engine finds the maximum likelihood: the mean of the counts.
    for (int i = 0; i < 50; ++i) LmStep(data, k.Model(), s);
    EXPECT_NEAR(a[0], 10 / 3.0, 1e-6);
}

// For a constant fitted to counts y with sigma^2 = f, the Fisher
// information is N / f: the unscaled uncertainty is sqrt(f / N) whatever
// the scatter, while the scaled one follows the residuals.
TEST(PoissonLoss, UnscaledUncertaintyIsTheFisherInformations) {
    CConstant k({90, 110, 100, 100});
    double a[1] = {100};
    CFitData poisson = k.Data();
    poisson.loss = FitLoss::Poisson;
    const CFitQuality unscaled = ComputeFitQuality(poisson, k.Model(), a, UncertaintyScale::Unscaled);
    EXPECT_NEAR(unscaled.uncertainty[0], std::sqrt(100.0 / 4), 1e-5);
    for (double& s : k.sigma) s = 10;  // sqrt(f)
    const CFitQuality scaled = ComputeFitQuality(k.Data(), k.Model(), a);
    EXPECT_NEAR(scaled.uncertainty[0], std::sqrt(100.0 / 4) * std::sqrt(2.0 / 3.0), 1e-5);  // chi2 2 over 3
}

}  // namespace
}  // namespace orvex
