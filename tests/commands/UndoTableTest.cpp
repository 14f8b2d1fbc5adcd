// Every data-changing command, run through the command table as the window
// runs it: state before -> command -> Undo gives the state before byte for
// byte, Redo the state after, and the same through a chain of two commands.
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlacePeaks.h"
#include "CommandTable.h"
#include "DocState.h"
#include "FakeUi.h"
#include "RecordBuilder.h"
#include "RecordingSurface.h"
#include "TempDir.h"
#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "view/COrvexView.h"
#include "view/FitBarControls.h"
#include "view/FitScheduler.h"

namespace orvex {
namespace {

using test::CDocState;

// The next dialog is confirmed with these entries.
std::function<bool(DialogForm&)> Enter(std::vector<FieldEntry> entries) {
    // The entries are captured by copy because the answer is called later, from inside the
    // command, when the caller's braced list is gone. One entry that fails validation makes the
    // answer false, so a wrong field id or value shows up as a dialog that was not confirmed.
    return [entries](DialogForm& form) { return !ValidateForm(form, entries).has_value(); };
}

// A document with its view and the command context of the window.
struct CBench {
    // The folder is kept by reference, so it must outlive the bench.
    explicit CBench(const test::CTempDir& folder) : dir(folder) {}
    // Three glow curves of 40, 30 and 50 points (Gaussian peaks on a slope,
    // X of their own), curve 1 current with two Gaussian peaks to fit.
    void Curves() {
        // The lengths differ, so a mix-up between the curves' point counts shows in the state.
        const int counts[3] = {40, 30, 50};
        for (int c = 0; c < 3; ++c) {
            const int n = counts[c];
            for (int i = 0; i < n; ++i) {
                d.m_2DX[c][i] = 300.0f + 2.0f * static_cast<float>(i);
                // The peaks lie a third and two thirds along the curve. For curve 1 (n = 30) they
                // are at i = 10 and 20, X = 320 and 340, with heights 200 and 60. The point at i =
                // 10 is about 200 + 2.6 + 20 + 1 = 223.6; the last term, i % 3, is a small ripple
                // on the slope.
                d.m_2DY[c][i] =
                    static_cast<float>(100 * (c + 1) * std::exp(-0.5 * std::pow((i - n / 3.0) / 3.0, 2)) +
                                       60 * std::exp(-0.5 * std::pow((i - 2 * n / 3.0) / 4.0, 2)) + 2 * i + (i % 3));
            }
            d.m_2DPoints[c] = n;
            d.m_2DStartPoints[c] = 0;
            // The end point is an inclusive index, so 40 points run from 0 to 39.
            d.m_2DEndPoints[c] = n - 1;
            hdr::MarkWithoutHeatingProgram(d.m_2DHeader[c]);
            // The count stands both in m_2DPoints and in the header, and the two have to agree.
            hdr::SetU16(d.m_2DHeader[c], hdr::kPoints, static_cast<unsigned>(n));
            d.m_2DFileName[c] = dir.File("c" + std::to_string(c) + ".orx");
        }
        d.m_2DFiles = 3;
        d.m_2DPrevCurve = 1;
        // LoadCurve copies the stored row into the working copy, so the store must be filled
        // first. It does not set m_2DPrevCurve, which is why the index is assigned separately
        // above.
        d.LoadCurve(1);
        d.UpdateRanges();
        d.m_fitFunc = kGaussian;
        d.SetupFitModel();
        // For a Gaussian the four values are offset, height, centre and width. The centres 318 and
        // 338 lie close to the true tops at 320 and 340 but not on them, which leaves a fit
        // something to change.
        test::PlacePeaks(d, kGaussian, {{0, 90, 318, 5}, {0, 50, 338, 7}});
        // The rate and, below, the current point are set after LoadCurve, which takes the rate
        // from the curve's header and puts m_2DPrevPoint back to 0.
        d.m_heatRate = 2.0f;
        d.m_2DBackground[3] = 5;
        d.m_bCursorSet = 1;
        d.m_2DPrevPoint = 12;
        // This comes last, once points and parameters are final. With stale fitted curves in the
        // starting state, the check of the fitted curves after Undo would fail.
        d.RefreshFitCurves();
    }
    // The curves, and a spectrum of 8 temperature rows and 12 wavelength
    // columns in 3D mode.
    void Spectrum() {
        Curves();
        d.m_b3D = 1;
        d.m_3DRows = 8;
        d.m_3DCols = 12;
        for (int r = 0; r < 8; ++r) {
            d.m_3DYAxis[r] = 300.0f + 10.0f * static_cast<float>(r);
            // The % binds after c * c, so the cell at r = 2, c = 5 is 20 + 25 % 7 + 10 % 5 = 20 +
            // 4 + 0 = 24.
            for (int c = 0; c < 12; ++c) d.m_3DData[r][c] = static_cast<float>(10 * r + c * c % 7 + (r * c) % 5);
        }
        for (int c = 0; c < 12; ++c) d.m_3DXAxis[c] = 400.0f + 20.0f * static_cast<float>(c);
        hdr::SetU16(d.m_3DHeader, hdr::kColumns, 12);
        // In the spectrum's header kPoints holds the number of rows, while kColumns holds the
        // columns.
        hdr::SetU16(d.m_3DHeader, hdr::kPoints, 8);
        d.m_3DRegionStart = 2;
        // The region counts columns: 9 would lie past the last row, 7. Columns 2 to 9 are the axis
        // values 440 to 580.
        d.m_3DRegionEnd = 9;
        d.m_3DCurRow = 3;
        d.m_3DCurCol = 5;
        d.m_strTitle3D = dir.File("s.orx");
        // Curves() computed the ranges before the spectrum was filled in, so they are taken again.
        d.UpdateRanges();
    }
    void Run(int id) {
        const CCommandInfo* c = FindCommand(id);
        ASSERT_NE(c, nullptr);
        // A null predicate means the command has no condition. A failed ASSERT leaves just this
        // function: the handler is not called, and the calling case goes on to its own checks.
        ASSERT_TRUE(c->enabled == nullptr || c->enabled(ctx)) << id << " is greyed";
        c->handler(ctx);
    }
    void Key(int key) {
        // Each call is a full press and release. Cases that call this two or three times still
        // have to end with one step of history.
        view.OnKeyDown(key);
        view.OnKeyUp();
    }
    // A fit of the current curve, from its start to its stop.
    void Fit() {
        // Start, batch and stop together must leave a single undo step, as the table test counts
        // exactly one for each case.
        Run(32875);
        view.RunFitBatch();
        Run(32891);
    }
    // The many-curves fit until its walk ends.
    void FitMany() {
        // The answer is queued before the command runs, because the dialog is asked from inside
        // the handler.
        ui.dialogAnswers.push_back(Enter({{1064, "", 0}}));
        Run(32881);
        CFitWalk walk;
        CIdleBudget budget(1e9);
        // The walk lives outside the loop and is handed to each call. The limit of 200 calls turns
        // a walk that never ends into a failed assertion below instead of a hanging test.
        for (int calls = 0; calls < 200 && view.m_bFitMany != 0; ++calls) RunFitScheduler(d, view, walk, budget);
        ASSERT_EQ(view.m_bFitMany, 0);
    }

    const test::CTempDir& dir;
    // Members are built in the order they are declared, and each later one uses earlier ones: the
    // document needs ui, the view needs d and window, the context needs d and view. Reordering
    // them would pass on objects that are not yet constructed.
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
    test::CFakeViewWindow window;
    COrvexView view{d, window};
    CCommandContext ctx{d, &view};
};

struct CCase {
    const char* name;
    bool spectrum;
    std::function<void(CBench&, COrvexDoc&)> run;
    // Brings the document where the command acts, before the state is taken.
    std::function<void(CBench&, COrvexDoc&)> prepare = nullptr;
};

TEST(UndoTable, EveryCommandIsUndoneAndRedoneExactly) {
    using T = CBench;
    // One folder serves all cases, and the input files are written once, before the first bench
    // exists.
    const test::CTempDir dir;
    using D = COrvexDoc;
    const std::string other = dir.File("other.orx");
    test::WriteAll(other, test::Make2DRecord(test::MakeHeader(3), {1, 2, 3}, {7, 8, 9}, test::FitBlockValues()));
    const std::string spectrum = dir.File("s.prn");
    // Four lines of text describe a grid of two wavelengths (400, 410) by two temperatures (300,
    // 310).
    test::WriteAll(spectrum,
                   "Wavelength\tTemperature\tIntensity\n400\t300\t5\n410\t300\t6\n400\t310\t7\n410\t310\t8\n");
    // clang-format off
    const std::vector<CCase> cases = {
        // Glow curves.
        {"region start", false, [](T& t, D&) { t.Run(32834); }},
        {"region end on every curve", false, [](T& t, D&) { t.Run(32835); }, [](T&, D& d) { d.m_2DPrevPoint = 35; }},
        {"region arithmetic, current curve", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1064, "", 2}, {1025, "3", 0}, {1068, "", 1}}));
             t.Run(32836);
         }},
        {"region arithmetic, every curve", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1064, "", 0}, {1025, "7", 0}, {1068, "", 0}}));
             t.Run(32836);
         }, [](T&, D& d) { d.m_2DEndPoint = 35; }},
        {"delete outside the region", false, [](T& t, D&) { t.Run(32862); },
         [](T&, D& d) { d.m_2DStartPoint = 4; d.m_2DEndPoint = 25; }},
        {"noise", false, [](T& t, D&) {
             // The preparation sets point 6 to 5000, where the generated curve has about 94, so
             // there is an outlier to act on.
             t.ui.dialogAnswers.push_back(Enter({{1024, "2", 0}}));
             t.Run(32852);
         }, [](T&, D& d) { d.m_y[6] = 5000; d.m_2DEndPoint = 20; }},
        {"smoothing", false, [](T& t, D&) { t.Run(32822); }},
        {"take background", false, [](T& t, D&) { t.Run(32820); }},
        {"subtract background", false, [](T& t, D&) { t.Run(32819); }},
        {"background later", false, [](T& t, D&) { t.Run(32856); }},
        {"background earlier", false, [](T& t, D&) { t.Run(32855); }},
        {"background smoothing", false, [](T& t, D&) { t.Run(32821); }},
        {"temperature calibration", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1024, "0", 0}, {1025, "200", 0}, {1026, "20", 0}, {1027, "300", 0}}));
             t.Run(32898);
         }},
        {"fitted temperatures", false, [](T& t, D&) { t.Run(32912); },
         [](T&, D& d) { d.m_bTempFit = 1; d.m_x[3] = 333; d.m_2DEndPoint = 20; }},
        {"modify the point", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1025, "301", 0}, {1024, "77", 0}}));
             t.Run(32830);
         }},
        {"the + key held down", false, [](T& t, D&) { for (int i = 0; i < 3; ++i) t.Key(vk::kAdd); }},
        {"the heating rate", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1024, "2.5", 0}, {1064, "", 1}}));
             t.Run(32904);
         }},
        {"the run parameters", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1082, "5", 0}, {1083, "5", 0}, {1024, "7", 0}}));
             t.Run(32771);
         }},
        {"2D to 3D", false, [](T& t, D&) {
             // Questions and dialogs are answered from separate queues, so the order of these two
             // lines does not matter.
             t.ui.questionAnswers.push_back(MsgResult::No);
             t.ui.dialogAnswers.push_back(Enter({{1064, "", 1}}));
             t.Run(32815);
         }},
        {"fit function", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1064, "", 0}}));
             t.Run(32885);
         }},
        {"fit weights", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1064, "", 1}, {1024, "0.5", 0}}));
             t.Run(32887);
         }},
        {"add a peak", false, [](T& t, D&) { t.Run(32865); }},
        {"delete a peak", false, [](T& t, D&) { t.Run(32866); }},
        {"automatic peaks", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1000, "2", 0}}));
             t.Run(32920);
         }},
        {"the fit bar", false, [](T& t, D& d) {
             t.view.RefreshFitBar();
             // Row 2 is the third parameter, the centre for a Gaussian. The bar is refreshed first
             // and the text typed into it afterwards, as a user would do it.
             t.window.controls[fitbar::kRows[2]] = "321";
             t.view.ConfirmParameters();
             t.view.OnLockParameter();
             // Shows that the typed text reached the parameter of the current peak. Parameters lie
             // ten to a peak, so for peak 1 this is index 12. Confirming and locking together may
             // add one undo step.
             EXPECT_EQ(d.m_a[ParamIndex(d.m_fitCurPeak, 2)], 321);
         }},
        {"doses typed for the dose response", false, [](T& t, D& d) {
             // The command asks two dialogs, and the answers are used in the order they are
             // queued.
             t.ui.dialogAnswers.push_back(Enter({{1, "", 1}, {4, "0", 0}, {5, "5000", 0}, {6, "", 0}}));
             t.ui.dialogAnswers.push_back(Enter({{100, "10", 0}, {2001, "", 1}}));
             t.Run(32924);
             EXPECT_TRUE(d.m_2DDoseEntry[0].present);
         }},
        {"fit of the current curve", false, [](T& t, D&) { t.Fit(); }},
        {"fit of every curve", false, [](T& t, D&) { t.FitMany(); }},
        {"automatic fit", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1064, "", 1}, {1024, "2", 0}, {1065, "", 2}, {1066, "", 1}}));
             t.Run(32929);
         }},
        {"automatic fit of chosen curves", false, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1064, "", 1}, {1024, "0", 0}, {1025, "2", 0}}));
             t.ui.dialogAnswers.push_back(Enter({{1064, "", 1}, {1024, "2", 0}}));
             t.ui.questionAnswers.push_back(MsgResult::Yes);
             // The same command as in FitMany, with another choice in field 1064. Here the
             // scheduler is not called afterwards, so the state is taken as the handler leaves it.
             t.Run(32881);
         }},
        {"temperature compression", false, [](T& t, D&) { t.Run(32909); }},
        {"New", false, [](T& t, D&) {
             t.ui.questionAnswers.push_back(MsgResult::No);
             t.Run(57600);
         }},
        {"Open", false, [other, spectrum](T& t, D&) {
             // Both files are chosen in one answer, a curve record and a text spectrum, and
             // opening the pair must count as one step.
             t.ui.openAnswers.push_back({other, spectrum});
             t.Run(57601);
         }},
        // The spectrum.
        {"wavelength compression", true, [](T& t, D&) { t.Run(32842); }},
        {"temperature compression", true, [](T& t, D&) { t.Run(32909); }},
        {"wavelength smoothing", true, [](T& t, D&) { t.Run(32838); }},
        {"temperature smoothing", true, [](T& t, D&) { t.Run(32837); }},
        {"automatic background", true, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1135, "", 2}, {1138, "400", 0}, {1139, "600", 0},
                                                 {1140, "0", 0}, {1141, "7", 0}}));
             t.Run(32849);
         }},
        {"set the background", true, [](T& t, D&) { t.Run(32901); }},
        {"subtract the background", true, [](T& t, D&) { t.Run(32902); },
         [](T& t, D&) { t.Run(32901); }},
        {"clear the background", true, [](T& t, D&) { t.Run(32903); }, [](T& t, D&) { t.Run(32901); }},
        {"the background keys", true, [](T& t, D&) { t.Key(vk::kX); t.Key(vk::kX); },
         [](T& t, D&) { t.Run(32901); }},
        {"clear inside the region", true, [](T& t, D&) { t.Run(32843); }},
        {"intensity correction", true, [](T& t, D&) { t.Run(32861); }},
        {"fusion", true, [](T& t, D&) { t.Run(32908); },
         [](T&, D& d) { d.m_points = 8; }},
        {"region to a glow curve", true, [](T& t, D&) { t.Run(32844); }},
        {"the pipeline", true, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1026, "1", 0}, {1055, "1", 0}, {1072, "0", 0}, {1082, "2000", 0},
                                                 {1073, "-200", 0}, {1083, "1000", 0}}));
             t.Run(32889);
         }},
        {"temperature on the X axis", true, [](T& t, D&) { t.Run(32833); }},
        {"wavelength on the X axis again", true, [](T& t, D&) { t.Run(32790); },
         [](T&, D& d) { d.Transpose3D(); }},
        {"calibration of the temperature axis", true, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1024, "0", 0}, {1025, "250", 0}, {1026, "6", 0}, {1027, "400", 0}}));
             t.Run(32898);
         }, [](T&, D& d) { d.Transpose3D(); }},
        {"delete the column", true, [](T& t, D&) { t.Run(32831); }, [](T&, D& d) { d.m_bCursorSet = 1; }},
        {"delete the row", true, [](T& t, D&) { t.Run(32832); }, [](T&, D& d) { d.m_bCursorSet = 1; }},
        {"modify the cell", true, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1025, "505", 0}, {1024, "-3", 0}}));
             t.Run(32830);
         }, [](T&, D& d) { d.m_bCursorSet = 1; }},
        {"the + key on a cell", true, [](T& t, D&) { t.Key(vk::kAdd); t.Key(vk::kAdd); },
         [](T&, D& d) { d.m_bCursorSet = 1; }},
        {"region start in the spectrum", true, [](T& t, D&) { t.Run(32834); }, [](T&, D& d) { d.m_bCursorSet = 1; }},
        {"region arithmetic on the spectrum", true, [](T& t, D&) {
             t.ui.dialogAnswers.push_back(Enter({{1064, "", 2}, {1025, "2", 0}, {1068, "", 0}}));
             t.Run(32836);
         }},
        {"delete outside the columns", true, [](T& t, D&) { t.Run(32862); }},
        {"noise in the spectrum", true, [](T& t, D&) {
             // The preparation puts 9000 into cell [2][5], which otherwise holds 24.
             t.ui.dialogAnswers.push_back(Enter({{1024, "2", 0}}));
             t.Run(32852);
         }, [](T&, D& d) { d.m_3DData[2][5] = 9000; }},
    };
    // clang-format on
    // The fitted curves shown are those the parameters give now: what a
    // refresh computed afresh gives.
    auto fittedCurvesStand = [](COrvexDoc& d) {
        const int n = d.Points();
        // The sum and the first peak are copied before the refresh overwrites them. Other peaks
        // are checked through the sum.
        const std::vector<float> sum(d.m_fitY, d.m_fitY + n), first(d.m_fitPeakY[0], d.m_fitPeakY[0] + n);
        // Marks the remembered inputs as stale, so that the refresh computes the curves again
        // instead of keeping those under test.
        d.m_fitCurveInputs.valid = false;
        d.RefreshFitCurves();
        // Bit for bit: a curve without a heating rate gives NaN peaks.
        const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(n);
        // A float comparison would call two equal NaN values different, so the bytes are compared.
        return std::memcmp(sum.data(), d.m_fitY, bytes) == 0 && std::memcmp(first.data(), d.m_fitPeakY[0], bytes) == 0;
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each case keeps documents, history and queued answers from carrying
        // over.
        auto bench = std::make_unique<CBench>(dir);
        CBench& t = *bench;
        COrvexDoc& d = t.d;
        if (c.spectrum)
            t.Spectrum();
        else
            t.Curves();
        if (c.prepare) c.prepare(t, d);
        const CDocState before(d);
        // Read after the preparation, which may itself run a command, such as setting the
        // background, and so add steps of its own.
        const int levels = d.UndoHistory().UndoLevels();
        c.run(t, d);
        const CDocState after(d);
        const std::size_t messages = t.ui.Messages().size();
        // A failed ASSERT here ends the whole test, so the cases after it do not run; a failed
        // EXPECT lets them go on.
        ASSERT_EQ(d.UndoHistory().UndoLevels(), levels + 1) << "one step of the history";
        // Without this, a command that does nothing would pass the Undo and Redo checks trivially.
        ASSERT_NE(after, before) << "the command changed nothing";
        EXPECT_FALSE(d.UndoHistory().CanRedo());
        d.OnEditUndo();
        // The text after << is evaluated when the comparison fails, so the search for the
        // differing field costs nothing in a passing run.
        EXPECT_EQ(CDocState(d), before) << "Undo"
                                        << ": " << CDocState(d).Difference(before);
        // The test goes by how the bench was set up, not by the mode the command left: "2D to 3D"
        // is checked here too.
        if (!c.spectrum) {
            EXPECT_TRUE(fittedCurvesStand(d)) << "fitted curves after Undo";
        }
        d.OnEditRedo();
        EXPECT_EQ(CDocState(d), after) << "Redo"
                                       << ": " << CDocState(d).Difference(after);
        if (!c.spectrum) {
            EXPECT_TRUE(fittedCurvesStand(d)) << "fitted curves after Redo";
        }
        // A chain of two: the second command, then both undone and redone.
        t.Run(32909);
        const CDocState second(d);
        // The second command must be enabled and change something in whatever state the first one
        // left, including cases where the first was the same command.
        ASSERT_NE(second, after);
        d.OnEditUndo();
        EXPECT_EQ(CDocState(d), after) << "Undo of the second command"
                                       << ": " << CDocState(d).Difference(after);
        d.OnEditUndo();
        EXPECT_EQ(CDocState(d), before) << "Undo of both"
                                        << ": " << CDocState(d).Difference(before);
        d.OnEditRedo();
        // Two steps forward from the start must reach the state after the second command, which
        // shows that undoing both kept both redo steps in order.
        d.OnEditRedo();
        EXPECT_EQ(CDocState(d), second) << "Redo of both"
                                        << ": " << CDocState(d).Difference(second);
        // The count was taken after the first command, so this also requires the second command to
        // show no message.
        EXPECT_EQ(t.ui.Messages().size(), messages) << "Undo and Redo ask nothing";
    }
}

// The 2D redraw after "数据区转换为二维格式" leaves the contour map; Undo
// of the command brings the spectrum back as it was shown, as a map.
TEST(UndoTable, UndoOfAModeChangeBringsTheContourMapBack) {
    test::CTempDir dir;
    CBench t(dir);
    t.Spectrum();
    // Set before the command runs, so that it belongs to the state that Undo has to restore.
    t.d.m_bContour = 1;
    t.Run(32844);
    ASSERT_EQ(t.d.m_b3D, 0);
    test::CRecordingSurface surface;
    t.view.Redraw(surface);
    // The redraw clears the flag outside any command. This has to be confirmed first, or the last
    // expectation would hold even if Undo never touched the flag.
    ASSERT_EQ(t.d.m_bContour, 0);
    t.d.OnEditUndo();
    EXPECT_EQ(t.d.m_b3D, 1);
    EXPECT_EQ(t.d.m_bContour, 1);
}

}  // namespace
}  // namespace orvex
