// Undo and Redo of real commands: the states they give back, the slot and
// mode each step returns to, Redo's end, and the budget.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "../document/DocTestUtil.h"
#include "RowCommands3D.h"
#include "DocState.h"
#include "document/HeaderLayout.h"
#include "processing2d/Commands2D.h"
#include "processing3d/Commands3D.h"

namespace orvex {
namespace {

using test::CDocState;

class UndoSteps : public ::testing::Test {
protected:
    // Six curves of 60 points, curve 2 current, each with its own shape.
    void SetUp() override {
        for (int c = 0; c < 6; ++c) {
            for (int i = 0; i < 60; ++i) {
                d.m_2DX[c][i] = 200.0f + static_cast<float>(i);
                d.m_2DY[c][i] = static_cast<float>(100 * c + (i * i) % 37 + (i % 5 == 0 ? 400 : 0));
            }
            d.m_2DPoints[c] = 60;
            d.m_2DEndPoints[c] = 59;
            hdr::MarkWithoutHeatingProgram(d.m_2DHeader[c]);
        }
        d.m_2DFiles = 6;
        d.m_2DPrevCurve = 2;
        d.LoadCurve(2);
        d.UpdateRanges();
    }
    // Moving to another curve as the keys do.
    void GoTo(int curve) {
        d.StoreCurve();
        d.m_2DPrevCurve = curve;
        d.LoadCurve(curve);
    }
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
};

using test::Enter;

TEST_F(UndoSteps, SmoothingThenSpikesThenUndoGivesTheSmoothedCurve) {
    d.m_2DEndPoint = 40;
    const CDocState original(d);
    OnSmooth2D(d);
    const CDocState smoothed(d);
    ASSERT_NE(std::vector<float>(d.m_y, d.m_y + 60), std::vector<float>(d.m_2DY[2], d.m_2DY[2] + 60))
        << "the smoothed curve is in the working copy only";
    ui.dialogAnswers.push_back(Enter({{1024, "2", 0}}));
    OnRemoveNoise(d);
    const CDocState cleaned(d);
    ASSERT_NE(cleaned, smoothed);
    d.OnEditUndo();
    EXPECT_EQ(CDocState(d), smoothed) << CDocState(d).Difference(smoothed);
    d.OnEditUndo();
    EXPECT_EQ(CDocState(d), original) << CDocState(d).Difference(original);
    EXPECT_FALSE(d.UndoHistory().CanUndo());
    d.OnEditRedo();
    d.OnEditRedo();
    EXPECT_EQ(CDocState(d), cleaned) << CDocState(d).Difference(cleaned);
}

TEST_F(UndoSteps, ACalibrationSurvivesTheUndoOfALaterEditAndIsUndoneItself) {
    ui.dialogAnswers.push_back(Enter({{1024, "0", 0}, {1025, "300", 0}, {1026, "59", 0}, {1027, "359", 0}}));
    OnCalibrateTemperature(d);
    ASSERT_EQ(d.m_x[0], 300.0f);
    d.m_bCursorSet = 1;
    d.m_2DPrevPoint = 7;
    ui.dialogAnswers.push_back(Enter({{1025, "307", 0}, {1024, "1", 0}}));
    OnModifyPoint(d);
    ASSERT_EQ(d.m_y[7], 1.0f);
    d.OnEditUndo();
    EXPECT_EQ(d.m_x[0], 300.0f);
    EXPECT_NE(d.m_y[7], 1.0f);
    d.OnEditUndo();
    EXPECT_EQ(d.m_x[0], 200.0f);
}

TEST_F(UndoSteps, UndoReturnsToTheCurveItWasMadeOnAndLeavesTheShownOne) {
    const std::vector<float> curve2(d.m_y, d.m_y + 60);
    OnSmooth2D(d);
    const std::vector<float> smoothed(d.m_y, d.m_y + 60);
    GoTo(5);
    const std::vector<float> curve5(d.m_2DY[5], d.m_2DY[5] + 60);
    d.OnEditUndo();
    EXPECT_EQ(d.m_2DPrevCurve, 2);
    EXPECT_EQ(std::vector<float>(d.m_y, d.m_y + 60), curve2);
    EXPECT_EQ(std::vector<float>(d.m_2DY[5], d.m_2DY[5] + 60), curve5);
    const std::string suffix = "(二维3/6)";
    EXPECT_EQ(ui.title.substr(ui.title.size() - suffix.size()), suffix);
    GoTo(0);
    d.OnEditRedo();
    EXPECT_EQ(d.m_2DPrevCurve, 2);
    EXPECT_EQ(std::vector<float>(d.m_y, d.m_y + 60), smoothed);
    // A change of the mode since: the step returns to 2D first.
    d.m_b3D = 1;
    d.OnEditUndo();
    EXPECT_EQ(d.m_b3D, 0);
    EXPECT_EQ(std::vector<float>(d.m_y, d.m_y + 60), curve2);
}

TEST_F(UndoSteps, TwentyFiveLevelsBackAndForthAndANewCommandEndsRedo) {
    std::vector<CDocState> states{CDocState(d)};
    for (int i = 0; i < 25; ++i) {
        OnSmooth2D(d);
        states.emplace_back(d);
    }
    EXPECT_EQ(d.UndoHistory().UndoLevels(), 25);
    for (int i = 24; i >= 0; --i) {
        d.OnEditUndo();
        ASSERT_EQ(CDocState(d), states[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_FALSE(d.UndoHistory().CanUndo());
    for (int i = 1; i <= 10; ++i) d.OnEditRedo();
    EXPECT_EQ(CDocState(d), states[10]);
    EXPECT_EQ(d.UndoHistory().RedoLevels(), 15);
    OnSubtractBackground(d);
    EXPECT_FALSE(d.UndoHistory().CanRedo());
    EXPECT_EQ(d.UndoHistory().UndoLevels(), 11);
}

// A step on a short curve holds its points and the fit state, not the
// capacity of the arrays: the sigmas past the points (1.0) are left out
// like the zeros past the points (of the curve and of its background).
TEST_F(UndoSteps, AStepOnAShortCurveHoldsWhatTheCurveUses) {
    OnSmooth2D(d);
    ASSERT_TRUE(d.UndoHistory().CanUndo());
    // The background's capacity alone is 32 KiB, the sigmas' 64 KiB.
    EXPECT_LT(d.UndoHistory().HeldBytes(), std::size_t{16} << 10);
}

TEST_F(UndoSteps, ACommandBeyondTheBudgetRunsAndSaysItCannotBeUndone) {
    d.SetUndoBudget(8 << 10);
    const std::vector<float> before(d.m_y, d.m_y + 60);
    OnSmooth2D(d);
    EXPECT_NE(std::vector<float>(d.m_y, d.m_y + 60), before);
    EXPECT_FALSE(d.UndoHistory().CanUndo());
    EXPECT_NE(d.m_strInfo.find("撤消内存不足：这一步无法撤消。"), std::string::npos);
    EXPECT_LE(d.UndoHistory().HeldBytes(), std::size_t{8} << 10);
}

TEST_F(UndoSteps, SpectrumStatesAndTheBackgroundStayWithinTheBudget) {
    // 2048 x 512 cells: 4 MiB a state, in rows of 8 KiB.
    d.m_b3D = 1;
    d.m_3DRows = 2048;
    d.m_3DCols = 512;
    for (int r = 0; r < 2048; ++r)
        for (int c = 0; c < 512; ++c) d.m_3DData[r][c] = static_cast<float>((r * 7 + c * 13) % 101);
    d.UpdateRanges();
    const std::size_t mib = std::size_t{1} << 20;
    d.SetUndoBudget(24 * mib);
    OnSetBackground3D(d);  // a page of every row is written: 8 MiB (2,048 rows: copied on the cores)
    EXPECT_EQ(d.m_3DBackgroundBytes, 8 * mib);
    for (int r : {0, 1023, 2047})
        EXPECT_EQ(std::memcmp(d.m_3DBackground[r], d.m_3DData[r], sizeof(float) * kMaxCols), 0) << r;
    std::vector<CDocState> states{CDocState(d)};
    for (int i = 0; i < 8; ++i) {
        OnSmoothWavelength(d);
        states.emplace_back(d);
        EXPECT_LE(d.UndoHistory().HeldBytes(), 24 * mib) << i;
    }
    // Blocks of a little over 4 MiB for the entries and the room kept for
    // the next state, beside the background's 8 MiB: three of them.
    EXPECT_EQ(d.UndoHistory().UndoLevels(), 2);
    const int levels = d.UndoHistory().UndoLevels();
    for (int i = 0; i < levels; ++i) {
        d.OnEditUndo();
        EXPECT_EQ(CDocState(d), states[static_cast<std::size_t>(7 - i)])
            << i << ": " << CDocState(d).Difference(states[static_cast<std::size_t>(7 - i)]);
        EXPECT_LE(d.UndoHistory().HeldBytes(), 24 * mib) << i;
    }
}

// A background set again where the history has no room for the one before
// (which then stays in place): the rows past the spectrum's are cleared,
// not left from the spectrum before.
TEST_F(UndoSteps, ABackgroundSetWithoutRoomLeavesNothingOfTheOneBefore) {
    d.m_b3D = 1;
    d.m_3DRows = 40;
    d.m_3DCols = 30;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 30; ++c) d.m_3DData[r][c] = static_cast<float>(r + 1);
    OnSetBackground3D(d);
    ASSERT_EQ(d.m_3DBackground[39][0], 40.0f);
    d.SetUndoBudget(0);
    d.m_3DRows = 10;
    OnSetBackground3D(d);
    EXPECT_EQ(d.m_3DBackground[9][29], 10.0f);
    EXPECT_EQ(d.m_3DBackground[10][0], 0.0f);
    EXPECT_EQ(d.m_3DBackground[39][29], 0.0f);
    // Pages of the 10 rows only (a page of each, where pages are 4 KiB).
    EXPECT_GT(d.m_3DBackgroundBytes, 0u);
    EXPECT_LE(d.m_3DBackgroundBytes, 10 * sizeof(float) * kMaxCols);
}

// A background whose rows fill more than half the storage's columns is
// written whole (and may lie on huge pages): it counts whole against the
// budget, its rows of zeros too; one of half the columns or fewer counts the
// pages written.
TEST_F(UndoSteps, AWholeBackgroundCountsWholeAgainstTheBudget) {
    const std::size_t row = sizeof(float) * kMaxCols, page = 4096;
    for (const int cols : {kMaxCols / 2, kMaxCols / 2 + 1, kMaxCols}) {
        SCOPED_TRACE(cols);
        d.m_b3D = 1;
        d.m_3DRows = 300;
        d.m_3DCols = cols;
        for (int r = 0; r < 300; ++r)
            for (int c = 0; c < cols; ++c) d.m_3DData[r][c] = r % 10 == 0 ? 0.0f : static_cast<float>(r + c);
        OnSetBackground3D(d);
        for (int r : {0, 1, 299}) EXPECT_EQ(std::memcmp(d.m_3DBackground[r], d.m_3DData[r], row), 0) << r;
        if (cols > kMaxCols / 2) {
            EXPECT_EQ(d.m_3DBackgroundBytes, 300 * row);
        } else if (sysconf(_SC_PAGESIZE) == static_cast<long>(page)) {
            EXPECT_EQ(d.m_3DBackgroundBytes, 270 * page);  // the first page of each row not all zero
        }
    }
}

// The commands that copy each piece of rows into their snapshot just
// before they change it (a subtraction from a background set before): Undo gives back every cell and field as it was
// before (rows of several lengths up to their last value that is not zero,
// 1,000 rows: several blocks and a last piece shorter than the others),
// Redo the state after (the pipeline's first step too); stripes both ways
// (a snapshot taken first) beside them.  Without room for the snapshot the command still runs and says that
// it cannot be undone.
TEST_F(UndoSteps, CommandsThatCopyRowsAsTheyChangeThemUndoToEveryCellBefore) {
    const int rows = 1000, cols = 37;
    for (bool room : {true, false}) {
        int shift = 0;  // each case's own values: a snapshot block on memory of the case before holds others
        for (const test::CRowCommand& c : test::RowCommands()) {
            SCOPED_TRACE(std::string(c.name) + (room ? "" : ", without room"));
            test::CFakeUi ui2;
            auto owner = std::make_unique<COrvexDoc>(ui2);
            COrvexDoc& e = *owner;
            shift += 101;
            test::FillSpectrum(e, rows, cols, 400, [shift](int r, int k) {
                return k > (r * 7 + shift) % cols ? 0.0f : static_cast<float>((r * 31 + k * 17 + shift) % 997) + 1.0f;
            });
            c.prepare(e);
            if (!room) e.SetUndoBudget(64 << 10);
            const CDocState before(e);
            c.run(e, ui2);
            const CDocState after(e);
            ASSERT_NE(after, before);
            if (!room) {
                EXPECT_FALSE(e.UndoHistory().CanUndo());
                EXPECT_NE(e.m_strInfo.find("撤消内存不足：这一步无法撤消。"), std::string::npos);
                continue;
            }
            e.OnEditUndo();
            EXPECT_TRUE(before.Matches(e)) << before.DifferenceFrom(e);
            e.OnEditRedo();
            EXPECT_TRUE(after.Matches(e)) << after.DifferenceFrom(e);
        }
    }
}

}  // namespace
}  // namespace orvex
