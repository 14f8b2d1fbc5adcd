// The fit dialog bar driven as the shell drives it: every notification goes
// through the control table, and every text the view writes comes back
// through the control's change handler.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlacePeaks.h"
#include "ControlTable.h"
#include "ViewTestUtil.h"
#include "fitting/FitBackground.h"
#include "platform/Format.h"
#include "view/FitBarControls.h"

namespace orvex {
namespace {

using namespace fitbar;

struct FitBar : ::testing::Test {
    test::CViewFixture f;
    COrvexDoc& d = *f.doc;
    CCommandContext context{d, &f.view};

    // Two first-order peaks of 3 parameters; peak 1 current.
    FitBar() {
        f.window.written = [this](int id) { DispatchControl(context, id, ControlEvent::TextChanged); };
        f.window.focused = [this](int id) { DispatchControl(context, id, ControlEvent::FocusGained); };
        test::PlacePeaks(d, kFirstOrder, {{1.25, 12.5, 3000}, {2.25, 12.5, 3000}});
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < 3; ++k) d.m_step[ParamIndex(p, k)] = 1.05;
        const double lo[3] = {0.6, 7, 10}, hi[3] = {3, 30, 1e8};
        for (int k = 0; k < 3; ++k) {
            d.m_paraMin[k] = lo[k];
            d.m_paraMax[k] = hi[k];
        }
        d.m_fitCurPeak = 1;
        d.m_fitCurPara = 0;
    }
    std::string Text(int id) { return f.window.ControlText(id); }
    // A redraw's refresh of the bar, with the redraw the peak number edit
    // asks for when the refresh writes it (the shell runs that one at once).
    void Redraw() {
        for (int i = 0; i < 3; ++i) {
            const int before = f.ui.redraws;
            f.view.RefreshFitBar();
            if (f.ui.redraws == before) break;
        }
    }
    // What the user does.
    void Type(int id, const std::string& text) {
        f.window.controls[id] = text;
        DispatchControl(context, id, ControlEvent::TextChanged);
    }
    void Spin(int id, int delta) { DispatchControl(context, id, ControlEvent::Spin, delta); }
    void Click(int id) { DispatchControl(context, id, ControlEvent::Clicked); }
    double& A(int p, int k) { return d.m_a[ParamIndex(p, k)]; }
};

TEST_F(FitBar, RefreshWritesTheCurrentPeakAndKeepsWhatItShows) {
    d.m_ia[1 * 3 + 1] = 0;  // peak 1, parameter 1 locked
    // The first refresh writes the peak number, whose handler asks for a
    // redraw; the parameter number is written by that second one.
    f.view.RefreshFitBar();
    EXPECT_EQ(Text(kPeak), "1");
    EXPECT_EQ(Text(kPara), "");
    EXPECT_EQ(f.ui.redraws, 1);
    Redraw();
    EXPECT_EQ(Text(kPeak), "1");
    EXPECT_EQ(Text(kPara), "0");
    const char* rows[5] = {"2.25", "12.5*", "3000", "", ""};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Text(kRows[r]), rows[r]) << r;
    EXPECT_EQ(Text(kStep), "1.05");
    EXPECT_EQ(Text(kMin), "0.6");
    EXPECT_EQ(Text(kMax), "3");
    EXPECT_EQ(Text(kLock), "Lock");
    // The step and limits written are read back in single precision.
    EXPECT_EQ(d.m_step[ParamIndex(1, 0)], static_cast<double>(1.05f));
    EXPECT_EQ(d.m_paraMin[0], static_cast<double>(0.6f));
    EXPECT_EQ(A(1, 0), 2.25);  // the rows are only shown
    d.m_fitCurPara = 1;
    Redraw();
    EXPECT_EQ(Text(kPara), "1");
    EXPECT_EQ(Text(kLock), "Unlock");
    EXPECT_EQ(Text(kMin), "7");

    // Parameters 5.. are the second page of five rows.
    d.m_fitparanum = 7;
    d.m_fitCurPara = 6;
    A(1, 5) = 0.5;
    A(1, 6) = 6e-7;
    Redraw();
    const char* page[5] = {"0.5", "6e-07", "", "", ""};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Text(kRows[r]), page[r]) << r;

    // Nothing is written for 3D data; a curve without peaks or without
    // parameters shows none, not those of the curve shown before.
    {
        test::CViewFixture g;
        g.doc->m_fitpeaknum = 2;
        g.doc->m_fitparanum = 3;
        g.doc->m_b3D = 1;
        g.view.RefreshFitBar();
        EXPECT_TRUE(g.window.controls.empty());
    }
    for (auto change : {+[](COrvexDoc& x) { x.m_fitpeaknum = 0; }, +[](COrvexDoc& x) { x.m_fitparanum = 0; }}) {
        test::CViewFixture g;
        g.doc->m_fitpeaknum = 2;
        g.doc->m_fitparanum = 3;
        g.view.RefreshFitBar();
        ASSERT_NE(g.window.controls[kRows[0]], "");
        change(*g.doc);
        g.view.RefreshFitBar();
        for (int id : kRows) EXPECT_EQ(g.window.controls[id], "");
        for (int id : {kStep, kMin, kMax}) EXPECT_EQ(g.window.controls[id], "");
        EXPECT_EQ(g.window.controls[kLock], "Lock");
    }
}

// A full redraw refreshes the bar completely and asks for no second one:
// what the peak number's handler asks for while it runs is a second
// refresh of the bar at its end.
TEST_F(FitBar, AFullRedrawLeavesTheBarInStep) {
    f.ui.redraws = 0;
    f.Redraw();
    EXPECT_EQ(Text(kPeak), "1");
    EXPECT_EQ(Text(kPara), "0");
    EXPECT_EQ(f.ui.redraws, 0);
    EXPECT_EQ(f.view.m_bSyncPeakEdit, 1);
    EXPECT_EQ(f.view.m_bSyncParaEdit, 1);
    d.m_fitCurPeak = 0;
    d.m_fitCurPara = 2;
    f.Redraw();
    EXPECT_EQ(Text(kPeak), "0");
    EXPECT_EQ(Text(kPara), "2");
    EXPECT_EQ(Text(kRows[0]), "1.25");
}

// Numbers typed into the peak and parameter edits, corrected into range
// and written back; an emptied edit keeps the number and stays empty.
TEST_F(FitBar, NumberEditsAreCorrectedIntoRange) {
    struct Case {
        int edit;
        const char* typed;
        int expected;
        const char* shown;  // the edit afterwards
    };
    const Case cases[] = {
        {kPeak, "12", 1, "1"}, {kPeak, "0", 0, "0"}, {kPeak, "-3", 0, "0"}, {kPeak, "", 1, ""},
        {kPara, "7", 2, "2"},  {kPara, "2", 2, "2"}, {kPara, "x", 0, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + std::to_string(c.edit));
        d.m_fitCurPeak = 1;
        d.m_fitCurPara = 0;
        f.ui.redraws = 0;
        Type(c.edit, c.typed);
        EXPECT_EQ(c.edit == kPeak ? d.m_fitCurPeak : d.m_fitCurPara, c.expected);
        EXPECT_EQ(Text(c.edit), c.shown);
        EXPECT_EQ(f.ui.redraws > 0, c.edit == kPeak);  // only the peak number redraws
        // The redraw that follows leaves the edit being typed into alone,
        // and the one after it shows the number again.
        f.view.RefreshFitBar();
        EXPECT_EQ(Text(c.edit), c.shown);
    }
    // With four peaks, 12 becomes 3.
    d.m_fitpeaknum = 4;
    Type(kPeak, "12");
    EXPECT_EQ(d.m_fitCurPeak, 3);
    EXPECT_EQ(Text(kPeak), "3");
    EXPECT_EQ(Text(kRows[0]), "1");  // slot 3's values are shown
}

TEST_F(FitBar, RowSpinsMultiplyOrDivideWithinTheLimits) {
    struct Case {
        const char* name;
        int row;
        const char* typed;
        double step;
        int delta;  // -1: the up arrow
        double expected;
    };
    const Case cases[] = {
        {"up multiplies", 0, "2", 1.05, -1, 2 * 1.05},
        {"down divides", 0, "2", 1.05, +1, 2 / 1.05},
        {"up at the upper limit stays there", 0, "3", 1.05, -1, 3},
        {"down at the lower limit stays there", 1, "7", 1.05, +1, 7},
        {"a typed value above the limit is clamped first", 0, "50", 2, +1, 1.5},
        {"a step of exactly 1 leaves the value", 2, "1234", 1, -1, 1234},
        {"an unreadable row spins the value held", 1, "?", 2, -1, 25},
    };
    // With the focus elsewhere the spin moves it to the row, whose handler
    // commits every row again (the value as "%g" shows it, in single
    // precision); with the focus on the row already no handler runs, so the
    // spin's own limits must hold.
    for (const bool focusOnRow : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (focusOnRow ? ", the focus on the row" : ", the focus elsewhere"));
            f.window.focus = focusOnRow ? kRows[c.row] : 0;
            d.m_fitCurPara = 0;
            A(1, 0) = 1.25;
            A(1, 1) = 12.5;
            d.m_step[ParamIndex(1, c.row)] = c.step;
            f.window.controls[kRows[c.row]] = c.typed;
            Spin(kRowSpins[c.row], c.delta);
            EXPECT_EQ(d.m_fitCurPara, c.row);
            EXPECT_EQ(f.window.focus, kRows[c.row]);
            EXPECT_EQ(Text(kRows[c.row]), Format("%g", c.expected));
            if (focusOnRow)
                EXPECT_EQ(A(1, c.row), c.expected);
            else
                EXPECT_EQ(A(1, c.row), std::stof(Format("%g", c.expected)));
        }
    }
    // A row past the model's parameters has nothing to spin.
    d.m_fitCurPara = 0;
    Spin(kRowSpins[3], -1);
    EXPECT_EQ(d.m_fitCurPara, 0);
}

TEST_F(FitBar, StepSpinDoublesOrHalvesTheExcessOverOne) {
    f.view.RefreshFitBar();
    Spin(kStepSpin, -1);
    EXPECT_EQ(Text(kStep), "1.1");
    EXPECT_EQ(d.m_step[ParamIndex(1, 0)], static_cast<double>(1.1f));  // read back from the edit
    d.m_step[ParamIndex(1, 0)] = 1.05;
    Spin(kStepSpin, +1);
    EXPECT_EQ(Text(kStep), "1.025");
    // Typed steps and limits are taken as they are, for the current index.
    d.m_fitCurPara = 2;
    Type(kStep, "3.5");
    Type(kMin, "-5");
    Type(kMax, "abc");
    EXPECT_EQ(d.m_step[ParamIndex(1, 2)], 3.5);
    EXPECT_EQ(d.m_paraMin[2], -5);
    EXPECT_EQ(d.m_paraMax[2], 1e8);  // unreadable: kept
}

// "Confirm" stores all five rows: with 3 parameters rows 3 and 4 are empty
// and repeat row 2's number, clamped into the limits of their own index.
TEST_F(FitBar, ConfirmStoresAllFiveRows) {
    d.m_paraMin[3] = 0;
    d.m_paraMax[3] = 100;
    d.m_paraMin[4] = 5000;
    d.m_paraMax[4] = 1e9;
    const char* typed[5] = {"", "abc", "40", "", ""};
    for (int r = 0; r < 5; ++r) f.window.controls[kRows[r]] = typed[r];
    Click(kConfirm);
    EXPECT_EQ(A(1, 0), static_cast<float>(2.25));  // unreadable first row: its own value
    EXPECT_EQ(A(1, 1), 7);                         // repeats 2.25, clamped up to 7
    EXPECT_EQ(A(1, 2), 40);
    EXPECT_EQ(A(1, 3), 40);
    EXPECT_EQ(A(1, 4), 5000);
    EXPECT_EQ(A(0, 2), 3000);  // other peaks untouched
    // Enter in a row commits the same way.
    f.window.controls[kRows[2]] = "1e9";
    DispatchControl(context, kRows[2], ControlEvent::Return);
    EXPECT_EQ(A(1, 2), 1e8);
}

TEST_F(FitBar, FocusOnARowMakesItsParameterCurrent) {
    f.view.RefreshFitBar();
    f.window.controls[kRows[1]] = "20";
    f.window.SetControlFocus(kRows[2]);
    EXPECT_EQ(d.m_fitCurPara, 2);
    EXPECT_EQ(A(1, 1), 20);  // committed
    EXPECT_EQ(Text(kMin), "10");
    // An empty row past the parameters changes nothing.
    f.window.SetControlFocus(kRows[4]);
    EXPECT_EQ(d.m_fitCurPara, 2);
}

TEST_F(FitBar, LockTogglesTheCurrentParameterOfTheCurrentPeak) {
    d.m_fitCurPara = 2;
    Click(kLock);
    EXPECT_EQ(d.m_ia[1 * 3 + 2], 0);
    EXPECT_EQ(d.m_ia[2 * 3 + 0], 1);  // not the next peak's
    f.view.RefreshFitBar();
    EXPECT_EQ(Text(kRows[2]), "3000*");
    EXPECT_EQ(Text(kLock), "Unlock");
    Click(kLock);
    EXPECT_EQ(d.m_ia[1 * 3 + 2], 1);
    // A current parameter past the model's (left by another model) has no
    // lock: the next peak's flag stays.
    d.m_fitCurPara = 3;
    Click(kLock);
    EXPECT_EQ(d.m_ia[2 * 3 + 0], 1);
}

// A formula of seven parameters: its page of parameters 5 and 6 locks,
// spins and stores the parameters of the current peak by their own index
// (p 7 + k for the locks, p 10 + k for the values), and parameter 4 sits in
// the first page's fifth row.
TEST_F(FitBar, AFormulaOfSevenParametersOnTwoPages) {
    const std::vector<double> row = {1, 2, 3, 4, 5, 6, 7};
    test::PlacePeaks(d, kUserFormula, {row, row});
    std::fill(d.m_ia, d.m_ia + 100, 1);
    for (int k = 0; k < 7; ++k) {
        d.m_paraMin[k] = -100;
        d.m_paraMax[k] = 100;
        d.m_step[ParamIndex(1, k)] = 2;
    }
    d.m_fitCurPeak = 1;
    d.m_fitCurPara = 4;
    Click(kLock);
    EXPECT_EQ(d.m_ia[1 * 7 + 4], 0);
    Redraw();
    EXPECT_EQ(Text(kRows[4]), "5*");

    d.m_fitCurPara = 6;
    Click(kLock);
    EXPECT_EQ(d.m_ia[1 * 7 + 6], 0);
    EXPECT_EQ(d.m_ia[0 * 7 + 6], 1);  // not peak 0's
    Redraw();
    const char* page[5] = {"6", "7*", "", "", ""};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Text(kRows[r]), page[r]) << r;

    f.window.focus = kRows[0];
    Spin(kRowSpins[0], -1);  // parameter 5 doubles
    EXPECT_EQ(A(1, 5), 12);
    EXPECT_EQ(d.m_fitCurPara, 5);
    EXPECT_EQ(A(0, 5), 6);
    Spin(kRowSpins[2], -1);  // past the formula's parameters: nothing
    EXPECT_EQ(d.m_fitCurPara, 5);

    f.window.controls[kRows[1]] = "-7.5";
    Click(kConfirm);
    EXPECT_EQ(A(1, 5), 12);
    EXPECT_EQ(A(1, 6), -7.5);
    EXPECT_EQ(A(1, 4), 5);  // the first page is not this page's
    EXPECT_EQ(A(0, 6), 7);
}

// Every notification does nothing while 3D data or no peak is held, and all
// but the two number edits also while the model has no parameter.
// The peak number one past the last peak shows the background term: its
// rows, limits, step and locks are the background's, and every edit goes
// to its entries, not to a peak's.  Without a background that number is
// out of range.
TEST_F(FitBar, OnePastTheLastPeakEditsTheBackground) {
    Type(kPeak, "2");
    EXPECT_EQ(d.m_fitCurPeak, 1);  // no background: the last peak
    d.m_fitBackground = kExpBackground;
    const double bg[3] = {5, 0.001, 80};
    for (int i = 0; i < 3; ++i) {
        d.m_a[kBackgroundSlot + i] = bg[i];
        d.m_paraMin[kBackgroundLimit + i] = i == 2 ? 5 : 0;
        d.m_paraMax[kBackgroundLimit + i] = 1e5;
    }
    const std::vector<double> peaks(d.m_a, d.m_a + 2 * kParamStride);
    d.m_fitCurPara = 2;
    Type(kPeak, "2");
    ASSERT_EQ(d.m_fitCurPeak, 2);
    Redraw();
    const char* rows[5] = {"5", "0.001", "80", "", ""};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Text(kRows[r]), rows[r]) << r;
    EXPECT_EQ(Text(kMin), "5");  // parameter 2's, c
    EXPECT_EQ(Text(kStep), "1.05");
    // A spin, a typed row with its confirmation, a lock and a limit.
    Spin(kRowSpins[0], -1);
    EXPECT_DOUBLE_EQ(d.m_a[kBackgroundSlot], 5 * 1.05);
    Type(kRows[2], "120");
    Click(kConfirm);
    EXPECT_EQ(d.m_a[kBackgroundSlot + 2], 120);
    Type(kPara, "1");
    Click(kLock);
    EXPECT_EQ(d.m_ia[kBackgroundSlot + 1], 0);
    Redraw();
    EXPECT_EQ(Text(kRows[1]), "0.001*");
    EXPECT_EQ(Text(kLock), "Unlock");
    Type(kMax, "2");
    EXPECT_EQ(d.m_paraMax[kBackgroundLimit + 1], 2);
    EXPECT_EQ(std::vector<double>(d.m_a, d.m_a + 2 * kParamStride), peaks);
    EXPECT_EQ(d.m_paraMax[1], 30);  // the peaks' limit of parameter 1
    // Undo brings the background's values back.
    d.OnEditUndo();
    EXPECT_EQ(d.m_a[kBackgroundSlot], 5);
    EXPECT_EQ(d.m_a[kBackgroundSlot + 2], 80);
    // Switched off, the bar shows the last peak again.
    d.SetFitBackground(kNoBackground);
    EXPECT_EQ(d.m_fitCurPeak, 1);
}

TEST_F(FitBar, HandlersDoNothingWithoutPeaksOrParameters) {
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        d.m_b3D = state == 0 ? 1 : 0;
        d.m_fitpeaknum = state == 1 ? 0 : 2;
        d.m_fitparanum = state == 2 ? 0 : 3;
        for (int r = 0; r < 5; ++r) f.window.controls[kRows[r]] = "9";
        for (int id : {kPeak, kPara, kStep, kMin, kMax}) f.window.controls[id] = "0";
        double a[100], step[100], lo[10], hi[10];
        int locks[100];
        std::memcpy(a, d.m_a, sizeof a);
        std::memcpy(step, d.m_step, sizeof step);
        std::memcpy(lo, d.m_paraMin, sizeof lo);
        std::memcpy(hi, d.m_paraMax, sizeof hi);
        std::memcpy(locks, d.m_ia, sizeof locks);
        f.ui.redraws = 0;
        for (const CControlInfo& c : ControlTable())
            if (c.id != 1147 && c.id != 1148) c.handler(context, -1);
        EXPECT_EQ(std::memcmp(a, d.m_a, sizeof a), 0);
        EXPECT_EQ(std::memcmp(step, d.m_step, sizeof step), 0);
        EXPECT_EQ(std::memcmp(lo, d.m_paraMin, sizeof lo), 0);
        EXPECT_EQ(std::memcmp(hi, d.m_paraMax, sizeof hi), 0);
        EXPECT_EQ(std::memcmp(locks, d.m_ia, sizeof locks), 0);
        EXPECT_EQ(d.m_fitCurPara, 0);
        // Only the peak number is still read when peaks exist without
        // parameters.
        EXPECT_EQ(d.m_fitCurPeak, state == 2 ? 0 : 1);
        EXPECT_EQ(f.ui.redraws > 0, state == 2);
        d.m_fitCurPeak = 1;
    }
}

}  // namespace
}  // namespace orvex
