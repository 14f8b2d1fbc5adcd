// The window's automatic fit: what it finds and stores, its progress texts,
// Cancel, its refusals, the question before a result that is not fitted is
// kept, the dialog's defaults, and the automatic fit of chosen curves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DocState.h"
#include "PlacePeaks.h"
#include "ViewTestUtil.h"
#include "document/FitDialogs.h"
#include "document/HeaderLayout.h"
#include "fitting/PeakModels.h"

namespace orvex {
namespace {

using test::CDocState;
using test::CViewFixture;

const test::PeakRows kTruth = {{1.0, 12.0, 2e4}, {1.2, 13.0, 3e4}, {1.4, 14.2, 1.5e4}};

// `copies` curves of n points with `peaks` first-order peaks of kTruth at
// 5 K/s (copy c scaled by 1 + 0.1 c), the last one current, fitted in the
// first-order model.
void Curves(CViewFixture& f, int n, int peaks, int copies = 1) {
    for (int c = 0; c < copies; ++c)
        f.AddCurve(n, [&](int i) {
            double v = 0;
            for (int p = 0; p < peaks; ++p)
                v +=
                    PeakModelValue(kFirstOrder, kTruth[static_cast<std::size_t>(p)].data(), 5.0, 300.0 + i * 200.0 / n);
            return std::round(v * (1.0 + 0.1 * c));
        });
    COrvexDoc& d = *f.doc;
    for (int c = 0; c < d.m_2DFiles; ++c) {
        for (int i = 0; i < n; ++i) d.m_2DX[c][i] = static_cast<float>(300.0 + i * 200.0 / n);
        d.m_2DHeader[c][hdr::kRate2] = 50;  // 5 K/s
    }
    d.LoadCurve(d.m_2DPrevCurve);
    d.m_fitFunc = kFirstOrder;
    d.SetupFitModel();
    d.m_heatRate = 5.0f;
}

// The dialog answered with these settings (-1: as shown).
std::function<bool(DialogForm&)> Settings(int count, int background = -1, int loss = -1, int starts = -1) {
    return [=](DialogForm& form) {
        for (DialogField& field : form.fields) {
            if (field.id == 1064 && count >= 0) *field.intValue = count == 0 ? 0 : 1;
            if (field.id == 1024 && count > 0) *field.intValue = count;
            if (field.id == 1065 && background >= 0) *field.intValue = background;
            if (field.id == 1066 && loss >= 0) *field.intValue = loss;
            if (field.id == 1025 && starts >= 0) *field.intValue = starts;
        }
        return true;
    };
}

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST(AutoFit, FindsTheCountStoresTheFitAndIsOneUndoStep) {
    CViewFixture f;
    Curves(f, 200, 3);
    COrvexDoc& d = *f.doc;
    const CDocState before(d);
    const int levels = d.UndoHistory().UndoLevels();
    f.ui.dialogAnswers.push_back(Settings(0));
    f.view.OnAutoFit();
    EXPECT_TRUE(f.ui.Messages().empty());
    ASSERT_EQ(d.m_fitpeaknum, 3) << d.m_strInfo;
    EXPECT_GT(d.m_2DFitR[d.CurrentSlot()], 0.99999f);
    EXPECT_TRUE(Has(d.m_strInfo, "拟合状态：fitted")) << d.m_strInfo;
    EXPECT_TRUE(Has(d.m_strInfo, "选 3 个峰（BIC 最低）")) << d.m_strInfo;
    // The box named the stage: the count of the most, the attempt, the best FOM.
    ASSERT_FALSE(f.ui.progressNotes.empty());
    EXPECT_TRUE(Has(f.ui.progressNotes.front(), "正在拟合 1 个峰（最多 10 个），第 1 次尝试"))
        << f.ui.progressNotes.front();
    EXPECT_TRUE(Has(f.ui.progressNotes.back(), "目前最佳 FOM：")) << f.ui.progressNotes.back();
    EXPECT_FALSE(Has(f.ui.progressNotes.back(), "—"));
    EXPECT_EQ(d.UndoHistory().UndoLevels(), levels + 1);
    d.OnEditUndo();
    EXPECT_EQ(CDocState(d), before) << CDocState(d).Difference(before);
}

TEST(AutoFit, CancelLeavesEverythingAsItWas) {
    CViewFixture f;
    Curves(f, 120, 2);
    COrvexDoc& d = *f.doc;
    const CDocState before(d);
    const int levels = d.UndoHistory().UndoLevels();
    f.ui.cancelProgress = true;
    f.ui.dialogAnswers.push_back(Settings(0, 1, 1, 4));
    f.view.OnAutoFit();
    EXPECT_EQ(CDocState(d), before) << CDocState(d).Difference(before);
    EXPECT_EQ(d.UndoHistory().UndoLevels(), levels);
    EXPECT_TRUE(Has(d.m_strInfo, "自动拟合已取消，曲线未改变。"));
    // The dialog closed with Cancel does nothing either.
    f.ui.dialogAnswers.push_back([](DialogForm&) { return false; });
    f.view.OnAutoFit();
    EXPECT_EQ(CDocState(d), before);
}

TEST(AutoFit, RefusesWhatItCannotFitAndChangesNothing) {
    struct CCase {
        const char* name;
        std::function<void(COrvexDoc&)> make;
        int loss;
        const char* message;
    };
    const CCase cases[] = {
        {"dose response model", [](COrvexDoc& d) { d.m_fitFunc = kDoseResponse; }, 0, "自动拟合只适用于"},
        {"no heating rate", [](COrvexDoc& d) { d.m_heatRate = 0; }, 0, "当前曲线没有升温速率"},
        {"four points", [](COrvexDoc& d) { d.m_2DEndPoint = d.m_2DStartPoint + 3; }, 0, "至少需要5个"},
        {"five points fit", [](COrvexDoc& d) { d.m_2DEndPoint = d.m_2DStartPoint + 4; }, 0, nullptr},
        {"no count above zero", [](COrvexDoc& d) { std::fill(d.m_y, d.m_y + d.m_points, 0.0f); }, 1,
         "没有大于零的计数"},
        {"negative counts under Poisson", [](COrvexDoc& d) { d.m_y[10] = -3; }, 2, "泊松最大似然要求计数不小于零"},
        {"negative counts under l1", [](COrvexDoc& d) { d.m_y[10] = -3; }, 1, nullptr},
        {"a point not a number", [](COrvexDoc& d) { d.m_y[7] = NAN; }, 0, "第 7 个点不是有限的数"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CViewFixture f;
        Curves(f, 60, 1);
        COrvexDoc& d = *f.doc;
        c.make(d);
        const CDocState before(d);
        f.ui.dialogAnswers.push_back(Settings(1, 0, c.loss));
        f.view.OnAutoFit();
        if (c.message == nullptr) {
            EXPECT_TRUE(f.ui.Messages().empty());
            EXPECT_NE(CDocState(d), before);
            continue;
        }
        ASSERT_EQ(f.ui.Messages().size(), 1U);
        EXPECT_TRUE(Has(f.ui.Messages()[0], c.message)) << f.ui.Messages()[0];
        EXPECT_EQ(CDocState(d), before) << CDocState(d).Difference(before);
    }
}

// Eight peaks on a curve of one: no fit of eight is sound, and the user
// decides whether it is kept.
TEST(AutoFit, AResultThatIsNotFittedIsKeptOnlyWhenTheUserTakesIt) {
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        CViewFixture f;
        Curves(f, 40, 1);
        COrvexDoc& d = *f.doc;
        const CDocState before(d);
        f.ui.dialogAnswers.push_back(Settings(8));
        f.ui.questionAnswers.push_back(answer);
        f.view.OnAutoFit();
        ASSERT_EQ(f.ui.Messages().size(), 1U) << d.m_strInfo;
        EXPECT_TRUE(Has(f.ui.Messages()[0], "自动拟合的结果是 degenerate")) << f.ui.Messages()[0];
        EXPECT_TRUE(Has(f.ui.Messages()[0], "是否保存这个结果？"));
        EXPECT_TRUE(Has(d.m_strInfo, "拟合状态：degenerate（"));
        if (answer == MsgResult::No) {
            EXPECT_EQ(CDocState(d), before) << CDocState(d).Difference(before);
            EXPECT_TRUE(Has(d.m_strInfo, "结果未保存"));
        } else {
            EXPECT_EQ(d.m_fitpeaknum, 8);
        }
    }
}

// Shown: the curve's own background and loss, and the count and starts
// used last.
TEST(AutoFit, TheDialogShowsTheCurvesSettingsAndTheCountUsedLast) {
    CViewFixture f;
    Curves(f, 80, 2);
    COrvexDoc& d = *f.doc;
    f.ui.dialogAnswers.push_back(Settings(2, 2, 1, 3));
    f.view.OnAutoFit();
    ASSERT_EQ(d.m_fitpeaknum, 2);
    EXPECT_EQ(d.m_fitBackground, kLinearBackground);
    EXPECT_EQ(d.m_fitLoss, 1);
    d.m_fitLoss = 2;  // changed in "拟合权重因子"
    CAutoFit shown;
    f.ui.dialogAnswers.push_back([&shown](DialogForm& form) {
        for (const DialogField& field : form.fields)
            if (field.intValue != nullptr) {
                if (field.id == 1064) shown.m_countChoice = *field.intValue;
                if (field.id == 1024) shown.m_peaks = *field.intValue;
                if (field.id == 1065) shown.m_background = *field.intValue;
                if (field.id == 1066) shown.m_loss = *field.intValue;
                if (field.id == 1025) shown.m_starts = *field.intValue;
            }
        return false;
    });
    f.view.OnAutoFit();
    EXPECT_EQ(shown.m_countChoice, 1);
    EXPECT_EQ(shown.m_peaks, 2);
    EXPECT_EQ(shown.m_background, kLinearBackground);
    EXPECT_EQ(shown.m_loss, 2);
    EXPECT_EQ(shown.m_starts, 3);
}

// "拟合多条曲线" with its second choice: each chosen curve gets its own
// fit, the others stay, the current curve stays current; Cancel and Undo
// give back the state before.
TEST(AutoFit, ChosenCurvesAreFittedInOneUndoStep) {
    CViewFixture f;
    Curves(f, 100, 2, 3);
    COrvexDoc& d = *f.doc;
    d.StoreCurve();
    d.m_2DPrevCurve = 2;
    d.LoadCurve(2);
    const CDocState before(d);
    const int levels = d.UndoHistory().UndoLevels();
    const auto walk = [&f](bool cancel) {
        f.ui.cancelProgress = cancel;
        f.ui.dialogAnswers.push_back([](DialogForm& form) {
            for (DialogField& field : form.fields) {
                if (field.id == 1064) *field.intValue = 1;  // the automatic fit
                if (field.id == 1024) *field.intValue = 1;  // of curves 1 to 0
                if (field.id == 1025) *field.intValue = 0;
            }
            return true;
        });
        f.ui.dialogAnswers.push_back(Settings(0));
        f.view.OnFitMany();
    };
    walk(true);
    EXPECT_EQ(CDocState(d), before) << CDocState(d).Difference(before);
    EXPECT_EQ(d.UndoHistory().UndoLevels(), levels);
    walk(false);
    EXPECT_EQ(d.UndoHistory().UndoLevels(), levels + 1);
    EXPECT_EQ(d.m_2DPrevCurve, 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(d.m_2DFitPeakNum[c], 2) << c;
        EXPECT_GT(d.m_2DFitR[c], 0.9999f) << c;
    }
    EXPECT_EQ(d.m_2DFitR[2], 0.0f);
    EXPECT_TRUE(Has(d.m_strInfo, "拟合第 0 条曲线")) << d.m_strInfo;
    EXPECT_TRUE(Has(d.m_strInfo, "保存 2 条，未保存 0 条，无法拟合 0 条，失败 0 条"));
    EXPECT_TRUE(Has(f.ui.progressNotes.back(), "曲线 1（第 2 条，共 2 条）："));
    d.OnEditUndo();
    EXPECT_EQ(CDocState(d), before) << CDocState(d).Difference(before);
}

// Curves whose automatic fit is not sound are asked about once at the end:
// declined, they stay exactly as they were (their slots are not even
// loaded); taken, each gets its fit.
TEST(AutoFit, ChosenCurvesThatAreNotFittedAreKeptOnlyWhenTheUserTakesThem) {
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        CViewFixture f;
        Curves(f, 40, 1, 2);
        COrvexDoc& d = *f.doc;
        d.StoreCurve();
        const CDocState before(d);
        f.ui.dialogAnswers.push_back([](DialogForm& form) {
            for (DialogField& field : form.fields)
                if (field.id == 1064) *field.intValue = 1;
            return true;
        });
        f.ui.dialogAnswers.push_back(Settings(8));
        f.ui.questionAnswers.push_back(answer);
        f.view.OnFitMany();
        ASSERT_EQ(f.ui.Messages().size(), 1U) << d.m_strInfo;
        EXPECT_TRUE(Has(f.ui.Messages()[0], "有 2 条曲线的自动拟合结果不是 fitted")) << f.ui.Messages()[0];
        if (answer == MsgResult::No) {
            EXPECT_EQ(CDocState(d), before) << CDocState(d).Difference(before);
            EXPECT_TRUE(Has(d.m_strInfo, "保存 0 条，未保存 2 条"));
        } else {
            EXPECT_TRUE(Has(d.m_strInfo, "保存 2 条，未保存 0 条"));
            for (int c = 0; c < 2; ++c) EXPECT_EQ(d.m_2DFitPeakNum[c], 8) << c;
        }
    }
}

}  // namespace
}  // namespace orvex
