// The Levenberg-Marquardt engine on noise-free curves of the program's own
// models, and its rules: rejected steps undone, locks, limits, the zero
// parameter's derivative, a singular system, nothing to fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fitting/LmEngine.h"
#include "fitting/PeakModels.h"

namespace orvex {
namespace {

class LmEngine : public ::testing::Test {
protected:
    // n points from x0 in steps dx of the model with the true parameters.
    void MakeCurve(int model, const std::vector<std::vector<double>>& truth, int n, float x0, float dx,
                   double beta = 4.0) {
        m_model = model;
        m_beta = beta;
        paraNum = static_cast<int>(truth[0].size());
        peaks = static_cast<int>(truth.size());
        x.assign(n, 0);
        y.assign(n, 0);
        sigma.assign(n, 1.0);
        double t[kFitPeaks * kParamStride] = {};
        for (int p = 0; p < peaks; ++p)
            for (int k = 0; k < paraNum; ++k) t[ParamIndex(p, k)] = truth[p][k];
        for (int i = 0; i < n; ++i) {
            x[i] = x0 + dx * static_cast<float>(i);
            double v = 0;
            for (int p = 0; p < peaks; ++p) v += PeakModelValue(model, t + ParamIndex(p, 0), beta, x[i]);
            y[i] = static_cast<float>(v);
        }
        for (int j = 0; j < 100; ++j) free[j] = 1;
        for (int k = 0; k < kFitParams; ++k) {
            paraMin[k] = -1e30;
            paraMax[k] = 1e30;
        }
    }
    void Start(const std::vector<std::vector<double>>& start) {
        for (int p = 0; p < peaks; ++p)
            for (int k = 0; k < paraNum; ++k) a[ParamIndex(p, k)] = start[p][k];
        alamda = -1;
    }
    CFitData Data() { return {x.data(), y.data(), sigma.data(), 0, static_cast<int>(x.size()) - 1}; }
    CFitModel Model() { return {peaks, paraNum, free, paraMin, paraMax, m_model, m_beta, nullptr}; }
    CLmState State() { return {a, alpha, alphaSave, work, betaVec, vec, da, aSave, chisq, ochisq, alamda, mfit}; }
    int Run(int steps, bool holdAtLimits = false, bool analytic = false) {
        const CFitData d = Data();
        CFitModel m = Model();
        m.holdAtLimits = holdAtLimits;
        m.analyticDerivatives = analytic;
        CLmState s = State();
        for (int i = 0; i < steps; ++i)
            if (!LmStep(d, m, s)) return i;
        return steps;
    }

    int m_model = 3, peaks = 1, paraNum = 4;
    double m_beta = 4;
    std::vector<float> x, y;
    std::vector<double> sigma;
    int free[100] = {};
    double paraMin[kFitParams] = {}, paraMax[kFitParams] = {};
    double a[100] = {}, alpha[kLmMatrix * kLmMatrix] = {}, alphaSave[kLmMatrix * kLmMatrix] = {};
    double work[kLmMatrix * kLmMatrix] = {}, betaVec[100] = {}, vec[100] = {}, da[100] = {}, aSave[100] = {};
    double chisq = 0, ochisq = 0, alamda = -1;
    int mfit = 0;
};

TEST_F(LmEngine, RecoversTwoGaussians) {
    MakeCurve(3, {{0, 1000, 380, 15}, {0, 600, 430, 20}}, 200, 300, 1);
    Start({{0, 800, 370, 12}, {0, 700, 440, 25}});  // offsets start at exactly 0
    Run(200);
    EXPECT_LT(chisq, 1e-6);
    EXPECT_NEAR(a[ParamIndex(0, 2)], 380, 1e-4);
    EXPECT_NEAR(a[ParamIndex(1, 2)], 430, 1e-4);
    EXPECT_NEAR(a[ParamIndex(0, 1)], 1000, 1e-2);
    EXPECT_NEAR(a[ParamIndex(1, 3)], 20, 1e-4);
}

TEST_F(LmEngine, RecoversAFirstOrderPeak) {
    // E = 1.2 eV, s = 10^12 /s, beta = 4 K/s: a peak near 450 K.
    MakeCurve(1, {{1.2, 12, 1e4}}, 300, 350, 1);
    Start({{1.15, 11.5, 1.2e4}});
    Run(400);
    EXPECT_NEAR(a[0], 1.2, 1e-4);
    EXPECT_NEAR(a[1], 12, 1e-3);
    EXPECT_NEAR(a[2] / 1e4, 1, 1e-3);
}

// A trial no better than the accepted point (here: the centre, the only
// free parameter, is held by its limits, so the trial is the same point
// with the same chi-square) is rejected and undone.
TEST_F(LmEngine, RejectedStepLeavesEverythingAsItWas) {
    MakeCurve(3, {{0, 1000, 380, 15}}, 100, 330, 1);
    Start({{0, 1000, 375, 15}});
    free[0] = free[1] = free[3] = 0;
    paraMin[2] = paraMax[2] = 375;
    const CFitData d = Data();
    const CFitModel m = Model();
    CLmState s = State();
    ASSERT_TRUE(LmStep(d, m, s));
    EXPECT_EQ(alamda, 0.01);
    const std::vector<double> aBefore(a, a + 100), alphaBefore(alpha, alpha + kLmMatrix * kLmMatrix);
    const double betaBefore = betaVec[0], chiBefore = chisq;
    ASSERT_TRUE(LmStep(d, m, s));
    EXPECT_EQ(alamda, 0.1);
    EXPECT_EQ(std::vector<double>(a, a + 100), aBefore);
    EXPECT_EQ(std::vector<double>(alpha, alpha + kLmMatrix * kLmMatrix), alphaBefore);
    EXPECT_EQ(betaVec[0], betaBefore);
    EXPECT_EQ(chisq, chiBefore);
    EXPECT_GT(chisq, 0.0);
}

// The same with every parameter free, from a start so far off that a trial
// overshoots: the rejected trial moved the parameters, and they come back
// to the accepted point, bit for bit.
TEST_F(LmEngine, RejectedTrialOfFreeParametersIsUndone) {
    MakeCurve(3, {{0, 1000, 380, 15}}, 100, 330, 1);
    Start({{0, 200, 420, 4}});
    const CFitData d = Data();
    const CFitModel m = Model();
    CLmState s = State();
    int rejected = 0;
    for (int i = 0; i < 300 && rejected < 3; ++i) {
        const std::vector<double> before(a, a + 4);
        const double chiBefore = chisq, lambdaBefore = alamda;
        ASSERT_TRUE(LmStep(d, m, s));
        if (lambdaBefore > 0 && alamda > lambdaBefore) {
            ++rejected;
            EXPECT_EQ(std::vector<double>(a, a + 4), before) << i;
            EXPECT_EQ(chisq, chiBefore) << i;
        } else if (lambdaBefore > 0) {
            EXPECT_LE(chisq, chiBefore) << i;  // an accepted step never raises chi-square
        }
    }
    EXPECT_EQ(rejected, 3);
}

TEST_F(LmEngine, LocksAndLimits) {
    MakeCurve(3, {{0, 1000, 380, 15}}, 100, 330, 1);
    Start({{0, 900, 375, 14}});
    free[0] = 0;       // the offset is locked
    paraMax[2] = 377;  // the centre may not pass 377
    Run(100);
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(mfit, 3);
    EXPECT_EQ(a[2], 377.0);
}

// Held at its limit, a parameter whose gradient points out of its range
// sits out the steps: the others reach the fit with that parameter locked
// at the limit, to the last digits, in a few steps (cut back to the limit
// at every step instead, E of a first-order peak drags log s along its
// valley).  One at its limit whose gradient points inward moves off it.
TEST_F(LmEngine, AParameterHeldAtItsLimitLetsTheOthersTakeFullSteps) {
    MakeCurve(1, {{1.2, 12, 1e4}}, 300, 350, 1);
    Start({{1.18, 11.5, 1e4}});
    free[0] = 0;
    Run(200);
    const std::vector<double> locked(a, a + 3);
    Start({{1.15, 11.5, 1.2e4}});
    free[0] = 1;
    paraMax[0] = 1.18;
    Run(30, true);
    EXPECT_EQ(a[0], 1.18);
    for (int k : {1, 2}) EXPECT_NEAR(a[k], locked[static_cast<std::size_t>(k)], 1e-9 * std::fabs(locked[k])) << k;
    // From the limit, towards the data's E.
    paraMax[0] = 1.25;
    Start({{1.25, 12, 1e4}});
    Run(200, true);
    EXPECT_NEAR(a[0], 1.2, 1e-4);
}

TEST_F(LmEngine, ZeroParameterHasAFiniteDerivative) {
    MakeCurve(3, {{0, 1000, 380, 15}}, 10, 370, 2);
    Start({{0, 1000, 380, 15}});
    double total, dyda[4];
    EvaluateDerivatives(Model(), a, 380, total, dyda);
    EXPECT_DOUBLE_EQ(total, 1000);
    EXPECT_NEAR(dyda[0], 1.0, 1e-6);  // d/d(offset) of a + b exp(...) is 1
    EXPECT_EQ(a[0], 0.0);             // put back exactly
    EXPECT_NEAR(dyda[1], 1.0, 1e-6);  // the height's derivative at the centre
}

// A fifth parameter the Gaussian never reads has a zero row and column in
// the curvature matrix: the others still move, it stays.
TEST_F(LmEngine, AParameterWithoutInfluenceStaysAndTheOthersMove) {
    MakeCurve(3, {{0, 1000, 380, 15, 7}}, 50, 350, 1);
    Start({{0, 900, 375, 14, 7}});
    Run(100);
    EXPECT_EQ(a[4], 7.0);
    EXPECT_NEAR(a[2], 380, 1e-4);
}

// With a very large sigma every entry of the damped matrix is below the
// solver's absolute pivot limit: singular; nothing moves and lambda rises.
TEST_F(LmEngine, SingularSystemRaisesTheDampingAndMovesNothing) {
    MakeCurve(3, {{0, 1000, 380, 15}}, 50, 350, 1);
    sigma.assign(sigma.size(), 1e13);
    Start({{0, 900, 375, 14}});
    const std::vector<double> before(a, a + 100);
    ASSERT_TRUE(LmStep(Data(), Model(), *std::make_unique<CLmState>(State())));
    EXPECT_EQ(alamda, 0.01);
    EXPECT_EQ(std::vector<double>(a, a + 100), before);
}

TEST_F(LmEngine, NothingToFitIsRefused) {
    MakeCurve(3, {{0, 1000, 380, 15}}, 50, 350, 1);
    Start({{0, 900, 375, 14}});
    for (int j = 0; j < 4; ++j) free[j] = 0;
    EXPECT_EQ(Run(5), 0);
    EXPECT_EQ(alamda, -1);  // not even started
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// ComputeCurvature shares what a kinetics peak's points have in common; the
// result must be that of the point-by-point derivatives, bit for bit, also
// for a peak that takes the point-by-point path (an amplitude of exactly 0).
TEST_F(LmEngine, SharedTermsGiveThePointByPointCurvature) {
    // Regions of every length modulo the points the curvature sums at once.
    for (int model : {0, 1})
        for (int points : {400, 401, 402, 403}) {
            SCOPED_TRACE(testing::Message() << "model " << model << ", " << points << " points");
            if (model == 0)
                MakeCurve(0, {{1.1, 11.8, 5e3, 1.4}, {1.3, 12.5, 8e3, 1.7}}, points, 330, 0.5);
            else
                MakeCurve(1, {{1.1, 11.8, 5e3}, {1.3, 12.5, 8e3}}, points, 330, 0.5);
            for (int p = 0; p < 2; ++p)
                for (int k = 0; k < paraNum; ++k) a[ParamIndex(p, k)] *= 1.01;
            a[ParamIndex(1, 2)] = 0.0;
            free[2] = 0;  // peak 0 amplitude locked
            // Weights over three decades, so that a sum in another order
            // shows in the last bits.
            for (std::size_t t = 0; t < x.size(); ++t) sigma[t] = std::pow(10.0, 1.5 * std::sin(0.7 * t));

            // The reference: every point through EvaluateDerivatives.
            double ref[100];
            std::copy(a, a + 100, ref);
            const int n = peaks * paraNum;
            std::vector<double> refAlpha(kLmMatrix * kLmMatrix, 0.0), refG(n, 0.0), dyda(n);
            double refChi = 0;
            for (std::size_t t = 0; t < x.size(); ++t) {
                double ymod;
                EvaluateDerivatives(Model(), ref, x[t], ymod, dyda.data());
                const double dy = y[t] - ymod, w = 1.0 / (sigma[t] * sigma[t]);
                for (int j = 0, i = 0; j < n; ++j) {
                    if (free[j] == 0) continue;
                    for (int l = 0, m = 0; l <= j; ++l)
                        if (free[l] != 0) refAlpha[i * kLmMatrix + m++] += dyda[j] * w * dyda[l];
                    refG[i++] += dy * (dyda[j] * w);
                }
                refChi += dy * dy * w;
            }
            CLmState s = State();
            double g[100];
            ComputeCurvature(Data(), Model(), s, g);
            EXPECT_EQ(mfit, n - 1);
            EXPECT_EQ(Bits(chisq), Bits(refChi));
            EXPECT_EQ(std::vector<double>(a, a + 100), std::vector<double>(ref, ref + 100));
            for (int i = 0; i < mfit; ++i) {
                EXPECT_EQ(Bits(g[i]), Bits(refG[i])) << i;
                for (int m = 0; m <= i; ++m)
                    EXPECT_EQ(Bits(alpha[i * kLmMatrix + m]), Bits(refAlpha[i * kLmMatrix + m])) << i << m;
            }
        }
}

// A step of closed-form peaks takes the derivatives at an accepted trial
// from the terms its judging computed there: the curvature, gradient and
// chi-square are those computed afresh at that point, bit for bit, over a
// region that starts past the first point and with a peak (b = 1) that is
// differentiated numerically between closed-form ones.
TEST_F(LmEngine, AnAcceptedTrialsTermsGiveItsCurvature) {
    MakeCurve(0, {{1.1, 11.8, 5e3, 1.4}, {1.2, 12, 6e3, 1.0}, {1.3, 12.5, 8e3, 1.7}}, 300, 330, 0.5);
    Start({{1.12, 11.9, 5.5e3, 1.5}, {1.21, 12.1, 5e3, 1.0}, {1.28, 12.4, 8.5e3, 1.6}});
    free[ParamIndex(1, 3)] = 0;  // b = 1 stays: that peak is never closed-form
    CFitData d = Data();
    d.first = 17;
    d.last = 282;  // 266 points: a block of fewer than four at the end
    CFitModel m = Model();
    m.analyticDerivatives = true;
    CLmState s = State();
    int accepted = 0;
    for (int step = 0; step < 40; ++step) {
        const double before = ochisq;
        ASSERT_TRUE(LmStep(d, m, s));
        if (step == 0 || !(chisq < before)) continue;
        ++accepted;
        double fa[100], fAlpha[kLmMatrix * kLmMatrix], fSave[kLmMatrix * kLmMatrix], fWork[kLmMatrix * kLmMatrix];
        double fBeta[100], fVec[100], fDa[100], fASave[100], fChi = 0, fOchi = 0, fLam = 0;
        int fMfit = 0;
        std::copy(a, a + 100, fa);
        CLmState fresh{fa, fAlpha, fSave, fWork, fBeta, fVec, fDa, fASave, fChi, fOchi, fLam, fMfit};
        ComputeCurvature(d, m, fresh, fBeta);
        ASSERT_EQ(fMfit, mfit);
        EXPECT_EQ(Bits(fChi), Bits(chisq)) << step;
        for (int i = 0; i < mfit; ++i) {
            EXPECT_EQ(Bits(fBeta[i]), Bits(betaVec[i])) << step << " " << i;
            for (int k = 0; k < mfit; ++k)
                EXPECT_EQ(Bits(fAlpha[i * kLmMatrix + k]), Bits(alpha[i * kLmMatrix + k])) << step << " " << i;
        }
    }
    EXPECT_GT(accepted, 5);
}

// With numeric derivatives and curvature at every trial (the window's
// engine), and with closed-form derivatives and trials judged by their
// chi-square alone (the tool's): the same peaks.
TEST_F(LmEngine, RecoversTwoGeneralOrderPeaks) {
    for (bool analytic : {false, true}) {
        SCOPED_TRACE(analytic ? "closed form" : "numeric");
        MakeCurve(0, {{1.2, 12, 1e4, 1.3}, {1.5, 13.5, 2e4, 1.8}}, 350, 330, 1, 2.0);
        Start({{1.17, 11.7, 1.1e4, 1.4}, {1.53, 13.8, 1.8e4, 1.7}});
        Run(600, false, analytic);
        for (int p = 0; p < 2; ++p) {
            EXPECT_NEAR(a[ParamIndex(p, 0)], p == 0 ? 1.2 : 1.5, 1e-3);
            EXPECT_NEAR(a[ParamIndex(p, 1)], p == 0 ? 12 : 13.5, 1e-2);
            EXPECT_NEAR(a[ParamIndex(p, 3)], p == 0 ? 1.3 : 1.8, 1e-3);
        }
        EXPECT_LT(chisq, 1e-6);
    }
}

}  // namespace
}  // namespace orvex
