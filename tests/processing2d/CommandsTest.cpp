// The 2D processing commands on a document: what each changes, its
// dialog, messages and sounds, and Undo giving back the state before it
// byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../document/DocTestUtil.h"
#include "DocState.h"
#include "FakeUi.h"
#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "processing2d/Commands2D.h"
#include "processing2d/Dialogs2D.h"

namespace orvex {
namespace {

using test::CFakeUi;

// Answers the next dialog with these entries, as its OK would read them.
std::function<bool(DialogForm&)> Enter(std::vector<FieldEntry> entries) {
    return [entries](DialogForm& form) { return !ValidateForm(form, entries).has_value(); };
}
std::function<bool(DialogForm&)> Cancel() {
    return [](DialogForm&) { return false; };
}

class Commands2D : public ::testing::Test {
protected:
    // `curves` stored curves of n points, y = 100 c + i, x = 300 + i; curve 0 current.
    void Curves(int curves, int n) {
        for (int c = 0; c < curves; ++c) {
            for (int i = 0; i < n; ++i) {
                d.m_2DX[c][i] = 300.0f + static_cast<float>(i);
                d.m_2DY[c][i] = static_cast<float>(100 * c + i);
            }
            d.m_2DPoints[c] = n;
            d.m_2DStartPoints[c] = 0;
            d.m_2DEndPoints[c] = n - 1;
            d.m_2DFileName[c] = "c" + std::to_string(c);
        }
        d.m_2DFiles = curves;
        d.m_2DPrevCurve = 0;
        d.LoadCurve(0);
    }
    // A spectrum of rows x cols with value 10 r + c, X = 400 + c, Y = 300 + r.
    void Spectrum(int rows, int cols) {
        d.m_b3D = 1;
        d.m_3DRows = rows;
        d.m_3DCols = cols;
        for (int r = 0; r < rows; ++r) {
            d.m_3DYAxis[r] = 300.0f + static_cast<float>(r);
            for (int c = 0; c < cols; ++c) d.m_3DData[r][c] = static_cast<float>(10 * r + c);
        }
        for (int c = 0; c < cols; ++c) d.m_3DXAxis[c] = 400.0f + static_cast<float>(c);
        hdr::SetU16(d.m_3DHeader, hdr::kColumns, static_cast<unsigned>(cols));
        hdr::SetU16(d.m_3DHeader, hdr::kPoints, static_cast<unsigned>(rows));
        d.UpdateRanges();
    }
    std::vector<float> Y(int n) const { return std::vector<float>(d.m_y, d.m_y + n); }
    std::vector<float> Row(int r, int n) const { return std::vector<float>(d.m_3DData[r], d.m_3DData[r] + n); }

    CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
};

TEST_F(Commands2D, RegionBoundsFromTheCursor) {
    Curves(5, 50);
    d.m_2DStartPoints[5] = 3;
    d.m_2DPrevPoint = 7;
    OnRegionStart(d);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(d.m_2DStartPoints[c], 7);
    EXPECT_EQ(d.m_2DStartPoints[5], 3);
    EXPECT_EQ(d.m_2DStartPoint, 7);
    EXPECT_EQ(ui.redraws, 0);  // the start shows at the next redraw
    d.m_2DPrevPoint = 20;
    OnRegionEnd(d);
    EXPECT_EQ(d.m_2DEndPoint, 20);
    EXPECT_EQ(ui.redraws, 1);
    EXPECT_NE(d.m_strInfo.find("数据区起点选择为：m_2DPrevCurve=0,m_2DPrevPoint=7,x=307,y=7\r\n"), std::string::npos);
    EXPECT_NE(d.m_strInfo.find("数据区终点选择为：m_2DPrevCurve=0,m_2DPrevPoint=20,x=320,y=20\r\n"), std::string::npos);

    Spectrum(4, 10);
    d.m_3DCurCol = 6;
    OnRegionEnd(d);
    EXPECT_EQ(d.m_3DRegionEnd, 6);
    EXPECT_NE(d.m_strInfo.find("数据区终点选择为： 6,x=406 \r\n"), std::string::npos);
}

TEST_F(Commands2D, RegionArithmeticOverAllCurvesWithTheCurrentBounds) {
    Curves(3, 30);
    d.m_2DStartPoint = 4;
    d.m_2DEndPoint = 6;
    d.m_2DEndPoints[1] = 29;  // another curve's own region is not used
    ui.dialogAnswers.push_back(Enter({{1064, "", 1}, {1025, "105", 0}, {1068, "", 0}}));
    OnRegionCalculation(d);
    EXPECT_EQ(Y(8), (std::vector<float>{0, 1, 2, 3, 0, 0, 0, 7}));  // 4 - 105 < 0: 0
    EXPECT_EQ(d.m_2DY[0][5], 0.0f);                                 // committed
    EXPECT_EQ(d.m_2DY[1][4], 0.0f);                                 // 104 - 105
    EXPECT_EQ(d.m_2DY[1][7], 107.0f);
    EXPECT_EQ(d.m_2DY[2][6], 101.0f);  // 206 - 105
    EXPECT_EQ(d.m_calcOp, 1);
    EXPECT_EQ(d.m_calcValue, 105.0f);
    EXPECT_EQ(ui.redraws, 1);

    // The current curve only.
    ui.dialogAnswers.push_back(Enter({{1064, "", 2}, {1025, "2", 0}, {1068, "", 1}}));
    OnRegionCalculation(d);
    EXPECT_EQ(d.m_y[7], 7.0f);
    EXPECT_EQ(d.m_2DY[2][6], 101.0f);
}

TEST_F(Commands2D, DivisionByZeroChangesNothingAndSaysSo) {
    Curves(2, 20);
    const std::vector<float> before = Y(20);
    ui.dialogAnswers.push_back(Enter({{1064, "", 3}, {1025, "0", 0}, {1068, "", 0}}));
    OnRegionCalculation(d);
    EXPECT_EQ(Y(20), before);
    EXPECT_EQ(d.m_2DY[1][3], 103.0f);
    EXPECT_EQ(ui.errorSounds, 1);
    EXPECT_NE(d.m_strInfo.find("\r\n除数不能为0。"), std::string::npos);
    EXPECT_EQ(d.m_calcOp, 3);                 // remembered for the next use
    EXPECT_FALSE(d.UndoHistory().CanUndo());  // a refusal is no step of the history
    // Cancel: nothing at all.
    ui.dialogAnswers.push_back(Cancel());
    OnRegionCalculation(d);
    EXPECT_FALSE(d.UndoHistory().CanUndo());
}

// A number beyond single precision never reaches the data: the dialog
// refuses it, and an operation whose result would not be finite changes
// nothing and says so.
TEST_F(Commands2D, ResultsThatAreNotFiniteAreRefused) {
    CCaculation dlg{0, 0, 0};
    const DialogForm form = CaculationForm(dlg);
    const auto error = ValidateForm(form, {{1025, "1e40", 0}});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "请输入一个介于 -3.40282e+38 和 3.40282e+38 之间的数字。");
    EXPECT_FALSE(ValidateForm(form, {{1025, "3e38", 0}}).has_value());
    CChangeValue change{0, 0};
    EXPECT_TRUE(ValidateForm(ChangeValueForm(change), {{1024, "-1e39", 0}}).has_value());

    Curves(2, 20);
    d.m_2DY[1][5] = 1e10f;  // another stored curve
    d.m_2DEndPoint = 10;
    const test::CDocState before(d);
    for (const char* applyTo : {"0", "1"}) {
        d.m_y[5] = applyTo[0] == '1' ? 1e10f : 5.0f;
        const test::CDocState start(d);
        ui.ClearRecords();
        ui.dialogAnswers.push_back(Enter({{1064, "", 2}, {1025, "1e30", 0}, {1068, "", applyTo[0] - '0'}}));
        OnRegionCalculation(d);
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{kNotFiniteMessage}) << applyTo;
        EXPECT_EQ(ui.errorSounds, 1);
        EXPECT_EQ(test::CDocState(d), start) << test::CDocState(d).Difference(start);
        EXPECT_FALSE(d.UndoHistory().CanUndo());
    }
    // A value that is not a number already stays what it is.
    d.m_y[5] = std::nanf("");
    ui.dialogAnswers.push_back(Enter({{1064, "", 2}, {1025, "2", 0}, {1068, "", 1}}));
    OnRegionCalculation(d);
    EXPECT_TRUE(std::isnan(d.m_y[5]));
    EXPECT_EQ(d.m_y[6], 12.0f);
}

// A region end set at the cursor stays inside every curve's own points,
// and the fit of a shorter curve runs over its points only.
TEST_F(Commands2D, TheRegionStaysInsideEachCurvesPoints) {
    Curves(2, 200);
    // Curve 0 keeps 100 of its points, as a compression leaves it.
    d.m_points = 100;
    d.m_2DEndPoint = 99;
    d.CommitCurve();
    ASSERT_EQ(d.m_2DPoints[0], 100);
    d.StoreCurve();
    d.m_2DPrevCurve = 1;
    d.LoadCurve(1);
    d.m_2DPrevPoint = 180;
    OnRegionEnd(d);
    EXPECT_EQ(d.m_2DEndPoint, 180);
    EXPECT_EQ(d.m_2DEndPoints[0], 99);
    EXPECT_EQ(d.m_2DEndPoints[1], 180);
    d.StoreCurve();
    d.m_2DPrevCurve = 0;
    d.LoadCurve(0);
    EXPECT_EQ(d.FitData().last, 99);
    // A region that still reached past the points is not read past them.
    d.m_2DEndPoint = 150;
    EXPECT_EQ(d.FitData().last, 99);
    d.CommitCurve();
    EXPECT_EQ(d.m_2DEndPoint, 99);
    d.m_2DStartPoint = 0;
    d.m_2DEndPoint = 150;
    ui.dialogAnswers.push_back(Enter({{1064, "", 0}, {1025, "1", 0}, {1068, "", 1}}));
    const float beyond = d.m_y[120];
    OnRegionCalculation(d);
    EXPECT_EQ(d.m_y[120], beyond);
    EXPECT_EQ(d.m_y[99], d.m_2DY[0][99]);
}

TEST_F(Commands2D, RegionArithmeticOnTheSpectrum) {
    Spectrum(3, 8);
    d.m_3DRegionStart = 2;
    d.m_3DRegionEnd = 3;
    d.m_3DCurRow = 1;
    ui.dialogAnswers.push_back(Enter({{1064, "", 0}, {1025, "1000", 0}, {1068, "", 1}}));
    OnRegionCalculation(d);
    EXPECT_EQ(Row(1, 5), (std::vector<float>{10, 11, 1012, 1013, 14}));
    EXPECT_EQ(Row(0, 5), (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_EQ(d.m_3DRangeZMax, 1013);  // the intensity range follows
}

TEST_F(Commands2D, DeleteOutsideTheRegion) {
    Curves(2, 250);
    d.m_2DStartPoint = 10;
    d.m_2DEndPoint = 20;
    OnDeleteOutsideRegion(d);
    EXPECT_EQ(d.m_points, 11);
    EXPECT_EQ(d.m_2DStartPoint, 0);
    EXPECT_EQ(d.m_2DEndPoint, 10);
    EXPECT_EQ(d.m_x[0], 310.0f);
    EXPECT_EQ(d.m_y[10], 20.0f);
    EXPECT_EQ(d.m_2DPoints[0], 11);  // committed
    EXPECT_EQ(d.m_2DPoints[1], 250);

    Spectrum(3, 10);
    d.m_3DRegionStart = 4;
    d.m_3DRegionEnd = 6;
    OnDeleteOutsideRegion(d);
    EXPECT_EQ(d.m_3DCols, 3);
    EXPECT_EQ(Row(2, 3), (std::vector<float>{24, 25, 26}));
    EXPECT_EQ(d.m_3DXAxis[0], 404.0f);
    EXPECT_EQ(d.m_3DRegionEnd, 2);
}

// Regions of one and two points, inside and at either end of the curve:
// the arithmetic reaches those points only, delete outside keeps them, the
// line between two neighbours changes nothing, and Undo gives each back.
TEST_F(Commands2D, RegionsOfOneAndTwoPoints) {
    const int n = 12;
    const std::pair<int, int> regions[] = {{0, 0}, {5, 5}, {11, 11}, {0, 1}, {4, 5}, {10, 11}};
    for (const auto& [first, last] : regions) {
        SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
        d.m_b3D = 0;
        Curves(1, n);
        d.m_2DStartPoint = first;
        d.m_2DEndPoint = last;
        ui.dialogAnswers.push_back(Enter({{1064, "", 0}, {1025, "1000", 0}, {1068, "", 1}}));
        OnRegionCalculation(d);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(d.m_y[i], static_cast<float>(i + (i >= first && i <= last ? 1000 : 0))) << i;
        d.OnEditUndo();
        EXPECT_EQ(Y(n)[static_cast<std::size_t>(first)], static_cast<float>(first));

        OnDeleteOutsideRegion(d);
        EXPECT_EQ(d.m_points, last - first + 1);
        EXPECT_EQ(d.m_2DStartPoint, 0);
        EXPECT_EQ(d.m_2DEndPoint, last - first);
        EXPECT_EQ(d.m_y[0], static_cast<float>(first));
        EXPECT_EQ(d.m_x[last - first], 300.0f + static_cast<float>(last));
        d.OnEditUndo();
        EXPECT_EQ(d.m_points, n);
        EXPECT_EQ(d.m_2DStartPoint, first);
        EXPECT_EQ(d.m_2DEndPoint, last);
        for (int i = 0; i < n; ++i) EXPECT_EQ(d.m_y[i], static_cast<float>(i)) << i;

        Spectrum(2, n);
        d.m_3DData[0][first] = 500;  // the line would come from it
        d.m_3DRegionStart = first;
        d.m_3DRegionEnd = last;
        const std::vector<float> row = Row(0, n);
        OnClearInsideRegion(d);
        EXPECT_EQ(Row(0, n), row);
    }
}

TEST_F(Commands2D, ClearInsideASpectrumRegion) {
    Spectrum(2, 6);
    d.m_3DData[0][0] = 0;
    d.m_3DData[0][4] = 8;
    d.m_3DRegionStart = 0;
    d.m_3DRegionEnd = 4;
    OnClearInsideRegion(d);
    EXPECT_EQ(Row(0, 6), (std::vector<float>{0, 2, 4, 6, 8, 5}));
    EXPECT_EQ(Row(1, 6), (std::vector<float>{10, 11, 12, 13, 14, 15}));
}

TEST_F(Commands2D, NoiseDialogAndItsCancel) {
    Curves(1, 5);
    for (int i = 0; i < 5; ++i) d.m_y[i] = i == 2 ? 100 : 5;
    d.m_y[3] = 7;
    d.m_2DEndPoint = 4;
    ui.dialogAnswers.push_back(Cancel());
    OnRemoveNoise(d);
    EXPECT_EQ(d.m_y[2], 100.0f);
    EXPECT_FALSE(d.UndoHistory().CanUndo());  // a cancelled dialog is no step of the history
    int shown = 0;
    ui.dialogAnswers.push_back([&](DialogForm& form) {
        shown = static_cast<int>(*form.fields[0].floatValue);
        return !ValidateForm(form, {{1024, "1001", 0}}).has_value();  // out of range: refused
    });
    OnRemoveNoise(d);
    EXPECT_EQ(shown, 10);
    EXPECT_EQ(d.m_y[2], 100.0f);
    ui.dialogAnswers.push_back(Enter({{1024, "10", 0}}));
    OnRemoveNoise(d);
    EXPECT_EQ(Y(5), (std::vector<float>{5, 5, 6, 7, 5}));
}

TEST_F(Commands2D, BackgroundCommands) {
    Curves(2, 250);
    OnTakeBackground(d);
    d.m_2DPrevCurve = 1;
    d.LoadCurve(1);
    d.m_points = 100;
    OnTakeBackground(d);  // entries 100..249 stay those of curve 0
    EXPECT_EQ(d.m_2DBackground[99], 199.0f);
    EXPECT_EQ(d.m_2DBackground[100], 100.0f);
    d.m_points = 250;
    for (int i = 0; i < 250; ++i) d.m_y[i] = 50;
    OnSubtractBackground(d);
    EXPECT_EQ(d.m_y[0], -50.0f);  // larger background: negative counts
    EXPECT_EQ(d.m_y[100], -50.0f);
    d.m_points = 4;
    const float b[4] = {1, 2, 3, 4};
    std::copy(b, b + 4, d.m_2DBackground);
    OnBackgroundLater(d);
    EXPECT_EQ(std::vector<float>(d.m_2DBackground, d.m_2DBackground + 4), (std::vector<float>{4, 1, 2, 3}));
    OnBackgroundEarlier(d);
    OnSmoothBackground(d);  // fewer than 5 points: unchanged
    EXPECT_EQ(std::vector<float>(d.m_2DBackground, d.m_2DBackground + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(ui.redraws, 6);
}

TEST_F(Commands2D, CalibrationTakesEveryPointOfACurve) {
    CCalibrtTemp dlg{0, 0, 0, 0};
    const DialogForm form = CalibrtTempForm(dlg);
    EXPECT_FALSE(ValidateForm(form, {{1024, "0", 0}, {1026, "8191", 0}}).has_value());
    EXPECT_TRUE(ValidateForm(form, {{1026, "8192", 0}}).has_value());
}

TEST_F(Commands2D, TemperatureCalibration) {
    Curves(1, 200);
    d.m_2DStartPoint = 10;
    d.m_2DEndPoint = 110;
    int p1 = -1;
    float t2 = 0;
    ui.dialogAnswers.push_back([&](DialogForm& form) {
        p1 = *form.fields[1].intValue;
        t2 = *form.fields[4].floatValue;
        return !ValidateForm(form, {{1024, "10", 0}, {1025, "50", 0}, {1026, "110", 0}, {1027, "250", 0}}).has_value();
    });
    OnCalibrateTemperature(d);
    EXPECT_EQ(p1, 10);
    EXPECT_EQ(t2, 410.0f);  // the axis value at the region end
    EXPECT_EQ(d.m_x[0], 30.0f);
    EXPECT_EQ(d.m_x[110], 250.0f);
    EXPECT_EQ(d.m_x[199], 428.0f);
    ui.dialogAnswers.push_back(Enter({{1024, "5", 0}, {1025, "1", 0}, {1026, "5", 0}, {1027, "2", 0}}));
    OnCalibrateTemperature(d);  // equal points: nothing
    EXPECT_EQ(d.m_x[0], 30.0f);

    Spectrum(3, 10);  // X shows wavelength
    ui.ClearRecords();
    OnCalibrateTemperature(d);
    EXPECT_EQ(ui.errorSounds, 1);
    EXPECT_NE(d.m_strInfo.find("\r\n无法在该模式下显示升温曲线。请将X轴切换为温度后再试。"), std::string::npos);
    EXPECT_TRUE(ui.calls.empty());  // no dialog
}

TEST_F(Commands2D, RunParametersDataSettingsAndType) {
    struct Case {
        const char* speed;
        float rate;
        int byte;
    } cases[] = {{"2.55", 2.55f, 25}, {"25.5", 25.5f, 255}, {"100", 100.0f, 255}};
    for (const Case& c : cases) {
        ui.dialogAnswers.push_back(Enter({{1082, "5", 0}, {1083, "5", 0}, {1024, c.speed, 0}}));
        OnRunParameters(d);
        EXPECT_EQ(d.m_heatRate, c.rate);
        EXPECT_EQ(d.m_3DHeader[hdr::kRate2], c.byte) << c.speed;  // never wrapped round
    }
    ui.dialogAnswers.push_back(Enter({{1082, "0", 0}, {1083, "5", 0}, {1024, "3", 0}}));  // scales left at 0
    OnRunParameters(d);
    EXPECT_EQ(d.m_heatRate, 100.0f);

    ui.dialogAnswers.push_back(Enter({{1024, "4.5", 0}, {1064, "", 1}}));
    OnDataSettings(d);
    EXPECT_EQ(d.m_heatRate, 4.5f);
    EXPECT_EQ(d.m_tempUnit, 1);

    ui.questionAnswers.push_back(MsgResult::Cancel);
    const int redraws = ui.redraws;
    OnDataType(d);
    EXPECT_EQ(ui.redraws, redraws);  // Cancel: nothing, not even a redraw
    ui.questionAnswers.push_back(MsgResult::No);
    ui.dialogAnswers.push_back(Cancel());
    OnDataType(d);
    EXPECT_EQ(ui.redraws, redraws + 1);  // Cancel in the dialog still redraws
    ui.questionAnswers.push_back(MsgResult::No);
    ui.dialogAnswers.push_back(Enter({{1064, "", 1}}));
    OnDataType(d);
    EXPECT_EQ(d.m_b3D, 1);
}

TEST_F(Commands2D, ModifyAndDeleteAtTheCursor) {
    Curves(1, 30);
    d.m_2DPrevPoint = 17;
    ui.dialogAnswers.push_back(Enter({{1025, "120.5", 0}, {1024, "3000", 0}}));
    OnModifyPoint(d);
    EXPECT_EQ(d.m_x[17], 120.5f);
    EXPECT_EQ(d.m_y[17], 3000.0f);
    EXPECT_EQ(d.m_y[16], 16.0f);

    Spectrum(3, 5);
    d.m_3DCurCol = 4;  // the last column
    d.m_3DCurRow = 1;
    ui.dialogAnswers.push_back(Enter({{1025, "999", 0}, {1024, "7", 0}}));
    OnModifyPoint(d);
    EXPECT_EQ(d.m_3DXAxis[4], 999.0f);
    EXPECT_EQ(d.m_3DData[1][4], 7.0f);
    EXPECT_EQ(d.m_3DData[0][4], 4.0f);
    OnDeletePoint(d);
    EXPECT_EQ(d.m_3DCols, 4);
    EXPECT_EQ(hdr::U16(d.m_3DHeader, hdr::kColumns), 4u);
    EXPECT_EQ(d.m_3DCurCol, 4);  // not moved: one past the last column now
    d.m_3DCurCol = 1;
    OnDeletePoint(d);
    EXPECT_EQ(Row(2, 3), (std::vector<float>{20, 22, 23}));
    EXPECT_EQ(d.m_3DXAxis[1], 402.0f);  // the columns keep their own wavelengths
    d.m_3DCurRow = 0;
    OnDeleteCurve(d);
    EXPECT_EQ(d.m_3DRows, 2);
    EXPECT_EQ(hdr::U16(d.m_3DHeader, hdr::kPoints), 2u);
    EXPECT_EQ(Row(0, 3), (std::vector<float>{10, 12, 13}));
    EXPECT_EQ(d.m_3DYAxis[0], 301.0f);
    // One row left: it stays.
    OnDeleteCurve(d);
    EXPECT_EQ(d.m_3DRows, 1);
    const int sounds = ui.errorSounds;
    OnDeleteCurve(d);
    EXPECT_EQ(d.m_3DRows, 1);
    EXPECT_EQ(ui.errorSounds, sounds + 1);
}

// Every command that takes a snapshot: Undo gives the record of before back.
TEST_F(Commands2D, UndoRestoresTheStateBeforeEachCommand) {
    struct Case {
        const char* name;
        bool spectrum;
        std::function<void(COrvexDoc&, CFakeUi&)> run;
        std::function<void(COrvexDoc&)> prepare = nullptr;  // before the state is taken
    } cases[] = {
        {"smooth", false, [](COrvexDoc& e, CFakeUi&) { OnSmooth2D(e); }},
        {"subtract background", false,
         [](COrvexDoc& e, CFakeUi&) {
             e.m_2DBackground[3] = 50;
             OnSubtractBackground(e);
         }},
        {"region arithmetic", false,
         [](COrvexDoc& e, CFakeUi& u) {
             u.dialogAnswers.push_back(Enter({{1064, "", 2}, {1025, "3", 0}, {1068, "", 1}}));
             OnRegionCalculation(e);
         }},
        {"delete outside", false, [](COrvexDoc& e, CFakeUi&) { OnDeleteOutsideRegion(e); },
         [](COrvexDoc& e) {
             e.m_2DStartPoint = 3;
             e.m_2DEndPoint = 9;
         }},
        {"noise", false,
         [](COrvexDoc& e, CFakeUi& u) {
             u.dialogAnswers.push_back(Enter({{1024, "2", 0}}));
             OnRemoveNoise(e);
         },
         [](COrvexDoc& e) { e.m_y[5] = 1e5f; }},
        {"modify", false,
         [](COrvexDoc& e, CFakeUi& u) {
             e.m_2DPrevPoint = 4;
             u.dialogAnswers.push_back(Enter({{1025, "1", 0}, {1024, "2", 0}}));
             OnModifyPoint(e);
         }},
        {"clear inside", true, [](COrvexDoc& e, CFakeUi&) { OnClearInsideRegion(e); },
         [](COrvexDoc& e) { e.m_3DRegionEnd = 5; }},
        {"delete point", true,
         [](COrvexDoc& e, CFakeUi&) {
             e.m_3DCurCol = 2;
             OnDeletePoint(e);
         }},
        {"delete curve", true,
         [](COrvexDoc& e, CFakeUi&) {
             e.m_3DCurRow = 1;
             OnDeleteCurve(e);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeUi ui2;
        auto owner = std::make_unique<COrvexDoc>(ui2);
        COrvexDoc& e = *owner;
        if (c.spectrum) {
            e.m_b3D = 1;
            e.m_3DRows = 4;
            e.m_3DCols = 8;
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 8; ++k) e.m_3DData[r][k] = static_cast<float>(r * k * k + 1);
            e.UpdateRanges();
        } else {
            for (int i = 0; i < 12; ++i) {
                e.m_2DY[0][i] = static_cast<float>((i % 3) * 10 + i);  // not a cubic: smoothing changes it
                e.m_2DX[0][i] = 300.0f + static_cast<float>(i);
            }
            e.m_2DPoints[0] = 12;
            e.m_2DEndPoints[0] = 11;
            hdr::MarkWithoutHeatingProgram(e.m_2DHeader[0]);  // X values of its own, as from text
            e.m_2DFiles = 1;
            e.LoadCurve(0);
        }
        // The record, and for a curve its working copy (which reaches the
        // store only when the curve is next stored).
        const auto state = [&e, &c] {
            test::Bytes b = test::WriteRecordBytes(e);
            if (c.spectrum) return b;
            test::Append(b, e.m_x, sizeof e.m_x);
            test::Append(b, e.m_y, sizeof e.m_y);
            test::Append(b, &e.m_points, sizeof e.m_points);
            test::Append(b, &e.m_2DStartPoint, sizeof e.m_2DStartPoint);
            test::Append(b, &e.m_2DEndPoint, sizeof e.m_2DEndPoint);
            return b;
        };
        if (c.prepare) c.prepare(e);
        const test::Bytes before = state();
        c.run(e, ui2);
        ASSERT_TRUE(e.UndoHistory().CanUndo());
        ASSERT_NE(state(), before);
        e.OnEditUndo();
        EXPECT_EQ(state(), before);
    }
}

}  // namespace
}  // namespace orvex
