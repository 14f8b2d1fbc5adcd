// The built-in peak models and the formula interpreter.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "DocTestUtil.h"
#include "TempDir.h"

namespace orvex {
namespace {

class PeakEvaluation : public ::testing::Test {
protected:
    void SetPeak(int func, std::initializer_list<double> a, int p = 0) {
        doc->m_fitFunc = func;
        int k = 0;
        for (double v : a) doc->m_a[ParamIndex(p, k++)] = v;
    }
    // Temperature of the largest value on a 0.01 K grid.
    double PeakTemperature(double from, double to) {
        double best = -1, bestT = from;
        for (double t = from; t <= to; t += 0.01) {
            double v = doc->EvaluatePeak(t, 0);
            if (v > best) {
                best = v;
                bestT = t;
            }
        }
        return bestT;
    }
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
};

TEST_F(PeakEvaluation, FirstOrderPeakSitsWhereTheMaximumConditionHolds) {
    // At the maximum of a first-order peak, beta*E/(k*Tm^2) = s*exp(-E/(k*Tm)).
    const double E = 1.2, log10s = 12, beta = 4;
    doc->m_heatRate = static_cast<float>(beta);
    SetPeak(1, {E, log10s, 1000});
    const double Tm = PeakTemperature(350, 600);
    const double k = 1.0 / 11603.0;
    const double lhs = beta * E / (k * Tm * Tm), rhs = std::pow(10.0, log10s) * std::exp(-E / (k * Tm));
    EXPECT_NEAR(lhs / rhs, 1.0, 0.01);
    EXPECT_GT(doc->EvaluatePeak(Tm, 0), 0.0);
}

TEST_F(PeakEvaluation, GeneralOrderNearOneApproachesFirstOrder) {
    doc->m_heatRate = 2;
    SetPeak(1, {1.0, 11, 500});
    const double first = doc->EvaluatePeak(400, 0);
    SetPeak(0, {1.0, 11, 500, 1.0001});
    EXPECT_NEAR(doc->EvaluatePeak(400, 0) / first, 1.0, 1e-3);
    // Second order is broader: well beyond the maximum it stays higher.
    SetPeak(1, {1.0, 11, 500});
    const double firstTail = doc->EvaluatePeak(460, 0);
    SetPeak(0, {1.0, 11, 500, 2.0});
    EXPECT_GT(doc->EvaluatePeak(460, 0), 2 * firstTail);
}

TEST_F(PeakEvaluation, ClosedFormModels) {
    SetPeak(2, {1000, 200, 0.5});
    const double e = std::exp(-1.0);
    EXPECT_DOUBLE_EQ(doc->EvaluatePeak(200, 0), 1000 * (1 - e - 0.5 * e));
    SetPeak(3, {5, 100, 300, 10}, 2);
    EXPECT_DOUBLE_EQ(doc->EvaluatePeak(300, 2), 105);
    EXPECT_DOUBLE_EQ(doc->EvaluatePeak(310, 2), 5 + 100 * std::exp(-0.5));
    // A zero width gives not-a-number, which the fit handles.
    SetPeak(3, {0, 1, 300, 0});
    EXPECT_TRUE(std::isnan(doc->EvaluatePeak(300, 0)));
}

TEST_F(PeakEvaluation, FormulaInterpreterEvaluatesTheGaussianExample) {
    // F0=X-A1, F1=F0/A2, F2=F1*F1, F3=F2*-0.5, F4=exp(F3), Y=F4*A0
    using Op = FormulaOp;
    using K = FormulaOperand;
    struct COp {
        Op op;
        K aKind;
        int aIndex;
        K bKind;
        int bIndex;
        double bConst;
    };
    const COp ops[] = {
        {Op::Subtract, K::Abscissa, 0, K::Parameter, 1, 0}, {Op::Divide, K::Result, 0, K::Parameter, 2, 0},
        {Op::Multiply, K::Result, 1, K::Result, 1, 0},      {Op::Multiply, K::Result, 2, K::Constant, 0, -0.5},
        {Op::Exp, K::Result, 3, K::Constant, 0, 0},         {Op::Multiply, K::Result, 4, K::Parameter, 0, 0}};
    CFormula& f = doc->m_formula;
    f.count = 6;
    for (int i = 0; i < 6; ++i) {
        f.op[i] = ops[i].op;
        f.aKind[i] = ops[i].aKind;
        f.aPar[i] = f.aTemp[i] = ops[i].aIndex;
        f.bKind[i] = ops[i].bKind;
        f.bPar[i] = f.bTemp[i] = ops[i].bIndex;
        f.bConst[i] = ops[i].bConst;
    }
    SetPeak(4, {100, 300, 10}, 1);
    EXPECT_DOUBLE_EQ(doc->EvaluatePeak(310, 1), 100 * std::exp(-0.5));
    // Any model number outside 0..3 uses the formula.
    doc->m_fitFunc = 17;
    EXPECT_DOUBLE_EQ(doc->EvaluatePeak(300, 1), 100);
}

// Loading a formula file: cancel changes nothing, a missing file keeps the
// previous formula with its message, a file is compiled into the document.
TEST_F(PeakEvaluation, FormulaFileIsLoadedIntoTheDocument) {
    test::CTempDir dir;
    const std::string path = dir.File("gauss.txt");
    test::WriteAll(path, std::string("A0,0,100,1e7\r\nA1,-1000,300,1000\r\nA2,0.001,10,1e5\r\nF0=X-A1\r\n"
                                     "F1=F0/A2\r\nF2=F1*F1\r\nF3=F2*-0.5\r\nF4=exp(F3)\r\nY=F4*A0\r\n"));
    ui.openAnswers.push_back({});
    EXPECT_FALSE(doc->LoadFormulaFile());
    EXPECT_EQ(ui.calls.back().options.initialName, "*.txt");
    EXPECT_EQ(doc->m_strInfo, "");

    doc->m_fitpeaknum = 2;
    const double inUse = doc->m_a[1 * 10 + 1];
    ui.openAnswers.push_back({path});
    EXPECT_TRUE(doc->LoadFormulaFile());
    EXPECT_EQ(doc->m_formula.count, 6);
    EXPECT_EQ(doc->m_fitparanum, 3);
    EXPECT_EQ(doc->m_paraMax[2], 1e5);
    EXPECT_EQ(doc->m_a[1 * 10 + 1], inUse);  // a peak in use keeps its parameters
    EXPECT_EQ(doc->m_a[2 * 10 + 1], 300.0);
    EXPECT_EQ(doc->m_strInfo, "选定文件中的计算公式");
    doc->m_fitFunc = 4;
    EXPECT_DOUBLE_EQ(doc->EvaluatePeak(310, 2), 100 * std::exp(-0.5));

    ui.openAnswers.push_back({dir.File("missing.txt")});
    EXPECT_TRUE(doc->LoadFormulaFile());
    EXPECT_EQ(ui.Messages().back(), "没有找到文件!");
    EXPECT_EQ(doc->m_formula.count, 6);
    EXPECT_EQ(doc->m_fitparanum, 3);
    EXPECT_EQ(doc->m_strInfo, "选定文件中的计算公式选定文件中的计算公式");
}

// A fitted peak's properties come from the data region of the working copy.
TEST_F(PeakEvaluation, PeakPropertiesOverTheDataRegion) {
    for (int i = 0; i < 300; ++i) doc->m_x[i] = 250.0f + static_cast<float>(i);
    doc->m_points = 300;
    doc->m_2DStartPoint = 100;  // 350 .. 450 K
    doc->m_2DEndPoint = 200;
    SetPeak(3, {0, 50, 412, 12}, 1);
    doc->ComputePeakProperties(1);
    EXPECT_NEAR(doc->m_peakPos[1], 412, 0.02);
    EXPECT_NEAR(doc->m_peakHeight[1], 50, 1e-4);
    EXPECT_NEAR(doc->m_peakArea[1], 50 * 12 * std::sqrt(2 * M_PI) * 0.9991, 0.2);  // the tail past 450 K is cut
    EXPECT_EQ(doc->m_peakPos[0], 0.0);
}

TEST_F(PeakEvaluation, EmptyFormulaIsTheZeroPeak) {
    doc->m_fitFunc = 4;
    doc->m_formula.count = 0;
    EXPECT_EQ(doc->EvaluatePeak(300, 0), 0.0);
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

// The fitted curves are computed again exactly when one of their inputs
// changed: a value planted into them survives a refresh with the same
// inputs and is replaced after any change.
TEST(FitCurveCache, RecomputesExactlyWhenAnInputChanges) {
    test::CFakeUi ui;
    auto doc = std::make_unique<COrvexDoc>(ui);
    auto setUp = [&] {
        doc->m_points = 40;
        for (int i = 0; i < 40; ++i) doc->m_x[i] = 350.0f + 5.0f * static_cast<float>(i);
        doc->m_fitFunc = 1;
        doc->m_fitpeaknum = 2;
        doc->m_heatRate = 5.0f;
        for (int p = 0; p < 2; ++p) {
            doc->m_a[ParamIndex(p, 0)] = 1.1 + 0.1 * p;
            doc->m_a[ParamIndex(p, 1)] = 12;
            doc->m_a[ParamIndex(p, 2)] = 1000;
        }
    };
    const struct {
        const char* name;
        std::function<void(COrvexDoc&)> change;
    } cases[] = {
        {"nothing", [](COrvexDoc&) {}},
        {"a parameter", [](COrvexDoc& d) { d.m_a[11] = 12.5; }},
        {"a point", [](COrvexDoc& d) { d.m_x[7] += 1.0f; }},
        {"the point count", [](COrvexDoc& d) { d.m_points = 39; }},
        {"the peak count", [](COrvexDoc& d) { d.m_fitpeaknum = 1; }},
        {"the model",
         [](COrvexDoc& d) {
             d.m_fitFunc = 0;
             d.m_a[3] = d.m_a[13] = 1.5;
         }},
        {"the heating rate", [](COrvexDoc& d) { d.m_heatRate = 2.5f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setUp();
        doc->RefreshFitCurves();
        doc->m_fitY[7] = -1.0f;  // planted
        doc->m_fitPeakY[0][7] = -1.0f;
        c.change(*doc);
        doc->RefreshFitCurves();
        if (std::string(c.name) == "nothing") {
            EXPECT_EQ(doc->m_fitY[7], -1.0f);
            continue;
        }
        const float p0 = static_cast<float>(doc->EvaluatePeak(doc->m_x[7], 0));
        const float p1 = doc->m_fitpeaknum > 1 ? static_cast<float>(doc->EvaluatePeak(doc->m_x[7], 1)) : 0.0f;
        EXPECT_EQ(doc->m_fitPeakY[0][7], p0);
        EXPECT_EQ(doc->m_fitY[7], p0 + p1);
    }

    // A curve loaded from the store shows its own fitted curves, also when
    // the working copy it replaces had the same parameters.
    setUp();
    doc->RefreshFitCurves();
    doc->StoreCurve();
    doc->m_2DX[0][7] = 400.0f;
    doc->m_fitY[7] = -1.0f;
    doc->LoadCurve(0);
    EXPECT_EQ(doc->m_fitY[7],
              static_cast<float>(doc->EvaluatePeak(400.0, 0)) + static_cast<float>(doc->EvaluatePeak(400.0, 1)));
}

}  // namespace
}  // namespace orvex
