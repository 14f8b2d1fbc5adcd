// The peak list: adding a peak scaled to the curve, deleting the current
// peak, and placing peaks automatically (with its undo).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "FakeUi.h"
#include "TempDir.h"
#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "fitting/AutoPeaks.h"
#include "fitting/PeakModels.h"

namespace orvex {
namespace {

using test::CFakeUi;

struct FitPeaks : ::testing::Test {
    CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);

    // 100 points from 300 K to 399 K, the curve's largest Y 5000.
    FitPeaks() {
        for (int i = 0; i < 100; ++i) {
            doc->m_x[i] = 300.0f + static_cast<float>(i);
            doc->m_y[i] = 10.0f;
        }
        doc->m_points = 100;
        doc->m_2DStartPoint = 0;
        doc->m_2DEndPoint = 99;
        doc->m_2DViewYMax = 5000;
        doc->m_heatRate = 5;
    }
    double& A(int p, int k) { return doc->m_a[ParamIndex(p, k)]; }
    // A curve of known first-order peaks (Tm, Im).
    void FirstOrderCurve(const std::vector<std::pair<double, double>>& peaks) {
        for (int i = 0; i < 100; ++i) doc->m_y[i] = 0;
        for (auto [tm, im] : peaks) {
            CInitialPeak p;
            p.tm = tm;
            p.im = im;
            p.energy = 1.2;
            double a[kFitParams] = {};
            InitialPeakParameters(1, p, 5, a);
            for (int i = 0; i < 100; ++i) doc->m_y[i] += static_cast<float>(PeakModelValue(1, a, 5, doc->m_x[i]));
        }
    }
};

// The new peak's largest value over the curve, truncated to a whole count,
// is scaled to the curve's largest Y through the model's amplitude.
TEST_F(FitPeaks, AddedPeakIsScaledToTheCurve) {
    struct Case {
        const char* name;
        double height;  // Gaussian height in the slot before the add
        double expected;
    };
    const Case gaussians[] = {
        {"largest value 2.5 truncates to 2", 2.5, 2.5 * 5000 / 2},
        {"below one count: unscaled", 0.5, 0.5},
        {"no positive value: unscaled", -0.5, -0.5},
    };
    for (const Case& c : gaussians) {
        SCOPED_TRACE(c.name);
        doc->m_fitFunc = 3;
        doc->SetupFitModel();
        doc->m_fitpeaknum = 1;  // the second peak, from its slot's values
        A(1, 0) = 0;
        A(1, 1) = c.height;
        A(1, 2) = 350;  // on a point
        A(1, 3) = 10;
        doc->OnAddFitPeak();
        EXPECT_EQ(doc->m_fitpeaknum, 2);
        EXPECT_DOUBLE_EQ(A(1, 1), c.expected);
    }
    // Every built-in model scales its own amplitude parameter: the new
    // peak's largest value over the curve becomes the curve's largest Y (a
    // little above it, by the truncation of the former largest value), and
    // the other parameters stay.
    for (auto [model, amplitude] : {std::pair{0, 2}, {1, 2}, {2, 0}}) {
        SCOPED_TRACE(model);
        doc->m_fitFunc = model;
        doc->m_fitpeaknum = 0;
        doc->SetupFitModel();
        const std::vector<double> before(doc->m_a, doc->m_a + 10);
        doc->OnAddFitPeak();
        double largest = 0;
        for (int i = 0; i < 100; ++i) largest = std::max(largest, doc->EvaluatePeak(doc->m_x[i], 0));
        EXPECT_GE(largest, 5000 * (1 - 1e-12));
        EXPECT_LT(largest, 5000 * 1.01);
        for (int k = 0; k < 4; ++k) {
            if (k != amplitude) {
                EXPECT_EQ(A(0, k), before[k]) << k;
            }
        }
    }
}

TEST_F(FitPeaks, AddingRunsTheModelSetupFirstAndStopsAtTen) {
    doc->m_fitFunc = 0;
    A(0, 0) = 2.9;  // left from an earlier model: the setup gives the defaults
    doc->m_paraMin[0] = 0.1;
    doc->OnAddFitPeak();
    EXPECT_EQ(doc->m_paraMin[0], 0.6);
    EXPECT_EQ(A(0, 0), 1.0);
    EXPECT_EQ(doc->m_fitCurPeak, 0);
    for (int n = 2; n <= 10; ++n) {
        doc->OnAddFitPeak();
        EXPECT_EQ(doc->m_fitpeaknum, n);
        EXPECT_EQ(doc->m_fitCurPeak, n - 1);
    }
    const double tenth = A(9, 2);
    doc->OnAddFitPeak();
    EXPECT_EQ(doc->m_fitpeaknum, 10);
    EXPECT_EQ(A(9, 2), tenth);
    EXPECT_EQ(ui.redraws, 10);
}

// Deleting the first of three peaks moves peaks 1 and 2 down; slot 2 keeps
// the former peak 2, the locks stay in their slots, and a peak added
// afterwards starts from slot 2's values.
TEST_F(FitPeaks, DeletingMovesTheLaterPeaksAndLeavesTheLocks) {
    doc->m_fitFunc = 1;
    doc->SetupFitModel();
    doc->m_fitpeaknum = 3;
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 3; ++k) {
            A(p, k) = 10 * p + k;
            doc->m_step[ParamIndex(p, k)] = 1 + 0.1 * p;
        }
    doc->m_ia[0 * 3 + 1] = 0;  // peak 0, parameter 1 locked
    doc->m_fitCurPeak = 0;
    doc->OnDeleteFitPeak();
    EXPECT_EQ(doc->m_fitpeaknum, 2);
    EXPECT_EQ(doc->m_fitCurPeak, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(A(0, k), 10 + k);
        EXPECT_EQ(A(1, k), 20 + k);
        EXPECT_EQ(A(2, k), 20 + k);
    }
    EXPECT_EQ(doc->m_step[ParamIndex(0, 0)], 1.1);
    EXPECT_EQ(doc->m_ia[1], 0);  // the moved peak takes over slot 0's lock
    // A peak added now starts from slot 2's values.
    doc->OnAddFitPeak();
    EXPECT_EQ(doc->m_fitpeaknum, 3);
    EXPECT_EQ(A(2, 0), 20);
    EXPECT_EQ(A(2, 1), 21);
    // Down to none; deleting then does nothing.
    for (int n = 2; n >= 0; --n) {
        doc->OnDeleteFitPeak();
        EXPECT_EQ(doc->m_fitpeaknum, n);
        EXPECT_EQ(doc->m_fitCurPeak, n > 0 ? n - 1 : 0);
    }
    const int redraws = ui.redraws;
    doc->OnDeleteFitPeak();
    EXPECT_EQ(doc->m_fitpeaknum, 0);
    EXPECT_EQ(ui.redraws, redraws);
}

std::function<bool(DialogForm&)> PeakCount(const char* text) {
    return [text](DialogForm& form) {
        EXPECT_EQ(form.caption, "自动设置初始峰");
        return !ValidateForm(form, {{form.fields[0].id, text, 0}}).has_value();
    };
}

TEST_F(FitPeaks, AutomaticPeaksArePlacedAndUndone) {
    FirstOrderCurve({{330, 3000}, {370, 5000}});
    doc->m_fitFunc = 1;
    doc->SetupFitModel();
    ui.dialogAnswers.push_back(PeakCount("2"));
    doc->OnAutoFitPeaks();
    ASSERT_EQ(doc->m_fitpeaknum, 2);
    EXPECT_EQ(ui.progressTexts.size(), 1u);
    EXPECT_EQ(doc->UndoHistory().UndoLevels(), 1);
    // Their maxima near 330 K and 370 K.
    std::vector<int> tops;
    for (int p = 0; p < 2; ++p) {
        int top = 0;
        for (int i = 0; i < 100; ++i)
            if (doc->EvaluatePeak(doc->m_x[i], p) > doc->EvaluatePeak(doc->m_x[top], p)) top = i;
        tops.push_back(300 + top);
    }
    std::sort(tops.begin(), tops.end());
    EXPECT_NEAR(tops[0], 330, 2);
    EXPECT_NEAR(tops[1], 370, 2);
    EXPECT_NE(doc->m_strInfo.find("自动设置初始峰: 2 个峰\r\n"), std::string::npos);
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_fitpeaknum, 0);
}

TEST_F(FitPeaks, AutomaticPeaksRefusedOrCancelledChangeNothing) {
    FirstOrderCurve({{350, 4000}});
    // A model without peaks of its own: the message, no dialog.
    doc->m_fitFunc = 2;
    doc->OnAutoFitPeaks();
    EXPECT_EQ(ui.Messages().back(), "自动设置初始峰只适用于TL一般级动力学、TL一级动力学和高斯函数!");
    // Out of range in the dialog: refused there; cancelled: nothing.
    doc->m_fitFunc = 1;
    ui.dialogAnswers.push_back(PeakCount("11"));
    doc->OnAutoFitPeaks();
    EXPECT_EQ(doc->m_fitpeaknum, 0);
    // Four points in the region are too few.
    doc->m_2DStartPoint = 40;
    doc->m_2DEndPoint = 43;
    ui.dialogAnswers.push_back(PeakCount("1"));
    doc->OnAutoFitPeaks();
    EXPECT_EQ(ui.Messages().back(), "数据区内的数据点太少，至少需要5个!");
    EXPECT_EQ(doc->m_fitpeaknum, 0);
    // Five are enough, but the user cancels the wait.
    doc->m_2DEndPoint = 44;
    ui.cancelProgress = true;
    ui.dialogAnswers.push_back(PeakCount("1"));
    const double firstParameter = doc->m_a[0];
    doc->m_a[0] = -1;  // the model set up for the placement is taken back
    doc->OnAutoFitPeaks();
    EXPECT_EQ(doc->m_fitpeaknum, 0);
    EXPECT_EQ(doc->m_a[0], -1);
    EXPECT_FALSE(doc->UndoHistory().CanUndo());
    doc->m_a[0] = firstParameter;
    ui.cancelProgress = false;
    ui.dialogAnswers.push_back(PeakCount("1"));
    doc->OnAutoFitPeaks();
    EXPECT_EQ(doc->m_fitpeaknum, 1);
}

}  // namespace
}  // namespace orvex
