// The fit control in the view: starting and refusing, batches run whole or
// in pieces, the reports, the end of a fit with its results, undo, and the
// idle scheduler's walk over several curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "PlacePeaks.h"
#include "ViewTestUtil.h"
#include "document/FitDialogs.h"
#include "document/HeaderLayout.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"
#include "view/FitScheduler.h"

namespace orvex {
namespace {

using test::CViewFixture;

// A curve of `peaks` first-order peaks near 350..450 K, n points, and
// start parameters near the true ones.
void FirstOrderCurve(CViewFixture& f, int n, int peaks, int copies = 1) {
    const test::PeakRows truth = {{1.0, 12.0, 2e4}, {1.2, 13.0, 3e4}, {1.4, 14.2, 1.5e4}};
    for (int c = 0; c < copies; ++c)
        f.AddCurve(n, [&](int i) {
            double v = 0;
            for (int p = 0; p < peaks; ++p)
                v += PeakModelValue(kFirstOrder, truth[static_cast<std::size_t>(p)].data(), 5.0, 300.0 + i * 200.0 / n);
            return v * (1.0 + 0.1 * c);
        });
    COrvexDoc& d = *f.doc;
    for (int c = 0; c < d.m_2DFiles; ++c) {
        for (int i = 0; i < n; ++i) d.m_2DX[c][i] = static_cast<float>(300.0 + i * 200.0 / n);
        d.m_2DHeader[c][hdr::kRate2] = 50;  // 5 K/s
    }
    d.LoadCurve(d.m_2DPrevCurve);
    d.m_heatRate = 5.0f;
    test::PlacePeaks(d, kFirstOrder, test::Scaled({truth.begin(), truth.begin() + peaks}, {0.97, 0.97, 0.8}));
    d.m_paraMin[0] = 0.6;
    d.m_paraMax[0] = 3;
    d.m_paraMin[1] = 7;
    d.m_paraMax[1] = 30;
    d.m_paraMin[2] = 10;
    d.m_paraMax[2] = 1e10;
}

std::vector<double> Params(const COrvexDoc& d) { return std::vector<double>(d.m_a, d.m_a + 100); }

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Batches run a piece at a time (one piece an idle call) give what whole
// batches give: the same parameters, chi-square, damping, reports and steps.
// A batch ends early where its damping runs past the point where steps move
// anything (the run rule of orvex-tool).
TEST(FitControl, BatchesInPiecesGiveTheResultsOfWholeBatches) {
    CViewFixture whole, pieces;
    FirstOrderCurve(whole, 200, 2);
    FirstOrderCurve(pieces, 200, 2);
    ASSERT_TRUE(whole.view.StartFit());
    ASSERT_TRUE(pieces.view.StartFit());
    whole.view.RunFitBatch();
    whole.view.RunFitBatch();
    int calls = 0;
    for (int batches = 0; batches < 2; ++calls)
        if (pieces.view.RunFitBatchSlice([](BatchPiece) { return false; })) ++batches;
    EXPECT_GT(calls, pieces.view.m_fitBatch.steps);  // every step a piece, and the reports and checks
    EXPECT_EQ(Params(*pieces.doc), Params(*whole.doc));
    EXPECT_EQ(std::memcmp(&pieces.doc->m_chisq, &whole.doc->m_chisq, sizeof(double)), 0);
    EXPECT_EQ(pieces.doc->m_alamda, whole.doc->m_alamda);
    EXPECT_EQ(pieces.doc->m_strInfo, whole.doc->m_strInfo);
    EXPECT_EQ(pieces.view.m_fitBatch.steps, whole.view.m_fitBatch.steps);
    EXPECT_LE(whole.view.m_fitBatch.steps, 2 * kBatchSteps);
    // And the fit went somewhere: near the true energies.
    EXPECT_NEAR(whole.doc->m_a[0], 1.0, 1e-3);
    EXPECT_NEAR(whole.doc->m_a[ParamIndex(1, 0)], 1.2, 1e-3);
}

TEST(FitControl, ReportsComeEvery2000OverThePeakParameterProductSteps) {
    struct Case {
        int peaks, params, reports;
    } cases[] = {{2, 3, 1}, {1, 1, 1}, {10, 4, 5}, {10, 10, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peaks * 100 + c.params);
        CViewFixture f;
        f.AddCurve(30, [](int i) { return 100.0 + i; });
        f.doc->m_fitFunc = 3;
        f.doc->m_fitparanum = c.params;
        f.doc->m_fitpeaknum = c.peaks;
        for (int j = 40; j < 100; ++j) f.doc->m_ia[j] = 0;  // no more free than the engine holds
        ASSERT_TRUE(f.view.StartFit());
        const int redraws = f.window.liveDrawings;
        f.view.RunFitBatch();
        // After step 0 and every interval; a batch that ends early has the
        // reports of its steps.
        const int steps = f.view.m_fitBatch.steps;
        const int reports = std::min(c.reports, (steps - 1) / ReportInterval(c.peaks * c.params) + 1);
        EXPECT_EQ(Count(f.doc->m_strInfo, "\r\nR="), reports);
        EXPECT_EQ(Count(f.doc->m_strInfo, "Parameter 0: "), reports * c.peaks);
        EXPECT_EQ(f.window.liveDrawings - redraws, reports);
    }
}

TEST(FitControl, CurvesThatCannotBeFittedAreRefused) {
    struct Case {
        const char* what;
        void (*set)(COrvexDoc&);
        const char* message;
    } cases[] = {
        {"all locked", [](COrvexDoc& d) { std::fill(d.m_ia, d.m_ia + 100, 0); }, "无法拟合：所有拟合参数都已锁定!"},
        {"formula without parameters",
         [](COrvexDoc& d) {
             d.m_fitFunc = 4;
             d.m_fitparanum = 0;
         },
         "无法拟合：拟合函数没有参数!"},
        {"empty region",
         [](COrvexDoc& d) {
             d.m_2DStartPoint = 10;
             d.m_2DEndPoint = 5;
         },
         "无法拟合：数据区内没有数据点!"},
        {"51 free",
         [](COrvexDoc& d) {
             d.m_fitFunc = 4;
             d.m_fitparanum = 6;
             d.m_fitpeaknum = 9;
             std::fill(d.m_ia, d.m_ia + 100, 1);
             d.m_ia[0] = d.m_ia[1] = d.m_ia[2] = 0;
         },
         "无法拟合：未锁定的参数有51个，最多50个!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CViewFixture f;
        FirstOrderCurve(f, 100, 1);
        c.set(*f.doc);
        const std::vector<double> before = Params(*f.doc);
        EXPECT_FALSE(f.view.StartFit());
        EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(f.view.m_bFitCurrent, 0);
        EXPECT_FALSE(f.doc->UndoHistory().CanUndo());  // no snapshot taken
        EXPECT_EQ(Params(*f.doc), before);
    }
}

// Exactly 50 free parameters, the most the engine's matrices hold, are
// taken: the fit starts and the engine steps.
TEST(FitControl, ExactlyFiftyFreeParametersAreFitted) {
    CViewFixture f;
    FirstOrderCurve(f, 100, 1);
    COrvexDoc& d = *f.doc;
    d.m_fitFunc = kUserFormula;
    d.m_fitparanum = 6;
    d.m_fitpeaknum = 9;
    std::fill(d.m_ia, d.m_ia + 100, 1);
    d.m_ia[0] = d.m_ia[1] = d.m_ia[2] = d.m_ia[3] = 0;
    ASSERT_TRUE(f.view.StartFit());
    EXPECT_TRUE(f.ui.Messages().empty());
    EXPECT_EQ(d.m_mfit, 50);
    EXPECT_TRUE(d.LmStep());
}

TEST(FitControl, StartFitPreparesWeightsNormAndEngine) {
    CViewFixture f;
    FirstOrderCurve(f, 100, 1);
    COrvexDoc& d = *f.doc;
    d.m_weightVar = 1;
    d.m_weightExp = 0.5f;
    d.m_ia[1] = 0;
    d.m_2DStartPoint = 10;
    d.m_2DEndPoint = 19;
    ASSERT_TRUE(f.view.StartFit());
    double norm = 0;
    for (int i = 0; i < kMaxPoints; ++i) {
        // A count below 1 (here the points past the curve's end) weighs as 1.
        const double w = static_cast<float>(std::pow(std::max(static_cast<double>(d.m_y[i]), 1.0), -0.5));
        if (i >= 10 && i <= 19) norm += d.m_y[i] * d.m_y[i] / (w * w);
        ASSERT_EQ(d.m_weight[i], w) << i;
    }
    EXPECT_DOUBLE_EQ(f.view.m_fitNorm, norm);
    EXPECT_EQ(d.m_alamda, -1);
    EXPECT_EQ(d.m_mfit, 2);
    EXPECT_TRUE(d.UndoHistory().CanUndo());
    EXPECT_EQ(f.view.m_bFitCurrent, 1);
}

// Counts of 0, below 1 and below 0 weigh as a count of 1 whatever the
// exponent: sigma is never 0, infinite or not a number, and the fit's
// chi-square stays finite.
TEST(FitControl, CountsBelowOneWeighAsOne) {
    for (const float n : {-1.0f, -0.5f, 0.5f, 2.0f}) {
        SCOPED_TRACE(n);
        CViewFixture f;
        FirstOrderCurve(f, 100, 1);
        COrvexDoc& d = *f.doc;
        d.m_y[0] = 0;
        d.m_y[1] = 0.25f;
        d.m_y[2] = -40;
        d.m_y[3] = 1;
        d.m_weightVar = 1;
        d.m_weightExp = n;
        d.m_2DStartPoint = 0;
        ASSERT_TRUE(f.view.StartFit());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d.m_weight[i], 1.0) << i;
        EXPECT_TRUE(std::isfinite(f.view.m_fitNorm));
        ASSERT_TRUE(d.LmStep());
        EXPECT_TRUE(std::isfinite(d.m_chisq));
    }
}

// The window's report says "at limit" for a free parameter held at one of
// its limits, and gives the others their uncertainty.
TEST(FitControl, TheReportSaysWhichParameterIsAtALimit) {
    CViewFixture f;
    FirstOrderCurve(f, 100, 1);
    COrvexDoc& d = *f.doc;
    d.m_paraMax[0] = d.m_a[ParamIndex(0, 0)];  // E exactly at its upper limit
    const std::string text =
        FitQualityReport(d, ComputeFitQuality(d.FitData(), d.FitModel(), d.m_a, UncertaintyScale::Residuals), 0);
    EXPECT_NE(text.find("Parameter 0: at limit"), std::string::npos) << text;
    EXPECT_NE(text.find("Parameter 1: ±"), std::string::npos) << text;
    EXPECT_EQ(text.find("Parameter 1: at limit"), std::string::npos) << text;
}

TEST(FitControl, FinishFitStoresAndReportsTheResults) {
    CViewFixture f;
    FirstOrderCurve(f, 200, 2);
    COrvexDoc& d = *f.doc;
    ASSERT_TRUE(f.view.StartFit());
    f.view.RunFitBatch();
    f.view.FinishFit();
    EXPECT_EQ(f.view.m_bFitCurrent, 0);
    const int c = d.m_2DPrevCurve;
    EXPECT_EQ(d.m_2DFitR[c], static_cast<float>(d.m_fitR));
    EXPECT_GT(d.m_fitR, 0.999);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(d.m_2DPeakPos[c][p], static_cast<float>(d.m_peakPos[p]));
        EXPECT_EQ(d.m_2DPeakArea[c][p], static_cast<float>(d.m_peakArea[p]));
        EXPECT_EQ(d.m_2DFitPara[c][p][0], static_cast<float>(d.m_a[ParamIndex(p, 0)]));
    }
    const std::string& log = d.m_strInfo;
    EXPECT_NE(log.find("第 0 峰位:  "), std::string::npos);
    EXPECT_NE(log.find("\t峰高:  "), std::string::npos);
    EXPECT_NE(log.find("第 1 峰位:  "), std::string::npos);
    EXPECT_NE(log.find("FOM="), std::string::npos);
    EXPECT_NE(log.find(Format("步数=%d\r\n", f.view.m_fitBatch.steps)), std::string::npos);
    // Stopped after a batch, before its run ended: not converged.
    EXPECT_NE(log.find("拟合状态：not-converged（拟合在收敛前被停止）"), std::string::npos);
    EXPECT_NE(log.find("第 1 峰不确定度:\tParameter 0: ±"), std::string::npos);
    // The peak lines come before the quality lines.
    EXPECT_LT(log.find("第 1 峰位"), log.find("FOM="));
    EXPECT_EQ(f.ui.messageLog, log);
}

// A fit that ends with a parameter or chi-square that is not a finite
// number stores nothing and says so in the log (no start values or NaN
// reported as results).
TEST(FitControl, AFitEndingWithNumbersThatAreNotFiniteIsAFailure) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "a parameter" : "chi-square");
        CViewFixture f;
        FirstOrderCurve(f, 200, 2);
        COrvexDoc& d = *f.doc;
        ASSERT_TRUE(f.view.StartFit());
        f.view.RunFitBatch();
        const int c = d.m_2DPrevCurve;
        const float before = d.m_2DFitPara[c][0][0];
        if (which == 0)
            d.m_a[ParamIndex(1, 2)] = std::numeric_limits<double>::quiet_NaN();
        else
            d.m_chisq = std::numeric_limits<double>::infinity();
        f.view.FinishFit();
        EXPECT_EQ(f.view.m_bFitCurrent, 0);
        EXPECT_NE(d.m_strInfo.find("拟合失败：卡方或拟合参数不是有限的数，结果未保存。"), std::string::npos);
        EXPECT_EQ(d.m_strInfo.find("FOM="), std::string::npos);
        EXPECT_EQ(d.m_2DFitPara[c][0][0], before);
    }
}

// The fit of the current curve, run by the idle scheduler, ends by itself
// with the final report once a batch no longer lowers chi-square (the rule
// of orvex-tool), and the log says why and that it is fitted; one whose
// chi-square is not a number ends too, a failure.
TEST(FitControl, TheCurrentFitEndsByItselfWhenConverged) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "chi-square NaN" : "a good curve");
        CViewFixture f;
        FirstOrderCurve(f, 200, 2);
        COrvexDoc& d = *f.doc;
        if (broken) d.m_y[50] = std::numeric_limits<float>::quiet_NaN();
        ASSERT_TRUE(f.view.StartFit());
        CFitWalk walk;
        int calls = 0;
        for (CIdleBudget budget(1e9); calls < 200 && RunFitScheduler(d, f.view, walk, budget) != 0; ++calls) {
        }
        ASSERT_LT(calls, 200);
        EXPECT_EQ(f.view.m_bFitCurrent, 0);
        EXPECT_GE(f.view.m_fitRun.Batches(), broken ? 1 : 2);  // the first has nothing to compare with
        EXPECT_EQ(Count(d.m_strInfo, "拟合已收敛：一批使卡方下降不到其 1e-10，拟合自动结束。"), broken ? 0 : 1);
        EXPECT_EQ(Count(d.m_strInfo, "FOM="), broken ? 0 : 1);
        EXPECT_EQ(Count(d.m_strInfo, broken ? "拟合状态：failed" : "拟合状态：fitted\r\n"), 1);
        if (!broken) {
            EXPECT_GT(d.m_fitR, 1 - 1e-9);
            EXPECT_LT(d.m_strInfo.find("拟合已收敛"), d.m_strInfo.find("第 0 峰位"));
        }
    }
}

// With "泊松最大似然" the window's fit minimises the Poisson deviance and
// ends by itself at the truth of a curve without noise; the report gives the
// deviance and says the uncertainties are the Fisher information's.
TEST(FitControl, APoissonFitInTheWindow) {
    CViewFixture f;
    FirstOrderCurve(f, 200, 2);
    COrvexDoc& d = *f.doc;
    d.m_fitLoss = 2;
    ASSERT_TRUE(f.view.StartFit());
    CFitWalk walk;
    int calls = 0;
    for (CIdleBudget budget(1e9); calls < 200 && RunFitScheduler(d, f.view, walk, budget) != 0; ++calls) {
    }
    ASSERT_LT(calls, 200);
    EXPECT_NEAR(d.m_a[ParamIndex(0, 0)], 1.0, 1e-4);
    EXPECT_NEAR(d.m_a[ParamIndex(1, 0)], 1.2, 1e-4);
    EXPECT_NE(d.m_strInfo.find("泊松偏差="), std::string::npos);
    EXPECT_NE(d.m_strInfo.find("不确定度来自费希尔信息"), std::string::npos);
    EXPECT_LT(d.m_chisq, 0.05);  // single-precision counts and tails below the floor
}

// A window fit with a linear background term on a curve that has none:
// the term goes to about 0, and the report gives its values with their
// uncertainties.
TEST(FitControl, AFitWithABackgroundTermReportsIt) {
    CViewFixture f;
    FirstOrderCurve(f, 200, 2);
    COrvexDoc& d = *f.doc;
    d.SetFitBackground(kLinearBackground);
    ASSERT_TRUE(f.view.StartFit());
    for (int b = 0; b < 20; ++b) f.view.RunFitBatch();
    f.view.FinishFit();
    EXPECT_NEAR(d.m_a[kBackgroundSlot + 1], 0.0, 1e-3);
    EXPECT_NE(d.m_strInfo.find("背景 a+b·T:\ta="), std::string::npos) << d.m_strInfo.substr(d.m_strInfo.size() - 400);
    EXPECT_NE(d.m_strInfo.find("\tb="), std::string::npos);
    EXPECT_NE(d.ParameterLines().find("Background:\ta: "), std::string::npos);
}

// A fit whose every step was rejected at a trial point that is not finite
// keeps the start values: that is said, and nothing is stored.
TEST(FitControl, AFitWhoseEveryStepWasRejectedIsAFailure) {
    CViewFixture f;
    FirstOrderCurve(f, 200, 2);
    COrvexDoc& d = *f.doc;
    ASSERT_TRUE(f.view.StartFit());
    const int c = d.m_2DPrevCurve;
    const float before = d.m_2DFitPara[c][0][0];
    f.view.m_fitBatch.steps = 230;
    f.view.m_fitBatch.notFinite = 230;
    f.view.FinishFit();
    EXPECT_NE(d.m_strInfo.find("拟合失败：每一步都被拒绝（模型在初值附近不是有限的数），参数仍是初值，结果未保存。"),
              std::string::npos);
    EXPECT_EQ(d.m_strInfo.find("FOM="), std::string::npos);
    EXPECT_EQ(d.m_2DFitPara[c][0][0], before);
}

TEST(FitControl, ZeroCountsGiveANonFiniteR) {
    CViewFixture f;
    f.AddCurve(50, [](int) { return 0.0; });
    f.doc->m_fitFunc = 3;
    f.doc->m_fitparanum = 4;
    f.doc->m_fitpeaknum = 1;
    ASSERT_TRUE(f.view.StartFit());
    f.view.RunFitBatch();
    EXPECT_EQ(f.view.m_fitNorm, 0.0);
    EXPECT_FALSE(std::isfinite(f.doc->m_fitR));
}

TEST(FitControl, UndoAfterAFitBringsTheCurveBack) {
    CViewFixture f;
    FirstOrderCurve(f, 200, 2);
    COrvexDoc& d = *f.doc;
    d.StoreCurve();
    const std::vector<double> before = Params(d);
    ASSERT_TRUE(f.view.StartFit());
    f.view.RunFitBatch();
    f.view.FinishFit();
    ASSERT_NE(Params(d), before);
    d.OnEditUndo();
    for (int j = 0; j < 100; ++j) EXPECT_EQ(d.m_a[j], before[j]) << j;
    EXPECT_EQ(d.m_fitpeaknum, 2);
}

// The walk's visits, recorded as the curve each one fits.
std::vector<int> Walk(int curves, int start) {
    CViewFixture f;
    FirstOrderCurve(f, 40, 1, curves);
    f.doc->m_2DPrevCurve = start;
    f.doc->LoadCurve(start);
    FirstOrderCurve(f, 40, 1, 0);  // the fit state again after loading
    CFitWalk walk;
    walk.m_fitWalkCurve = start;
    f.ui.dialogAnswers.push_back([](DialogForm&) { return true; });  // the walk to and fro, the default
    f.view.OnFitMany();
    std::vector<int> visits;
    int calls = 0;
    for (; calls < 100; ++calls) {
        CIdleBudget budget(1e9);
        const int visitsBefore = walk.m_fitWalkVisits;
        const int more = RunFitScheduler(*f.doc, f.view, walk, budget);
        if (walk.m_fitWalkVisits != visitsBefore) visits.push_back(f.doc->m_2DPrevCurve);
        if (more == 0) break;
    }
    EXPECT_EQ(f.view.m_bFitMany, 0);
    EXPECT_EQ(f.view.m_bFitCurrent, 0);
    // Every visited curve got its own results.
    for (int c = 0; c < curves; ++c) EXPECT_GT(f.doc->m_2DFitR[c], 0.9f) << c;
    return visits;
}

TEST(FitControl, ManyCurvesWalkForwardsBackAndForwardsAgain) {
    EXPECT_EQ(Walk(3, 0), (std::vector<int>{1, 2, 2, 1, 0, 0, 1}));
    EXPECT_EQ(Walk(1, 0), (std::vector<int>{0, 0, 0}));
}

// A visit starts from the visited curve's own peaks when it has peaks of
// the model being fitted, else from the peaks of the curve fitted before.
TEST(FitControl, AVisitStartsFromTheCurvesOwnPeaksOfTheSameModel) {
    CViewFixture f;
    FirstOrderCurve(f, 200, 2, 3);
    COrvexDoc& d = *f.doc;
    d.m_2DPrevCurve = 0;  // current: curve 0, fitting two first-order peaks
    d.LoadCurve(0);
    test::PlacePeaks(d, kFirstOrder, {{0.97, 11.6, 1.6e4}, {1.2, 12.6, 2.4e4}});
    const double working = d.m_a[ParamIndex(1, 0)];
    for (int c = 1; c < 3; ++c) {
        d.m_2DFitPeakNum[c] = 2;
        d.m_2DFitFunc[c] = c == 2 ? 0 : 1;  // curve 2: another model
        d.m_2DFitParaNum[c] = 3;
        d.m_2DFitPara[c][1][0] = 1.5f + 0.1f * static_cast<float>(c);
    }
    d.LoadCurveForFit(1);
    EXPECT_EQ(d.m_2DPrevCurve, 1);
    EXPECT_EQ(d.m_a[ParamIndex(1, 0)], 1.6f);  // its own
    EXPECT_EQ(d.m_fitpeaknum, 2);
    d.LoadCurveForFit(2);
    EXPECT_EQ(d.m_a[ParamIndex(1, 0)], 1.6f);  // peaks of another model: curve 1's
    d.m_2DFitPeakNum[0] = 0;
    d.LoadCurveForFit(0);
    EXPECT_EQ(d.m_a[ParamIndex(1, 0)], 1.6f);  // no peaks of its own: curve 2's
    EXPECT_NE(working, 1.6f);
}

TEST(FitControl, StopEndsAFitWithinOnePiece) {
    CViewFixture f;
    FirstOrderCurve(f, 200, 2);
    ASSERT_TRUE(f.view.StartFit());
    EXPECT_FALSE(f.view.RunFitBatchSlice([](BatchPiece) { return false; }));
    EXPECT_TRUE(f.view.m_fitBatch.running);
    f.view.FinishFit();
    EXPECT_FALSE(f.view.m_fitBatch.running);
    CFitWalk walk;
    CIdleBudget budget(40);
    EXPECT_EQ(RunFitScheduler(*f.doc, f.view, walk, budget), 0);
    EXPECT_EQ(f.view.m_fitBatch.steps, 1);
}

}  // namespace
}  // namespace orvex
