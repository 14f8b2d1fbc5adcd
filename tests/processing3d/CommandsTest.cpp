// The single 3D commands on a document: what each changes, its dialog,
// messages and sounds, its enable rule, and Undo giving back the spectrum
// byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <limits>

#include "CommandTable.h"
#include "DocFixture3D.h"
#include "RowCommands3D.h"
#include "processing2d/Commands2D.h"
#include "processing3d/Commands3D.h"
#include "processing3d/IntensityKernels.h"

namespace orvex {
namespace {

using test::Enter;

class Commands3D : public test::SpectrumDoc {};

TEST_F(Commands3D, WavelengthCompressionHalvesTheColumns) {
    Spectrum(3, 1001);
    d.m_3DCurRow = 2;
    d.m_3DCurCol = 40;
    d.m_3DRegionStart = 10;
    d.m_3DRegionEnd = 900;
    OnCompressWavelength(d);
    EXPECT_EQ(d.m_3DCols, 500);
    EXPECT_EQ(hdr::U16(d.m_3DHeader, hdr::kColumns), 500);
    EXPECT_EQ(d.m_3DData[2][0], 20.0f + 21.0f);
    EXPECT_EQ(d.m_3DData[2][499], 20.0f + 998 + 20 + 999);  // column 1000 is dropped
    EXPECT_EQ(d.m_3DData[2][500], 20.0f + 500);             // behind the count: as it was
    EXPECT_EQ(d.m_3DXAxis[499], 400.0f + 998.5f);
    EXPECT_EQ(d.m_3DCurRow, 0);
    EXPECT_EQ(d.m_3DCurCol, 0);
    EXPECT_EQ(d.m_3DRegionEnd, 499);  // the region ends at the last column left
    EXPECT_EQ(ui.redraws, 1);
    EXPECT_TRUE(d.UndoHistory().CanUndo());
}

TEST_F(Commands3D, TemperatureCompressionSumsRowsOrAveragesACurve) {
    Spectrum(5, 3);
    OnCompressTemperature(d);
    EXPECT_EQ(d.m_3DRows, 2);
    EXPECT_EQ(hdr::U16(d.m_3DHeader, hdr::kPoints), 2);
    EXPECT_EQ(Row(1, 3), (std::vector<float>{50, 52, 54}));  // rows 2 and 3 summed
    EXPECT_EQ(d.m_3DYAxis[1], 302.5f);

    // A glow curve of 251 points: 125 averaged pairs, the whole curve as
    // region, the cursor at its start, and the curve stored in its slot.
    d.m_b3D = 0;
    for (int i = 0; i < 251; ++i) {
        d.m_2DX[0][i] = 300.0f + static_cast<float>(i);
        d.m_2DY[0][i] = static_cast<float>(2 * i);
    }
    d.m_2DPoints[0] = 251;
    d.m_2DEndPoints[0] = 30;
    d.m_2DFiles = 1;
    d.LoadCurve(0);
    d.m_2DPrevPoint = 77;
    OnCompressTemperature(d);
    EXPECT_EQ(d.m_points, 125);
    EXPECT_EQ(d.m_x[124], 300.0f + 248.5f);
    EXPECT_EQ(d.m_y[124], 497.0f);
    EXPECT_EQ(d.m_2DStartPoint, 0);
    EXPECT_EQ(d.m_2DEndPoint, 124);
    EXPECT_EQ(d.m_2DPrevPoint, 0);
    EXPECT_EQ(d.m_2DPoints[0], 125);
    EXPECT_EQ(d.m_2DY[0][124], 497.0f);
}

// With a single channel left there is no pair: the error sound, no
// snapshot, nothing changed.  Without a spectrum the wavelength command and
// the temperature smoothing do nothing at all.
TEST_F(Commands3D, NothingToHalveOrNoSpectrumChangesNothing) {
    struct Case {
        const char* name;
        int rows, cols;
        int is3D;
        void (*run)(COrvexDoc&);
        int sounds;
    } cases[] = {
        {"one column", 4, 1, 1, OnCompressWavelength, 1},
        {"one row", 1, 4, 1, OnCompressTemperature, 1},
        {"no spectrum", 4, 4, 0, OnCompressWavelength, 0},
        {"no spectrum, smoothing", 9, 9, 0, OnSmoothTemperature, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spectrum(c.rows, c.cols);
        d.m_b3D = c.is3D;
        const int undoLevels = d.UndoHistory().UndoLevels();
        ui.errorSounds = 0;
        const auto before = test::Fingerprint(d);
        c.run(d);
        EXPECT_EQ(test::Fingerprint(d), before);
        EXPECT_EQ(d.UndoHistory().UndoLevels(), undoLevels);
        EXPECT_EQ(ui.errorSounds, c.sounds);
    }
    // A glow curve of one point.
    d.m_b3D = 0;
    d.m_points = 1;
    OnCompressTemperature(d);
    EXPECT_EQ(d.m_points, 1);
    EXPECT_EQ(ui.errorSounds, 1);
}

TEST_F(Commands3D, SmoothingReplacesNegativesBy100AlongWavelengthAnd0AlongTemperature) {
    const std::vector<float> pulse = {0, 0, 0, 0, 10, 0, 0};
    Spectrum(7, 7, 400,
             [&](int r, int c) { return pulse[static_cast<std::size_t>(c)] + pulse[static_cast<std::size_t>(r)]; });
    OnSmoothWavelength(d);
    EXPECT_EQ(d.m_3DData[0][2], 100);
    EXPECT_FLOAT_EQ(d.m_3DData[0][3], 120.0f / 35);
    EXPECT_FLOAT_EQ(d.m_3DData[0][4], 170.0f / 35);
    EXPECT_EQ(d.m_3DData[0][5], 0);

    Spectrum(7, 7, 400, [&](int r, int) { return pulse[static_cast<std::size_t>(r)]; });
    OnSmoothTemperature(d);
    EXPECT_EQ(Column(6, 7), (std::vector<float>{0, 0, 0, 120.0f / 35, 170.0f / 35, 0, 0}));
}

TEST_F(Commands3D, EnableRules) {
    CCommandContext ctx{d};
    auto enabled = [&](int id) {
        const CCommandInfo* c = FindCommand(id);
        return c->handler != nullptr && (c->enabled == nullptr || c->enabled(ctx));
    };
    const int process[] = {32838, 32837, 32861, 32849, 32889};
    Spectrum(4, 8);
    for (int id : process) EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(32844));  // an empty region
    d.m_3DRegionEnd = 3;
    EXPECT_TRUE(enabled(32844));
    EXPECT_FALSE(enabled(32902));
    EXPECT_FALSE(enabled(32903));
    EXPECT_TRUE(enabled(32901));
    d.m_bXIsTemp = 1;  // X shows temperature
    for (int id : process) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(enabled(32844));
    for (int id : {32842, 32909, 32908}) EXPECT_TRUE(enabled(id)) << id;
    d.m_bXIsTemp = 0;
    d.m_bShowHeatCurve = 1;
    EXPECT_FALSE(enabled(32842));
    EXPECT_TRUE(enabled(32909));
    d.m_bShowHeatCurve = 0;

    OnSetBackground3D(d);
    EXPECT_TRUE(enabled(32902));
    EXPECT_TRUE(enabled(32903));
    OnClearBackground3D(d);
    EXPECT_FALSE(enabled(32902));
    EXPECT_FALSE(enabled(32903));
}

TEST_F(Commands3D, AutomaticBackgroundDialogDefaultsAndLevels) {
    // 1 nm channels from 200 nm; the rows' background stretch 300..310 nm is
    // columns 100..110, values 1..11 (in a shuffled order) plus the row.
    Spectrum(8, 150, 200, [](int r, int c) {
        return c >= 100 && c <= 110 ? static_cast<float>((c * 7) % 11 + 1 + r) : static_cast<float>(50 + r);
    });
    d.m_3DCurCol = 120;
    d.m_3DCurRow = 6;
    CMinusBGDlg shown;
    ui.dialogAnswers.push_back([&](DialogForm& form) {
        EXPECT_EQ(form.caption, "三维数据自动扣除本底");
        for (const auto& f : form.fields) {
            if (f.id == 1138) shown.m_waveFrom = *f.intValue;
            if (f.id == 1139) shown.m_waveTo = *f.intValue;
            if (f.id == 1141) shown.m_curveTo = *f.intValue;
            if (f.id == 1135) shown.m_mode = *f.intValue;
        }
        return !ValidateForm(form, {{1138, "300", 0}, {1139, "310", 0}}).has_value();
    });
    OnAutoBackground3D(d);
    EXPECT_EQ(shown.m_waveFrom, 199);
    EXPECT_EQ(shown.m_waveTo, 321);
    EXPECT_EQ(shown.m_curveTo, 6);
    EXPECT_EQ(shown.m_mode, 0);
    // n = 11: the mean of sorted positions 1..8, i.e. of 2..9 plus the row.
    for (int r : {0, 7}) {
        EXPECT_FLOAT_EQ(d.m_3DData[r][0], 44.5f) << r;
        EXPECT_EQ(d.m_3DData[r][100 + 1], 0.0f);  // below the level: 0
    }
    EXPECT_TRUE(d.UndoHistory().CanUndo());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(Commands3D, AutomaticBackgroundRefusesTooFewData) {
    struct Case {
        const char* name;
        std::vector<FieldEntry> entries;
        bool refused;
    } cases[] = {
        {"curves 0..5", {{1135, "", 1}, {1140, "0", 0}, {1141, "5", 0}}, true},
        {"curves 0..6", {{1135, "", 1}, {1140, "0", 0}, {1141, "6", 0}}, false},
        {"both, curves 3..8",
         {{1135, "", 2}, {1138, "400", 0}, {1139, "410", 0}, {1140, "3", 0}, {1141, "8", 0}},
         true},
        {"wavelengths 400..405", {{1138, "400", 0}, {1139, "405", 0}}, true},  // 6 columns
        {"wavelengths 400..406", {{1138, "400", 0}, {1139, "406", 0}}, false},
        {"up to the last column", {{1138, "400", 0}, {1139, "419", 0}}, true},     // none above: end 0
        {"from above every column", {{1138, "900", 0}, {1139, "407", 0}}, false},  // start 0, end 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spectrum(20, 20);  // 400..419 nm
        const int undoLevels = d.UndoHistory().UndoLevels();
        ui.ClearRecords();
        ui.dialogAnswers.push_back(Enter(c.entries));
        const test::Bytes before = State();
        OnAutoBackground3D(d);
        if (c.refused) {
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{"指定的本底数据太少，请重新设置参数。"});
            EXPECT_EQ(State(), before);
            EXPECT_EQ(d.UndoHistory().UndoLevels(), undoLevels);
        } else {
            EXPECT_TRUE(ui.Messages().empty());
            EXPECT_EQ(d.UndoHistory().UndoLevels(), undoLevels + 1);
        }
    }
    // Out of range entries keep the dialog open, with the toolkit's message.
    CMinusBGDlg dlg;
    const DialogForm form = MinusBGForm(dlg);
    EXPECT_EQ(ValidateForm(form, {{1138, "99", 0}})->message, "请输入一个介于 100 和 1200 之间的整数。");
    EXPECT_EQ(ValidateForm(form, {{1141, "1000", 0}})->message, "请输入一个介于 0 和 999 之间的整数。");
}

TEST_F(Commands3D, BothStripesTakeTheColumnLevelsFromTheCorrectedRows) {
    // Rows carry levels r (from columns 0..6); columns 7.. carry 100 more.
    Spectrum(7, 10, 400, [](int r, int c) { return static_cast<float>(r + (c >= 7 ? 100 : 0)); });
    ui.dialogAnswers.push_back(
        Enter({{1135, "", 2}, {1138, "400", 0}, {1139, "406", 0}, {1140, "0", 0}, {1141, "6", 0}}));
    OnAutoBackground3D(d);
    // After the rows' levels only the columns' 100 are left, and those go too.
    for (int r = 0; r < 7; ++r) EXPECT_EQ(Row(r, 10), std::vector<float>(10, 0.0f)) << r;
}

TEST_F(Commands3D, BackgroundSpectrumSetSubtractedAndCleared) {
    Spectrum(3, 4);
    OnSetBackground3D(d);
    EXPECT_EQ(d.m_b3DBackground, 1);
    EXPECT_EQ(d.m_3DBackground[2][3], 23.0f);
    EXPECT_TRUE(d.UndoHistory().CanUndo());  // setting the background is a step of the history
    EXPECT_EQ(ui.redraws, 0);
    EXPECT_NE(ui.summary.find("本底光谱已经载入。\r\n"), std::string::npos);  // said at once
    for (int c = 0; c < 4; ++c) d.m_3DData[1][c] = 5;
    OnSubtractBackground3D(d);
    EXPECT_EQ(Row(1, 4), (std::vector<float>{-5, -6, -7, -8}));  // not limited at 0
    EXPECT_EQ(Row(2, 4), (std::vector<float>(4, 0.0f)));
    EXPECT_TRUE(d.UndoHistory().CanUndo());
    const int redraws = ui.redraws;
    OnClearBackground3D(d);
    EXPECT_EQ(d.m_b3DBackground, 0);
    EXPECT_EQ(d.m_3DBackground[2][3], 0.0f);
    EXPECT_EQ(ui.redraws, redraws + 1);  // the redraw's summary no longer says it is loaded
    d.ShowDataSummary();
    EXPECT_NE(ui.summary.find("本底光谱未载入。\r\n"), std::string::npos);
}

// The data region follows the columns and rows left after a compression or
// a deletion: what reads the region never reads channels that are gone.
TEST_F(Commands3D, TheRegionFollowsTheColumnsInUse) {
    const auto column = [](int, int c) { return static_cast<float>(c); };
    Spectrum(2, 9, 400, column);
    d.m_3DRegionStart = 0;
    d.m_3DRegionEnd = 8;
    OnCompressWavelength(d);
    EXPECT_EQ(d.m_3DCols, 4);
    EXPECT_EQ(d.m_3DRegionEnd, 3);
    OnRegionTo2D(d);
    EXPECT_EQ(d.m_y[0], 28.0f);  // 1 + 5 + 9 + 13, not the stale columns behind

    Spectrum(2, 9, 400, column);
    d.m_3DRegionStart = 0;
    d.m_3DRegionEnd = 8;
    OnCompressWavelength(d);
    OnDeleteOutsideRegion(d);
    EXPECT_EQ(d.m_3DCols, 4);
    EXPECT_EQ(std::vector<float>(d.m_3DXAxis, d.m_3DXAxis + 4), (std::vector<float>{400.5f, 402.5f, 404.5f, 406.5f}));

    // Rows: the region kept for the other orientation follows them.
    Spectrum(9, 3);
    d.m_3DRegionStartY = 2;
    d.m_3DRegionEndY = 8;
    OnCompressTemperature(d);
    EXPECT_EQ(d.m_3DRows, 4);
    EXPECT_EQ(d.m_3DRegionStartY, 2);
    EXPECT_EQ(d.m_3DRegionEndY, 3);
    // The last column deleted: a region on it ends one before.
    Spectrum(2, 5);
    d.m_3DRegionStart = 4;
    d.m_3DRegionEnd = 4;
    d.m_3DCurCol = 4;
    OnDeletePoint(d);
    EXPECT_EQ(d.m_3DRegionStart, 3);
    EXPECT_EQ(d.m_3DRegionEnd, 3);
}

TEST_F(Commands3D, IntensityCorrectionAndTheColumnsWithoutResponse) {
    Spectrum(2, 3, 500, [](int, int) { return 100.0f; });
    d.m_3DXAxis[2] = 1400;
    OnCorrectIntensity(d);
    EXPECT_NEAR(d.m_3DData[1][0], 938.35, 0.02);
    EXPECT_EQ(d.m_3DData[1][1], static_cast<float>(100 / (DetectorResponse(501) * 0.01)));
    EXPECT_EQ(d.m_3DData[1][2], 100.0f);  // no response at 1400 nm: kept
    EXPECT_NE(ui.messageLog.find("有1个波长通道的探测器响应为0，其数据未校正。"), std::string::npos);
    OnCorrectIntensity(d);  // nothing records the correction: it divides again
    EXPECT_NEAR(d.m_3DData[1][0], 938.35 / 0.10657, 0.5);
}

TEST_F(Commands3D, FusionWithoutASpectrumSaysSo) {
    Spectrum(2, 2);
    d.m_strTitle3D = "无标题";  // the empty spectrum of a new document
    d.m_points = 2;
    const test::Bytes before = State();
    OnFuseData(d);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"没有载入三维光谱，无法融合。"});
    EXPECT_EQ(ui.errorSounds, 1);
    EXPECT_EQ(State(), before);
}

TEST_F(Commands3D, FusionWithTheCurrentCurve) {
    Spectrum(2, 2);
    d.m_3DData[0][0] = 1;
    d.m_3DData[0][1] = 5;
    d.m_3DData[1][0] = 3;
    d.m_3DData[1][1] = 2;
    d.m_points = 2;
    d.m_y[0] = 0;
    d.m_y[1] = 100;
    OnFuseData(d);
    EXPECT_EQ(Row(0, 2), (std::vector<float>{1000.0f / 7, 5000.0f / 7}));
    EXPECT_EQ(Row(1, 2), (std::vector<float>{3300.0f / 7, 2200.0f / 7}));

    // A curve of another length cannot be paired row by row.
    const int undoLevels = d.UndoHistory().UndoLevels();
    d.m_points = 3;
    const test::Bytes before = State();
    OnFuseData(d);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(d.UndoHistory().UndoLevels(), undoLevels);
    EXPECT_EQ(ui.errorSounds, 1);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"发光曲线有3个点，三维光谱有2个温度点，无法融合。"});
}

TEST_F(Commands3D, RegionTo2DAppendsTheSummedBandAsACurve) {
    Spectrum(250, 20);
    d.m_2DFiles = 2;
    d.m_2DFileName[0] = "a.orx";
    d.m_2DFileName[1] = "b.orx";
    d.m_3DRegionStart = 10;
    d.m_3DRegionEnd = 12;
    d.m_fitpeaknum = 3;
    d.m_strInfo = "log\r\n";
    OnRegionTo2D(d);
    EXPECT_EQ(d.m_b3D, 0);
    EXPECT_EQ(d.m_2DFiles, 3);
    EXPECT_EQ(d.m_2DPrevCurve, 2);
    EXPECT_EQ(d.m_points, 250);
    EXPECT_EQ(d.m_2DPoints[2], 250);
    EXPECT_EQ(d.m_fitpeaknum, 0);
    for (int p : {0, 249}) {
        EXPECT_EQ(d.m_y[p], static_cast<float>(30 * p + 33)) << p;
        EXPECT_EQ(d.m_2DY[2][p], static_cast<float>(30 * p + 33)) << p;
        EXPECT_EQ(d.m_x[p], 300.0f + static_cast<float>(p));
    }
    EXPECT_EQ(d.m_2DFileName[2], "/data/run1_2D.orx");
    EXPECT_EQ(0, std::memcmp(d.m_2DHeader[2], d.m_3DHeader, 300));
    EXPECT_EQ(d.m_strInfo, "log\r\n已放在发光曲线数据区第2条.  \r\n");
    EXPECT_EQ(ui.title, "/data/run1_2D.orx(二维3/3)");
    const std::string shown = ui.fileInfo;
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(d.BuildFileInfo(2), shown);       // the new curve's file information
    EXPECT_FLOAT_EQ(d.m_3DData[5][11], 61.0f);  // the spectrum stays
}

TEST_F(Commands3D, RegionTo2DNamesAndLimits) {
    struct Case {
        const char* title;
        const char* name;
    } cases[] = {
        {"/data/run1.orx", "/data/run1_2D.orx"},
        {"/data/v1.2/run", "/data/v1.2/run_2D.orx"},  // a dot in a folder is no extension
        {"无标题", "无标题_2D.orx"},
    };
    for (const Case& c : cases) {
        Spectrum(4, 4);
        d.m_3DRegionEnd = 2;
        d.m_2DFiles = 0;
        d.m_strTitle3D = c.title;
        OnRegionTo2D(d);
        EXPECT_EQ(d.m_2DFileName[0], c.name);
    }
    // A header claiming more points than the spectrum has rows.
    Spectrum(4, 4);
    d.m_3DRegionEnd = 1;
    d.m_2DFiles = 0;
    hdr::SetU16(d.m_3DHeader, hdr::kPoints, 60000);
    OnRegionTo2D(d);
    EXPECT_EQ(d.m_points, 4);

    // A full store: the message with the count, nothing changed.
    Spectrum(4, 4);
    d.m_3DRegionEnd = 2;
    d.m_2DFiles = kMaxCurves;
    ui.ClearRecords();
    const auto before = test::Fingerprint(d);
    OnRegionTo2D(d);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"二维数据区已满，请稍后再试！1024"});
    EXPECT_EQ(test::Fingerprint(d), before);
    EXPECT_EQ(d.m_b3D, 1);
}

// Every command that takes a snapshot: Undo gives the spectrum of before
// back, byte for byte.
TEST_F(Commands3D, UndoRestoresTheSpectrumAfterEachCommand) {
    struct Case {
        const char* name;
        std::function<void(COrvexDoc&, test::CFakeUi&)> run;
    } cases[] = {
        {"wavelength compression", [](COrvexDoc& e, test::CFakeUi&) { OnCompressWavelength(e); }},
        {"temperature compression", [](COrvexDoc& e, test::CFakeUi&) { OnCompressTemperature(e); }},
        {"smoothing along wavelength", [](COrvexDoc& e, test::CFakeUi&) { OnSmoothWavelength(e); }},
        {"smoothing along temperature", [](COrvexDoc& e, test::CFakeUi&) { OnSmoothTemperature(e); }},
        {"automatic background",
         [](COrvexDoc& e, test::CFakeUi& u) {
             u.dialogAnswers.push_back(Enter({{1135, "", 2}, {1138, "400", 0}, {1139, "408", 0}, {1141, "7", 0}}));
             OnAutoBackground3D(e);
         }},
        {"subtract background",
         [](COrvexDoc& e, test::CFakeUi&) {
             OnSetBackground3D(e);
             e.m_3DBackground[1][1] = 1000;
             OnSubtractBackground3D(e);
         }},
        {"intensity correction", [](COrvexDoc& e, test::CFakeUi&) { OnCorrectIntensity(e); }},
        {"fusion",
         [](COrvexDoc& e, test::CFakeUi&) {
             e.m_points = e.m_3DRows;
             e.m_strTitle3D = "/data/s.orx";
             OnFuseData(e);
         }},
        {"pipeline",
         [](COrvexDoc& e, test::CFakeUi&) {
             C3Ddefault s;
             s.m_xCompress = 1;
             s.m_yCompress = 1;
             s.m_xSmooth = 1;
             s.m_ySmooth = 2;
             s.m_correct = 1;
             s.m_zFactor = 0.5f;
             RunPipeline3D(e, s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CFakeUi ui2;
        auto owner = std::make_unique<COrvexDoc>(ui2);
        COrvexDoc& e = *owner;
        test::FillSpectrum(e, 9, 11, 400, [](int r, int k) { return static_cast<float>((r * 7 + k * k) % 23 + 1); });
        const test::Bytes before = test::WriteRecordBytes(e);
        c.run(e, ui2);
        ASSERT_TRUE(e.UndoHistory().CanUndo());
        ASSERT_NE(test::WriteRecordBytes(e), before);
        e.OnEditUndo();
        EXPECT_EQ(test::WriteRecordBytes(e), before);
    }
}

// The commands that scan the rows for the ranges as they change them leave
// the ranges that reading the result gives, and a full scan: a spectrum of several blocks of rows (one for
// each core), not a multiple of the pieces scanned at once, with negative
// values and NaN at the first row of every piece and at the first column.
TEST_F(Commands3D, CommandsThatScanAsTheyChangeLeaveTheRangesOfAFullScan) {
    auto ranges = [](const COrvexDoc& e) {
        std::vector<int> r(e.m_3DArrA, e.m_3DArrA + e.m_3DRows);
        r.insert(r.end(), e.m_3DArrB, e.m_3DArrB + e.m_3DRows);
        r.insert(r.end(), e.m_3DArrC, e.m_3DArrC + e.m_3DCols);
        r.insert(r.end(), e.m_3DArrD, e.m_3DArrD + e.m_3DCols);
        for (int v :
             {e.m_3DRangeXMin, e.m_3DRangeXMax, e.m_3DRangeYMin, e.m_3DRangeYMax, e.m_3DRangeZMin, e.m_3DRangeZMax})
            r.push_back(v);
        return r;
    };
    const int rows = 1000, cols = 37;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const test::CRowCommand& c : test::RowCommands()) {
        SCOPED_TRACE(c.name);
        test::CFakeUi ui2;
        auto owner = std::make_unique<COrvexDoc>(ui2);
        COrvexDoc& e = *owner;
        test::FillSpectrum(e, rows, cols, 400, [nan](int r, int k) {
            return r % 16 == 0 && k == 0 ? nan : static_cast<float>((r * 31 + k * 17) % 997) - 400.0f;
        });
        c.prepare(e);
        const std::vector<int> before = ranges(e);
        c.run(e, ui2);
        ASSERT_TRUE(e.UndoHistory().CanUndo());
        const std::vector<int> kept = ranges(e);
        EXPECT_NE(kept, before);
        // The reader's scan of the same spectrum as it arrives, and a full
        // scan of the document.
        test::CFakeUi ui3;
        auto read = std::make_unique<COrvexDoc>(ui3);
        ASSERT_EQ(test::ReadRecordBytes(*read, test::WriteRecordBytes(e)), 1);
        EXPECT_EQ(kept, ranges(*read));
        e.UpdateRanges();
        EXPECT_EQ(kept, ranges(e));
    }
}

}  // namespace
}  // namespace orvex
