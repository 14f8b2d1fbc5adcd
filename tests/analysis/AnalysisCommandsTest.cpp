// The window's analysis commands on stored curves read from a BIN file,
// through the scripted Ui: their dialogs, the typed doses (one undoable
// step, kept by Save), the log, the tables and the refusals.
#include <gtest/gtest.h>

#include <memory>

#include "FakeUi.h"
#include "PlacePeaks.h"
#include "SyntheticCurves.h"
#include "TempDir.h"
#include "analysis/AnalysisCommands.h"
#include "analysis/StoredCurves.h"
#include "document/COrvexDoc.h"
#include "fitting/FitLayout.h"

namespace orvex {
namespace {

// The entries are captured by value, since the answer runs only later, when a command shows its
// dialog. They go through ValidateForm, and the dialog counts as accepted only when that returns
// no error. Each entry gives a control's id, its text and, for some controls, a number.
std::function<bool(DialogForm&)> Enter(std::vector<FieldEntry> entries) {
    return [entries](DialogForm& form) { return !ValidateForm(form, entries).has_value(); };
}
// Accepts the dialog without touching the form, so whatever the command filled in stands as the
// user's choice.
const std::function<bool(DialogForm&)> kAsOffered = [](DialogForm&) { return true; };

// Gives each test a fresh document on a scripted Ui. A test queues its dialog, open and save
// answers before the command that asks for them, in the order the dialogs appear, then checks the
// returned outcome, the messages, the log m_strInfo and the stored entries.
class AnalysisCommands : public ::testing::Test {
protected:
    // Goes through the real open command, so the curves reach the document as a user's file would.
    // The fixed seed 2 makes the noise repeat from run to run.
    void Open(const std::vector<test::CBinCurve>& curves) {
        test::WriteAll(dir.File("s.binx"), test::SyntheticBin(curves, 2));
        ui.openAnswers.push_back({dir.File("s.binx")});
        ASSERT_EQ(d.OnFileOpen(), 1);
        // Drops what opening recorded, so later checks see only the command under test.
        ui.calls.clear();
    }
    test::CTempDir dir;
    test::CFakeUi ui;
    // Built with ui, which must therefore stay declared above it: members are constructed in this
    // order and destroyed in reverse.
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
    CAnalysisSettings settings;
};

TEST_F(AnalysisCommands, DoseResponseFromTheRecordsDosesAndFromTypedOnes) {
    Open(test::DoseSeries(60));
    // The counts in a window, the saturating exponential, doses as the records give them.
    ui.dialogAnswers.push_back(Enter({{1, "", 1}, {4, "300"}, {5, "540"}, {6, "", 2}}));
    // One dose-response run shows two dialogs, the analysis choices and then the table of doses;
    // this answers the second.
    ui.dialogAnswers.push_back(kAsOffered);
    const int undo = d.UndoHistory().UndoLevels();
    const CAnalysisOutcome out = OnDoseResponse(d, settings);
    ASSERT_FALSE(out.Empty());
    EXPECT_EQ(std::string(out.suffix), "_dose");
    // The natural's row has an empty dose column between its role and the unit.
    EXPECT_NE(out.table.find(",natural,,Gy,"), std::string::npos) << out.table;
    // Five of the six curves carry the fit; the natural is left out, as its dose is what is
    // sought.
    EXPECT_NE(d.m_strInfo.find("剂量响应:\r\ndose response exp over 5 curves"), std::string::npos) << d.m_strInfo;
    // The log counts curves from 1, so slot 5 appears as #6.
    EXPECT_NE(d.m_strInfo.find("s.binx#6: natural, signal"), std::string::npos);
    EXPECT_FALSE(out.chart.Empty());
    EXPECT_EQ(d.UndoHistory().UndoLevels(), undo);  // no dose typed: nothing to undo
    EXPECT_FALSE(d.m_2DDoseEntry[0].present);

    // The table dialog offers the records' doses; the user types 12 Gy for
    // the first curve and marks the fifth natural: one undo step, kept by
    // Save and reading back, given back by Undo.
    CDoseTable offered;
    DoseTableForm(d, offered);
    // The record holds an irradiation time of 10 / 0.1 = 100 s, which the table offers back as a
    // dose of 10.
    EXPECT_EQ(offered.dose[0], "10");
    EXPECT_EQ(offered.natural[5], 1);
    ui.dialogAnswers.push_back(Enter({{1, "", 1}, {4, "300"}, {5, "540"}, {6, "", 0}}));
    // Id 100 is the dose of slot 0 and id 2004 the natural mark of slot 4, as the entries checked
    // below show.
    ui.dialogAnswers.push_back(Enter({{100, "12"}, {2004, "", 1}}));
    const CAnalysisOutcome typed = OnDoseResponse(d, settings);
    ASSERT_FALSE(typed.Empty());
    EXPECT_TRUE(d.m_2DDoseEntry[0].present);
    EXPECT_EQ(d.m_2DDoseEntry[0].dose, 12.0f);
    EXPECT_TRUE(d.m_2DDoseEntry[4].natural);
    EXPECT_FALSE(d.m_2DDoseEntry[1].present);  // left as offered
    const std::vector<CAnalysisCurve> curves = StoredAnalysisCurves(d, true);
    // The typed 12 now stands in place of the record's 10.
    EXPECT_EQ(curves[0].dose, 12);
    EXPECT_TRUE(curves[4].natural);
    EXPECT_NE(typed.table.find(",linear,"), std::string::npos);
    EXPECT_NE(d.BuildFileInfo(0).find("给定剂量:12 Gy"), std::string::npos) << d.BuildFileInfo(0);

    // Slot 0 is made current before saving, because its entry is the one compared after reading
    // back.
    d.LoadCurve(0);
    d.m_2DPrevCurve = 0;
    ui.saveAnswers.push_back(dir.File("c0.orx"));
    d.OnFileSaveAs();
    // A second Ui and document, so that only the file can have carried the dose over.
    test::CFakeUi ui2;
    auto fresh = std::make_unique<COrvexDoc>(ui2);
    ui2.openAnswers.push_back({dir.File("c0.orx")});
    ASSERT_EQ(fresh->OnFileOpen(), 1);
    EXPECT_TRUE(fresh->m_2DDoseEntry[0] == d.m_2DDoseEntry[0]);

    // A single Undo takes back both slots, since they were typed in one dialog.
    d.OnEditUndo();
    EXPECT_FALSE(d.m_2DDoseEntry[0].present);
    EXPECT_FALSE(d.m_2DDoseEntry[4].present);
}

TEST_F(AnalysisCommands, RefusalsSayWhyAndChangeNothing) {
    Open(test::DoseSeries(60));
    // A dose that is no number: said, nothing taken.
    ui.dialogAnswers.push_back(Enter({{1, "", 1}, {4, "300"}, {5, "540"}}));
    ui.dialogAnswers.push_back(Enter({{100, "ten"}}));
    EXPECT_TRUE(OnDoseResponse(d, settings).Empty());
    EXPECT_EQ(ui.Messages().back(), d.m_2DFileName[0] + "：剂量“ten”不是非负的数。");
    EXPECT_FALSE(d.m_2DDoseEntry[0].present);
    // An empty window.
    ui.dialogAnswers.push_back(Enter({{1, "", 1}, {4, "500"}, {5, "400"}}));
    // T1 = 500 lies above T2 = 400, and only the first dialog is answered.
    EXPECT_TRUE(OnDoseResponse(d, settings).Empty());
    EXPECT_EQ(ui.Messages().back(), "温度窗的 T1 必须小于 T2。");
    // Fitted peaks asked for, none fitted: the fit fails with its reason;
    // the rows say why.
    ui.dialogAnswers.push_back(Enter({{1, "", 0}, {2, "430"}, {3, "10"}}));
    ui.dialogAnswers.push_back(kAsOffered);
    // Unlike the refusals above, a failed fit still returns its table, whose rows hold the reason
    // for each curve.
    const CAnalysisOutcome none = OnDoseResponse(d, settings);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // message's beginning and leaves its end free.
    EXPECT_EQ(ui.Messages().back().rfind("剂量响应拟合失败：too few dosed curves", 0), 0u) << ui.Messages().back();
    EXPECT_NE(none.table.find("the curve has no fitted peaks"), std::string::npos);
    // Heating rates: every record at 2 K/s.
    ui.dialogAnswers.push_back(Enter({{1, "", 1}, {4, "300"}, {5, "540"}}));
    EXPECT_TRUE(OnHeatingRates(d, settings).Empty());
    EXPECT_EQ(ui.Messages().back(),
              "不同升温速率法失败：the method needs curves of at least two different heating rates (1 given)");
    // Cancelled: nothing.
    ui.dialogAnswers.push_back([](DialogForm&) { return false; });
    // Counted before the call, so that a message added by the cancelled command would show.
    const std::size_t messages = ui.Messages().size();
    EXPECT_TRUE(OnInitialRise(d, settings).Empty());
    EXPECT_EQ(ui.Messages().size(), messages);
    CAnalysisOutcome last;
    OnExportAnalysisTable(d, last);
    EXPECT_EQ(ui.Messages().back(), "还没有分析结果，无法输出分析结果表!");
}

TEST_F(AnalysisCommands, DoseResponseFromTheStoredCurvesFittedPeaks) {
    const std::vector<test::CBinCurve> series = test::DoseSeries(60);
    Open(series);
    // Each curve's peak as a fit would leave it: the true parameters,
    // stored with their results.
    for (int j = 0; j < static_cast<int>(series.size()); ++j) {
        // Stores the curve worked on so far while m_2DPrevCurve still holds its index; only then
        // does the loop move on to slot j.
        d.StoreCurve();
        d.m_2DPrevCurve = j;
        d.LoadCurve(j);
        d.InitFitDefaults();
        test::CTruePeak p;
        const double dt = 1.0;
        // Scales the peak to the record's area, which relies on the area growing in proportion to
        // an amplitude that starts at 1. The grid is the file's own: 250 points from 293.15 + 1 =
        // 294.15 K.
        p.amplitude = series[static_cast<std::size_t>(j)].area / test::PeakArea(p, 2, 250, 294.15, dt);
        test::PlacePeaks(d, kGeneralOrder, {{p.e, p.logS, p.amplitude, p.b}});
        // All four parameters are marked free, since a fixed one would add nothing to the
        // uncertainties expected above zero below.
        for (int k = 0; k < 4; ++k) d.m_ia[FreeIndex(0, k, 4)] = 1;
        d.StoreFitResults();
    }
    // Each pass stores the curve before it, so the last one needs a call of its own.
    d.StoreCurve();
    const std::vector<CAnalysisCurve> curves = StoredAnalysisCurves(d, true);
    ASSERT_EQ(curves.size(), 6u);
    ASSERT_EQ(curves[5].peaks.size(), 1u);
    EXPECT_GT(curves[5].peaks[0].uArea, 0);
    EXPECT_GT(curves[5].peaks[0].utm, 0);
    // The natural's own fitted maximum is typed as the peak temperature, with 5 K of tolerance for
    // the other curves.
    const std::string tm = std::to_string(curves[5].peaks[0].tm);
    ui.dialogAnswers.push_back(Enter({{1, "", 0}, {2, tm}, {3, "5"}, {6, "", 2}}));
    ui.dialogAnswers.push_back(kAsOffered);
    const CAnalysisOutcome out = OnDoseResponse(d, settings);
    ASSERT_FALSE(out.Empty());
    // Takes the last report in the log, so an earlier one could not be read by mistake.
    const std::string report = d.m_strInfo.substr(d.m_strInfo.rfind("剂量响应:"));
    const std::size_t at = report.find("De ");
    ASSERT_NE(at, std::string::npos) << report;
    // Skips the three characters of "De " to read the number after it; 60 Gy must come back within
    // 10 %.
    EXPECT_NEAR(std::strtod(report.c_str() + at + 3, nullptr), 60, 6) << report;
}

// A negative natural makes DoseSeries write a signal of 1.05 kImax, which the saturating curve
// never reaches. The fit itself succeeds, so the outcome is not empty and the message names only
// the natural.
TEST_F(AnalysisCommands, ASaturatedNaturalIsSaid) {
    Open(test::DoseSeries(-1));
    ui.dialogAnswers.push_back(Enter({{1, "", 1}, {4, "300"}, {5, "540"}, {6, "", 2}}));
    ui.dialogAnswers.push_back(kAsOffered);
    const CAnalysisOutcome out = OnDoseResponse(d, settings);
    ASSERT_FALSE(out.Empty());
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(
        ui.Messages().back().rfind("以下天然曲线没有等效剂量：\n" + d.m_2DFileName[5] + "：the natural signal", 0), 0u)
        << ui.Messages().back();
    EXPECT_NE(ui.Messages().back().find("saturation"), std::string::npos);
}

TEST_F(AnalysisCommands, HeatingRatesFromTheCurvesMaxima) {
    // Five curves of one peak at five heating rates; their maxima in a window.
    std::vector<test::CBinCurve> rates;
    for (const double beta : {0.5, 1.0, 2.0, 5.0, 10.0}) {
        test::CBinCurve c;
        // Up to 400 °C the step is 380 / 250 = 1.52 K and the last point 673.15 K, so the window
        // of 350 to 600 K lies inside the curve.
        c.area = 1e6, c.rate = beta, c.b = 1.001, c.e = 1.25, c.high = 400;
        rates.push_back(c);
    }
    Open(rates);
    ui.dialogAnswers.push_back(Enter({{1, "", 1}, {4, "350"}, {5, "600"}}));
    const CAnalysisOutcome vhr = OnHeatingRates(d, settings);
    ASSERT_FALSE(vhr.Empty()) << (ui.Messages().empty() ? "" : ui.Messages().back());
    EXPECT_EQ(std::string(vhr.suffix), "_heatingrates");
    // One header line and five rows.
    EXPECT_EQ(std::count(vhr.table.begin(), vhr.table.end(), '\n'), 6);
    const std::string log = d.m_strInfo.substr(d.m_strInfo.rfind("不同升温速率法:"));
    ASSERT_NE(log.find("various heating rates, 5 curves at 5 rates"), std::string::npos) << log;
    // The search for "E " starts at "5 rates", past any earlier match in the heading.
    EXPECT_NEAR(std::strtod(log.c_str() + log.find("E ", log.find("5 rates")) + 2, nullptr), 1.25, 0.05) << log;
}

TEST_F(AnalysisCommands, InitialRiseOfTheCurrentCurveAndTheTableWritten) {
    test::CBinCurve first;
    first.area = 5e6, first.b = 1.001, first.e = 1.1;
    // Both records share one description but not their counts, as the noise generator runs on
    // between them.
    Open({first, first});
    ui.dialogAnswers.push_back(kAsOffered);  // T1 = T2 = 0: the automatic region
    const CAnalysisOutcome out = OnInitialRise(d, settings);
    ASSERT_FALSE(out.Empty());
    EXPECT_EQ(out.chart.title, "初始上升法");
    EXPECT_NE(d.m_strInfo.find("初始上升法:\r\n" + d.m_2DFileName[static_cast<std::size_t>(d.CurrentSlot())] +
                               ": initial rise "),
              std::string::npos)
        << d.m_strInfo;
    ui.saveAnswers.push_back(dir.File("ir.csv"));
    OnExportAnalysisTable(d, out);
    const std::vector<std::uint8_t> bytes = test::ReadAll(dir.File("ir.csv"));
    // Compared byte for byte, so any change of encoding or line ends on writing would fail here.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), out.table);
    EXPECT_EQ(out.table.rfind("curve,T1 (K),T2 (K),first point,", 0), 0u);
}

}  // namespace
}  // namespace orvex
