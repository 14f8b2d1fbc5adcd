// Keys and mouse on a document with several curves and on a spectrum.
#include <gtest/gtest.h>

#include "ViewTestUtil.h"

namespace orvex {
namespace {

using test::CViewFixture;

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        for (int c = 0; c < 8; ++c) f.AddCurve(50, [c](int i) { return (c + 1) * 10 + i; });
        f.doc->m_2DPrevCurve = 0;
        f.doc->LoadCurve(0);
        f.Redraw();
    }
    void Keys(std::initializer_list<int> keys) {
        for (int k : keys) f.view.OnKeyDown(k);
    }
    CViewFixture f;
};

TEST_F(Navigation, EnterSetsTheCursorAndEnterAgainRemovesIt) {
    f.view.OnKeyDown(vk::kReturn);
    EXPECT_EQ(f.doc->m_bCursorSet, 1);
    EXPECT_EQ(f.window.liveDrawings, 1);
    EXPECT_NE(f.ui.statusLine.find("道数：0  "), std::string::npos);
    EXPECT_EQ(f.doc->m_strStatus1, "");  // emptied after it was shown
    const int redraws = f.ui.redraws;
    f.view.OnKeyDown(vk::kReturn);
    EXPECT_EQ(f.doc->m_bCursorSet, 0);
    EXPECT_EQ(f.ui.redraws, redraws + 1);
}

TEST_F(Navigation, HeldRightArrowAcceleratesAndStopsAtTheLastChannel) {
    f.view.OnKeyDown(vk::kReturn);
    Keys({vk::kRight, vk::kRight, vk::kRight});
    EXPECT_EQ(f.doc->m_2DPrevPoint, 1 + 2 + 3);
    f.view.OnKeyUp();
    f.view.OnKeyDown(vk::kRight);
    EXPECT_EQ(f.doc->m_2DPrevPoint, 7);
    for (int i = 0; i < 20; ++i) f.view.OnKeyDown(vk::kRight);
    EXPECT_EQ(f.doc->m_2DPrevPoint, 49);
    // Every move erases and redraws the cursor only: no full redraw.
    EXPECT_EQ(f.ui.redraws, 0);
    const int drawn = f.window.liveDrawings;
    f.view.OnKeyDown(vk::kRight);  // at the end: nothing, not even an erase
    EXPECT_EQ(f.window.liveDrawings, drawn);
    // The cursor is drawn inverted, and its two strokes meet at the point.
    const auto& l = f.window.live.lines.back();
    EXPECT_TRUE(l.inverted);
    EXPECT_EQ(l.x2 - l.x1, 20);
}

TEST_F(Navigation, LeftAtTheFirstChannelDoesNothing) {
    f.view.OnKeyDown(vk::kReturn);
    const int drawn = f.window.liveDrawings;
    f.view.OnKeyDown(vk::kLeft);
    EXPECT_EQ(f.window.liveDrawings, drawn);
    EXPECT_EQ(f.doc->m_2DPrevPoint, 0);
}

TEST_F(Navigation, UpAndDownSwitchCurvesThroughTheStore) {
    f.doc->m_y[3] = -1;  // an unsaved change of curve 0
    Keys({vk::kUp});
    EXPECT_EQ(f.doc->m_2DPrevCurve, 1);
    EXPECT_EQ(f.doc->m_2DY[0][3], -1.0f);  // stored before the switch
    EXPECT_EQ(f.doc->m_y[0], 20.0f);
    EXPECT_EQ(f.ui.title, "无标题(二维2/8)");
    Keys({vk::kUp, vk::kUp});  // steps 2 and 3
    EXPECT_EQ(f.doc->m_2DPrevCurve, 6);
    Keys({vk::kUp, vk::kUp});  // the step would pass the end: stops at the last curve
    EXPECT_EQ(f.doc->m_2DPrevCurve, 7);
    f.view.OnKeyUp();
    Keys({vk::kDown});
    EXPECT_EQ(f.doc->m_2DPrevCurve, 6);
    Keys({vk::kUp});
    Keys({vk::kUp});  // the last curve: nothing
    EXPECT_EQ(f.doc->m_2DPrevCurve, 7);
}

TEST_F(Navigation, PageKeysChangeTheVerticalRangeUntilTheCurveChanges) {
    f.view.m_yMin = 0;
    f.view.m_yMax = 1000;
    Keys({vk::kPageUp, vk::kPageUp});
    EXPECT_EQ(f.view.m_yMax, 250.0f);
    EXPECT_EQ(f.doc->m_bKeyFlag, 1);
    f.Redraw();
    EXPECT_EQ(f.view.m_yMax, 250.0f);  // kept by the redraw
    Keys({vk::kPageDown});
    EXPECT_EQ(f.view.m_yMax, 500.0f);
    Keys({vk::kUp});
    EXPECT_EQ(f.doc->m_bKeyFlag, 0);
    f.Redraw();
    EXPECT_EQ(f.view.m_yMax, 70.0f);  // automatic again: curve 1 reaches 69
}

// A key-set range belongs to the scale it was set on: switching either
// logarithmic axis, or "重画", starts from the automatic range again.
TEST_F(Navigation, LogTogglesAndRedrawResetTheKeySetRange) {
    for (int command : {32884, 32883, 32792}) {
        SCOPED_TRACE(command);
        f.view.m_yMin = 0;
        f.view.m_yMax = 1000;
        Keys({vk::kPageUp});
        ASSERT_EQ(f.doc->m_bKeyFlag, 1);
        if (command == 32792) {
            f.doc->OnViewRedraw();
        } else {
            f.doc->OnToggleDisplay(command);
            f.Redraw();
            f.doc->OnToggleDisplay(command);
        }
        EXPECT_EQ(f.doc->m_bKeyFlag, 0);
        f.Redraw();
        EXPECT_EQ(f.view.m_yMax, 60.0f);  // curve 0 reaches 59
        EXPECT_EQ(f.doc->m_bLogX + f.doc->m_bLogY, 0);
    }
}

TEST_F(Navigation, NumericPadNudgesTheValueAndRedraws) {
    f.view.OnKeyDown(vk::kReturn);
    f.view.m_yMax = 1000;
    const float before = f.doc->m_y[0];
    f.view.OnKeyDown(vk::kAdd);
    EXPECT_FLOAT_EQ(f.doc->m_y[0], before + 2);  // inc = 1000/1000 + 1
    EXPECT_EQ(f.ui.redraws, 1);
    f.Redraw();  // the redraw wipes the cursor
    f.view.OnKeyDown(vk::kAdd);
    EXPECT_FLOAT_EQ(f.doc->m_y[0], before + 2);  // no cursor: nothing
    f.view.OnKeyDown(vk::kReturn);
    f.view.m_yMax = 1000;
    for (int i = 0; i < 4; ++i) f.view.OnKeyDown(vk::kSubtract);  // 2D counts may go negative
    EXPECT_LT(f.doc->m_y[0], 0.0f);
}

// Presses on one point are one step of the history; a press that would
// make the count infinite does nothing but sound.
TEST_F(Navigation, NudgesAreOneStepAndStayFinite) {
    const float before = f.doc->m_y[0];
    f.view.OnKeyDown(vk::kReturn);
    f.view.m_yMax = 1000;
    for (int i = 0; i < 3; ++i) f.view.OnKeyDown(vk::kAdd);
    f.view.OnKeyUp();
    EXPECT_EQ(f.doc->UndoHistory().UndoLevels(), 1);
    f.doc->m_2DPrevPoint = 1;
    f.view.OnKeyDown(vk::kAdd);
    EXPECT_EQ(f.doc->UndoHistory().UndoLevels(), 2);
    f.doc->OnEditUndo();
    f.doc->OnEditUndo();
    EXPECT_EQ(f.doc->m_y[0], before);

    f.doc->m_2DPrevPoint = 0;
    f.doc->m_y[0] = 3.4e38f;
    f.view.m_yMax = 3.4e38f;
    const int sounds = f.ui.errorSounds, levels = f.doc->UndoHistory().UndoLevels();
    f.view.OnKeyDown(vk::kAdd);
    EXPECT_EQ(f.doc->m_y[0], 3.4e38f);
    EXPECT_EQ(f.ui.errorSounds, sounds + 1);
    EXPECT_EQ(f.doc->UndoHistory().UndoLevels(), levels);
}

TEST_F(Navigation, ClicksKeepTheCursorInsideTheRegion) {
    f.doc->m_2DStartPoint = 5;
    f.doc->m_2DEndPoint = 40;
    f.view.OnLButtonDown(10, 300);  // left of the plot
    EXPECT_EQ(f.doc->m_2DPrevPoint, 5);
    EXPECT_EQ(f.doc->m_bCursorSet, 1);
    f.view.OnLButtonDown(899, 300);  // far right
    EXPECT_EQ(f.doc->m_2DPrevPoint, 40);
    f.view.OnLButtonDown(150 + 300, 300);  // the middle of the plot: channel 25
    EXPECT_EQ(f.doc->m_2DPrevPoint, 25);
}

TEST(Navigation3D, RowsHalvingsBackgroundAndPageKeys) {
    CViewFixture f;
    f.doc->m_b3D = 1;
    f.doc->m_3DRows = 3;
    f.doc->m_3DCols = 4;
    f.doc->m_3DData[2][3] = 3;
    f.Redraw();
    f.view.OnKeyDown(vk::kUp);
    f.view.OnKeyDown(vk::kUp);
    EXPECT_EQ(f.doc->m_3DCurRow, 2);
    f.view.OnKeyDown(vk::kY);
    EXPECT_EQ(f.view.m_3DHalvings, 1);
    f.view.OnKeyDown(vk::kR);
    f.view.OnKeyDown(vk::kR);
    EXPECT_EQ(f.view.m_3DHalvings, 0);
    // X without a background does nothing; with one it scales the row.
    f.view.OnKeyDown(vk::kX);
    EXPECT_EQ(f.doc->m_3DBackground[2][0], 0.0f);
    f.doc->m_b3DBackground = 1;
    f.doc->m_3DBackground[2][1] = 100;
    f.view.OnKeyDown(vk::kZ);
    EXPECT_FLOAT_EQ(f.doc->m_3DBackground[2][1], 110.0f);
    f.view.OnKeyDown(vk::kC);
    EXPECT_FLOAT_EQ(f.doc->m_3DBackground[2][1], 110.0f / 1.005f);
    // Page keys change no range in 3D and only redraw.
    const float yMax = f.view.m_yMax;
    f.view.OnKeyDown(vk::kPageUp);
    EXPECT_EQ(f.view.m_yMax, yMax);
    EXPECT_EQ(f.ui.redraws, 1);
    // Numeric-pad minus stops at 0 for a spectrum.
    f.doc->m_3DCurCol = 3;
    f.view.OnKeyDown(vk::kReturn);
    f.view.m_yMax = 5000;  // an increment of 6
    f.view.OnKeyDown(vk::kSubtract);
    EXPECT_EQ(f.doc->m_3DData[2][3], 0.0f);
    // The nudged cell's row, column and the intensity range follow it.
    f.view.OnKeyDown(vk::kAdd);
    f.view.OnKeyDown(vk::kAdd);
    f.doc->ShowDataSummary();
    const int v = static_cast<int>(f.doc->m_3DData[2][3]);
    EXPECT_EQ(v, 30);  // steps of 12 and 18 after the first
    EXPECT_EQ(f.doc->m_3DArrB[2], v);
    EXPECT_EQ(f.doc->m_3DArrD[3], v);
    EXPECT_EQ(f.doc->m_3DRangeZMax, v);
    const std::vector<int> kept(f.doc->m_3DArrA, f.doc->m_3DArrA + 3);
    f.doc->UpdateRanges();
    EXPECT_EQ(std::vector<int>(f.doc->m_3DArrA, f.doc->m_3DArrA + 3), kept);
}

// Labels drawn between full redraws (Up/Down in 3D, playback) use the label
// font of the full redraw, so that they cover the old ones.
TEST(Navigation3D, LiveLabelsUseTheLabelFont) {
    CViewFixture f;
    f.doc->m_b3D = 1;
    f.doc->m_3DRows = 3;
    f.doc->m_3DCols = 4;
    f.Redraw();
    for (int key : {vk::kUp, vk::kY}) {
        f.window.live.Clear();
        f.view.OnKeyDown(key);
        ASSERT_FALSE(f.window.live.texts.empty()) << key;
        ASSERT_FALSE(f.window.live.fonts.empty()) << key;
        EXPECT_EQ(f.window.live.fonts.back().face, "Times New Roman");
        EXPECT_EQ(f.window.live.fonts.back().height, 16);
        EXPECT_EQ(f.window.live.fonts.back().weight, 700);
    }
    f.window.live.Clear();
    f.view.PlayBack3D(false);
    ASSERT_FALSE(f.window.live.fonts.empty());
    EXPECT_EQ(f.window.live.fonts.back().weight, 700);
}

TEST(Navigation3D, ContourClicksChooseRowAndColumn) {
    CViewFixture f;
    f.doc->m_b3D = 1;
    f.doc->m_bContour = 1;
    f.doc->m_3DRows = 10;
    f.doc->m_3DCols = 20;
    f.Redraw();
    // Window 900 x 600: origin (150, 520), plot 600 x 480.
    f.view.OnLButtonDown(150 + 300, 520 - 240);
    EXPECT_EQ(f.doc->m_3DCurCol, 10);
    EXPECT_EQ(f.doc->m_3DCurRow, 5);
    EXPECT_NE(f.ui.statusLine.find("曲线数: 6"), std::string::npos);
}

}  // namespace
}  // namespace orvex
