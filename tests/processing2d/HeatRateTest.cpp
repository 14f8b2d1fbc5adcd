// A curve's own heating rate: kept in the record's spare bytes, by moving
// between curves, by Undo and by the many-curves walk; a curve without one
// refuses the kinetics models; a record without the mark reads as before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "../document/DocTestUtil.h"
#include "TempDir.h"
#include "document/FitDialogs.h"
#include "document/HeaderLayout.h"
#include "document/RecordSpare.h"
#include "processing2d/Commands2D.h"
#include "processing2d/Dialogs2D.h"

namespace orvex {
namespace {

std::function<bool(DialogForm&)> Enter(std::vector<FieldEntry> entries) {
    return [entries](DialogForm& form) { return !ValidateForm(form, entries).has_value(); };
}

class HeatRate : public ::testing::Test {
protected:
    // A text curve (no heating program, no rate) in slot 0 and a record of
    // a heating program at 4 K/s in slot 1; the text curve current.
    void SetUp() override {
        std::string text = "Temperature\tCounts\n";
        for (int i = 0; i < 40; ++i) text += std::to_string(300 + 2 * i) + "\t" + std::to_string(100 + i) + "\n";
        test::WriteAll(dir.File("t.prn"), text);
        test::Bytes header = test::MakeHeader(40);
        header[hdr::kRate2] = 40;  // 4 K/s
        header[hdr::kPeriod] = 10;
        header[hdr::kSegPoints1 + 2] = 40;  // 40 points of the measurement segment
        header[hdr::kEnd2] = 0x70;          // up to 1000 K (x10 = 10000 = 0x2710)
        header[hdr::kEnd2 + 1] = 0x17;
        test::WriteAll(dir.File("p.orx"), test::Make2DRecord(header, std::vector<float>(40),
                                                             std::vector<float>(40, 5.0f), test::FitBlockValues()));
        ui.openAnswers.push_back({dir.File("t.prn"), dir.File("p.orx")});
        ASSERT_EQ(d.OnFileOpen(), 2);
        GoTo(0);
    }
    void GoTo(int curve) {
        d.StoreCurve();
        d.m_2DPrevCurve = curve;
        d.LoadCurve(curve);
    }
    void SetRate(const char* rate) {
        ui.dialogAnswers.push_back(Enter({{1024, rate, 0}, {1064, "", 0}}));
        OnDataSettings(d);
    }
    test::CTempDir dir;
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
};

TEST_F(HeatRate, ACurveWithoutARateRefusesTheKineticsModels) {
    EXPECT_EQ(d.m_heatRate, 0.0f);
    d.m_fitFunc = 1;
    ui.ClearRecords();
    d.OnAddFitPeak();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kNoHeatRateMessage});
    EXPECT_EQ(d.m_fitpeaknum, 0);
    d.OnAutoFitPeaks();
    EXPECT_EQ(ui.Messages().size(), 2u);
    EXPECT_TRUE(ui.dialogAnswers.empty());  // refused before the dialog
    d.m_fitpeaknum = 1;
    d.m_fitparanum = 3;
    EXPECT_EQ(d.FitRefusal(), kNoHeatRateMessage);
    // A Gaussian needs no rate.
    d.m_fitFunc = 3;
    EXPECT_EQ(d.FitRefusal(), "");
    // The data settings refuse 0 and take the smallest rate kept.
    CHeatRate dlg{0, 0};
    DialogForm form = HeatRateForm(dlg);
    EXPECT_TRUE(ValidateForm(form, {{1024, "0", 0}}).has_value());
    EXPECT_FALSE(ValidateForm(form, {{1024, "0.001", 0}}).has_value());
    EXPECT_TRUE(ValidateForm(form, {{1024, "100.5", 0}}).has_value());
    SetRate("2.5");
    d.m_fitFunc = 1;
    EXPECT_EQ(d.FitRefusal(), "");
}

TEST_F(HeatRate, TheRateSetStaysWithTheCurve) {
    SetRate("2.5");
    GoTo(1);
    EXPECT_EQ(d.m_heatRate, 4.0f);  // the record's own program
    GoTo(0);
    EXPECT_EQ(d.m_heatRate, 2.5f);
    // Undo of a later command keeps it; Undo of the setting takes it back.
    OnSmooth2D(d);
    d.OnEditUndo();
    EXPECT_EQ(d.m_heatRate, 2.5f);
    d.OnEditUndo();
    EXPECT_EQ(d.m_heatRate, 0.0f);
    d.OnEditRedo();
    EXPECT_EQ(d.m_heatRate, 2.5f);
    // The walk over the curves gives each its own.
    d.LoadCurveForFit(1);
    EXPECT_EQ(d.m_heatRate, 4.0f);
    d.LoadCurveForFit(0);
    EXPECT_EQ(d.m_heatRate, 2.5f);
}

TEST_F(HeatRate, TheRecordKeepsTheRateInItsSpareBytesAndTheProgramItsAxis) {
    SetRate("2.5");
    GoTo(1);
    const std::vector<float> axis(d.m_x, d.m_x + 40);
    SetRate("7");
    ui.saveAnswers = {dir.File("t.orx"), dir.File("p2.orx")};
    GoTo(0);
    d.OnFileSaveAs();
    GoTo(1);
    d.OnFileSaveAs();
    const test::Bytes text = test::ReadAll(dir.File("t.orx")), program = test::ReadAll(dir.File("p2.orx"));
    const std::size_t trailer = 20 + 1500 + 8 * 40 + 552;
    EXPECT_EQ(std::string(text.begin() + trailer, text.begin() + trailer + 4), "HRAT");
    EXPECT_EQ(test::GetF32(text, trailer + 4), 2.5f);
    EXPECT_EQ(text[20 + hdr::kRate2], 0);      // the header's byte is left as it was
    EXPECT_EQ(program[20 + hdr::kRate2], 40);  // ... also that of the program
    EXPECT_EQ(test::GetF32(program, trailer + 4), 7.0f);

    auto fresh = std::make_unique<COrvexDoc>(ui);
    ui.openAnswers.push_back({dir.File("t.orx"), dir.File("p2.orx")});
    ASSERT_EQ(fresh->OnFileOpen(), 2);
    EXPECT_EQ(fresh->m_heatRate, 7.0f);
    EXPECT_EQ(std::vector<float>(fresh->m_x, fresh->m_x + 40), axis);  // the program's temperatures
    fresh->StoreCurve();
    fresh->m_2DPrevCurve = 0;
    fresh->LoadCurve(0);
    EXPECT_EQ(fresh->m_heatRate, 2.5f);
}

TEST_F(HeatRate, ARecordWithoutTheMarkOrWithARateOutOfRangeReadsAsBefore) {
    test::Bytes record = test::SmallCurve(4);
    record[20 + hdr::kRate2] = 25;
    const std::size_t trailer = 20 + 1500 + 8 * 4 + 552;
    struct Case {
        const char* what;
        const char* mark;
        float value;
        float rate;
    } cases[] = {{"no mark", "\0\0\0\0", 9, 2.5f},          {"another mark", "HRAX", 9, 2.5f},
                 {"the mark, a rate", "HRAT", 9, 9},        {"the mark, 0", "HRAT", 0, 2.5f},
                 {"the mark, too fast", "HRAT", 101, 2.5f}, {"the mark, not a number", "HRAT", std::nanf(""), 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Bytes r = record;
        std::memcpy(r.data() + trailer, c.mark, 4);
        hdr::SetF32(r.data() + trailer, 4, c.value);
        d.m_2DPrevCurve = 5;
        ASSERT_EQ(test::ReadRecordBytes(d, r), 2);
        EXPECT_EQ(d.m_heatRate, c.rate);
        d.LoadCurve(5);
        EXPECT_EQ(d.m_heatRate, c.rate);
    }
    // Written without a rate of its own, the trailer stays zero.
    d.m_2DPrevCurve = 5;
    ASSERT_EQ(test::ReadRecordBytes(d, record), 2);
    d.LoadCurve(5);
    const test::Bytes written = test::WriteRecordBytes(d);
    EXPECT_EQ(test::Bytes(written.end() - 512, written.end()), test::Bytes(512, 0));
}

}  // namespace
}  // namespace orvex
