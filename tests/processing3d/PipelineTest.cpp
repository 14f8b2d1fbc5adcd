// The 3D pipeline: its steps on small spectra, the differences from the
// single commands, its dialog and kept settings, and its summary.
#include <gtest/gtest.h>

#include <random>

#include "DocFixture3D.h"
#include "platform/Format.h"
#include "processing2d/SmoothingKernels.h"
#include "processing3d/Background3DKernels.h"
#include "processing3d/Commands3D.h"
#include "processing3d/Smoothing3DKernels.h"

namespace orvex {
namespace {

using test::Enter;

// The expected cells come either from fixed numbers or from a second document that repeats the
// steps by hand. RunPipeline3D changes its document in place, so Copy() has to be taken after the
// spectrum is filled and before the pipeline runs.
class Pipeline : public test::SpectrumDoc {
protected:
    // Windows off (from >= to), every count 0.
    static C3Ddefault Plain() {
        // The background level and spike ratio keep their defaults, 3 and 5, so a run with these
        // settings still changes cells. A test that wants raw intensities sets m_background to 0
        // itself.
        C3Ddefault s;
        s.m_xFrom = s.m_xTo = 0;
        s.m_yFrom = s.m_yTo = 0;
        return s;
    }
    // Noise with spikes, none negative.
    void NoisySpectrum(int rows, int cols, unsigned seed = 3) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(0, 60);
        // About one cell in 13 is multiplied by 40, so spikes reach up to 2400 among values below
        // 60. Tests using this noise compare two documents filled with the same cells, not fixed
        // numbers.
        Spectrum(rows, cols, 400, [&](int, int) { return u(rng) * (rng() % 13 == 0 ? 40.0f : 1.0f); });
    }
    // A second document holding the same spectrum, for the same steps by hand.
    std::unique_ptr<COrvexDoc> Copy() {
        // Sizes, cells and axes are copied, but not the header, the region or the undo history.
        // Both documents share ui, so the messages of either one land in the same records.
        auto e = std::make_unique<COrvexDoc>(ui);
        e->m_b3D = 1;
        e->m_3DRows = d.m_3DRows;
        e->m_3DCols = d.m_3DCols;
        for (int r = 0; r < d.m_3DRows; ++r) std::copy(d.m_3DData[r], d.m_3DData[r] + d.m_3DCols, e->m_3DData[r]);
        std::copy(d.m_3DXAxis, d.m_3DXAxis + kMaxCols, e->m_3DXAxis);
        std::copy(d.m_3DYAxis, d.m_3DYAxis + kMaxRows, e->m_3DYAxis);
        return e;
    }
    // The same cells in the two documents, bit for bit.
    void ExpectSameMatrix(const COrvexDoc& e) {
        ASSERT_EQ(e.m_3DRows, d.m_3DRows);
        for (int r = 0; r < d.m_3DRows; ++r)
            ASSERT_EQ(Row(r, d.m_3DCols), std::vector<float>(e.m_3DData[r], e.m_3DData[r] + d.m_3DCols)) << r;
    }
};

// The region and the log get values beforehand, so the checks show that the run resets the region
// to the full 0..5 both ways and replaces the log instead of appending to it.
TEST_F(Pipeline, WithNothingSetItStillRemovesBackgroundAndSpikesAndShowsContours) {
    Spectrum(6, 6, 400, [](int, int) { return 2.0f; });
    d.m_3DData[2][2] = 500;  // a spike, between neighbours that differ
    d.m_3DData[2][3] = 10;
    d.m_3DRegionStart = 3;
    d.m_3DRegionEnd = 4;
    d.m_strInfo = "earlier log";
    RunPipeline3D(d, Plain());
    // Less 3 (at least 0); the spike becomes the mean of its neighbours 0 and 7.
    const std::vector<float> plain = {0, 0, 0, 0, 0, 2}, spiked = {0, 0, 3.5f, 7, 0, 2};
    // The last column stays 2 because the background is not taken from it. In row 2, 500 and 10
    // first become 497 and 7, then 497 gives way to (0 + 7) / 2 = 3.5. The 7 has zeros above and
    // below it and must still survive the pass along temperature.
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Row(r, 6), r == 2 ? spiked : plain) << r;
    EXPECT_EQ(d.m_bContour, 1);
    EXPECT_EQ(d.m_3DRegionStart, 0);
    EXPECT_EQ(d.m_3DRegionEnd, 5);
    EXPECT_EQ(d.m_3DRegionStartY, 0);
    EXPECT_EQ(d.m_3DRegionEndY, 5);
    // Counts of 0 and windows that are off still appear in the summary, as 0次 and 0-0.
    EXPECT_EQ(
        d.m_strInfo,
        "已对3D数据做了如下处理：\r\n去本底，消除噪音，\r\n波长压缩0次，温度压缩0次，\r\n温度线性拟合，发光强度校准，"
        "\r\n按波长光滑0次，按温度光滑0次，\r\n保留波长为0-0、温度为0-0的数据，\r\n波长数据现为6道，温度数据现为6道。");
    EXPECT_EQ(ui.messageLog, d.m_strInfo);
    EXPECT_TRUE(d.UndoHistory().CanUndo());
    EXPECT_GE(ui.redraws, 1);
}

// The spikes along temperature are what the transposed spectrum's row test
// gives, transposed back.
TEST_F(Pipeline, SpikesAlongTemperatureAsOnTheTransposedSpectrum) {
    // Unequal sides make a mix-up of rows and columns show.
    NoisySpectrum(40, 30);
    auto owner = Copy();
    COrvexDoc& e = *owner;
    C3Ddefault s = Plain();
    // With level 0 the subtraction drops out, so the steps by hand need only the two spike passes.
    s.m_background = 0;
    RunPipeline3D(d, s);
    // The same by hand, through the transposition.
    const CMatrixRef m{e.m_3DData[0], kMaxCols, 40, 30};
    // Rows go first: the pass along temperature must see cells already cleaned along wavelength,
    // since a replaced spike changes what its neighbours are tested against.
    RemoveRowSpikes(m, 5);
    e.Transpose3D();
    // After the transposition the document is 30 x 40, so the reference is built from its present
    // sizes; m still says 40 x 30.
    RemoveRowSpikes({e.m_3DData[0], kMaxCols, e.m_3DRows, e.m_3DCols}, 5);
    e.Transpose3D();
    ExpectSameMatrix(e);
}

TEST_F(Pipeline, CompressionsWindowsAndTheSummaryCounts) {
    struct Case {
        const char* name;
        int rows, cols;
        int xCompress, yCompress;
        int xFrom, xTo, yFrom, yTo;
        int wantRows, wantCols, regionEnd;
    } cases[] = {
        {"two y compressions", 250, 10, 0, 2, 0, 0, 0, 0, 62, 10, 9},
        {"x window 400..500", 5, 1000, 0, 0, 400, 500, 0, 0, 5, 101, 100},
        {"x window matching nothing", 5, 50, 0, 0, 900, 1000, 0, 0, 5, 50, 49},
        {"x window of one column", 5, 50, 0, 0, 200, 200, 0, 0, 5, 50, 49},
        {"y window 310..319", 40, 5, 0, 0, 0, 0, 310, 319, 10, 5, 4},
        {"compressions down to one", 3, 3, 5, 5, 0, 0, 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spectrum(c.rows, c.cols, 200);
        C3Ddefault s = Plain();
        s.m_xCompress = c.xCompress;
        s.m_yCompress = c.yCompress;
        s.m_xFrom = c.xFrom;
        s.m_xTo = c.xTo;
        s.m_yFrom = c.yFrom;
        s.m_yTo = c.yTo;
        RunPipeline3D(d, s);
        EXPECT_EQ(d.m_3DRows, c.wantRows);
        EXPECT_EQ(d.m_3DCols, c.wantCols);
        EXPECT_EQ(d.m_3DRegionEnd, c.regionEnd);
        // The point count in the header follows the temperature compression but not the window:
        // 310..319 leaves 10 rows while the header still says 40.
        EXPECT_EQ(hdr::U16(d.m_3DHeader, hdr::kPoints), c.yCompress > 0 ? c.wantRows : c.rows);
        EXPECT_NE(d.m_strInfo.find(Format("波长数据现为%d道，温度数据现为%d道。", c.wantCols, c.wantRows)),
                  std::string::npos);
    }
    // The kept columns carry their axis values and intensities.
    Spectrum(3, 1000, 200, [](int r, int c) { return static_cast<float>(100 * r + c + 10); });
    C3Ddefault s = Plain();
    s.m_background = 0;
    s.m_xFrom = 400;
    s.m_xTo = 500;
    RunPipeline3D(d, s);
    EXPECT_EQ(d.m_3DXAxis[0], 400);
    EXPECT_EQ(d.m_3DXAxis[100], 500);
    // Column c starts at wavelength 200 + c, so kept column 100 was column 300 and row 2 holds 510
    // there.
    EXPECT_EQ(d.m_3DData[2][100], 200.0f + 300 + 10);
}

TEST_F(Pipeline, SmoothingPassesAreTheSingleCommandsRepeatedWithZeroForNegatives) {
    NoisySpectrum(30, 20);
    auto owner = Copy();
    COrvexDoc& e = *owner;
    C3Ddefault s = Plain();
    // The two counts differ, so exchanging the directions would show.
    s.m_ySmooth = 2;
    s.m_xSmooth = 3;
    RunPipeline3D(d, s);
    // By hand: background, spikes, then the temperature command twice, then
    // three wavelength passes that store 0 (the single command stores 100).
    const CMatrixRef m{e.m_3DData[0], kMaxCols, 30, 20};
    SubtractFixedLevel(m, 3);
    RemoveRowSpikes(m, 5);
    RemoveColumnSpikes(m, 5);
    OnSmoothTemperature(e);
    OnSmoothTemperature(e);
    // These passes work through m, which still fits: smoothing leaves the matrix size and its
    // storage as they were.
    for (int i = 0; i < 3; ++i) SmoothRows(m, 0);
    ExpectSameMatrix(e);
}

TEST_F(Pipeline, CorrectionAndTheZFactorComeLast) {
    NoisySpectrum(8, 8);
    auto owner = Copy();
    COrvexDoc& e = *owner;
    C3Ddefault s = Plain();
    s.m_correct = 1;
    RunPipeline3D(e, s);
    s.m_zFactor = 0.5f;
    RunPipeline3D(d, s);
    // Halving is exact in binary floating point, so equality can be strict. It also proves the
    // order: a cell of 20 gives (20 - 3) * 0.5 = 8.5, whereas scaling before the subtraction would
    // give 7.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) ASSERT_EQ(d.m_3DData[r][c], e.m_3DData[r][c] * 0.5f);
    EXPECT_EQ(d.m_strInfo.find("0.5"), std::string::npos);  // the factor is not in the summary
}

// A spectrum of more temperature points than a transposition can hold is
// treated along temperature all the same.
TEST_F(Pipeline, MoreThan2048TemperaturePoints) {
    // The three columns are alike, so the spike at row 2500 cannot stand out within its row; only
    // the pass along temperature can remove it. The last column gives (10 + 12) / 2 = 11.
    Spectrum(3000, 3, 400, [](int r, int) { return r == 2500 ? 1000.0f : r == 2501 ? 12.0f : 10.0f; });
    RunPipeline3D(d, Plain());
    EXPECT_EQ(d.m_3DData[2500][0], 8.0f);   // (7 + 9) / 2
    EXPECT_EQ(d.m_3DData[2500][2], 11.0f);  // the last column keeps its background
    EXPECT_EQ(d.m_3DRegionEndY, 2999);
}

TEST_F(Pipeline, AReversedWindowIsRefusedAndChangesNothing) {
    Spectrum(6, 6);
    C3Ddefault kept;
    const test::Bytes before = State();
    // Each number is within its own field's range, so only the comparison of start with end can
    // refuse the input. That has to happen before the settings are stored or an undo step is made.
    for (const auto& c :
         {std::pair<std::vector<FieldEntry>, const char*>{{{1072, "900", 0}, {1082, "300", 0}},
                                                          "x轴截取范围900-300的起点大于终点，请重新设置参数。"},
          {{{1073, "500", 0}, {1083, "-20", 0}}, "y轴截取范围500--20的起点大于终点，请重新设置参数。"}}) {
        ui.ClearRecords();
        ui.dialogAnswers.push_back(Enter(c.first));
        OnDataProcessing(d, kept);
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{c.second});
        EXPECT_EQ(State(), before);
        EXPECT_FALSE(d.UndoHistory().CanUndo());
        EXPECT_EQ(kept.m_xFrom, 200);  // the settings stay those before
        EXPECT_EQ(kept.m_yFrom, 80);
    }
}

TEST_F(Pipeline, DialogValidatesAndKeepsTheSettings) {
    Spectrum(6, 6);
    C3Ddefault kept;
    ui.dialogAnswers.push_back(test::Cancel());
    const test::Bytes before = State();
    OnDataProcessing(d, kept);
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(d.UndoHistory().CanUndo());
    EXPECT_EQ(kept.m_spikeRatio, 5);

    // The fields are addressed by id; numbers travel as text, while 1084 and 1063 use the third
    // value. One temperature compression turns the 6 rows into 3.
    ui.dialogAnswers.push_back(Enter({{1024, "7", 0}, {1027, "1", 0}, {1084, "", 1}, {1081, "2", 0}, {1063, "", 1}}));
    OnDataProcessing(d, kept);
    EXPECT_EQ(kept.m_spikeRatio, 7);
    EXPECT_EQ(kept.m_yCompress, 1);
    EXPECT_EQ(kept.m_correct, 1);
    EXPECT_EQ(kept.m_zFactor, 2.0f);
    EXPECT_EQ(kept.m_tempFit, 1);
    EXPECT_EQ(d.m_3DRows, 3);
    // The next run offers what was confirmed.
    int shownRatio = 0;
    ui.dialogAnswers.push_back([&](DialogForm& form) {
        EXPECT_EQ(form.caption, "三维谱图数据处理");
        EXPECT_EQ(form.fields[0].label, "警告：为保留原始数据，请将现有数据保存！");
        // The field is found by its id, and intValue is read only for that one.
        for (const auto& f : form.fields)
            if (f.id == 1024) shownRatio = *f.intValue;
        return false;
    });
    OnDataProcessing(d, kept);
    EXPECT_EQ(shownRatio, 7);

    // Apart from "x", which is no integer at all, the entries lie just outside their range, so a
    // limit moved by one would show.
    struct Case {
        int id;
        const char* text;
        const char* message;
    } refused[] = {
        {1024, "1", "请输入一个介于 2 和 20 之间的整数。"},
        {1080, "21", "请输入一个介于 3 和 20 之间的整数。"},
        {1025, "x", "请输入一个整数。"},
        {1055, "5", "请输入一个介于 0 和 4 之间的整数。"},
        {1082, "2001", "请输入一个介于 0 和 2000 之间的整数。"},
        {1073, "-201", "请输入一个介于 -200 和 1000 之间的整数。"},
        {1081, "0", "请输入一个介于 0.0001 和 10 之间的数字。"},
    };
    for (const Case& c : refused) {
        // Fresh settings for each case keep one entry from affecting the next.
        C3Ddefault s;
        const auto error = ValidateForm(Default3DForm(s), {{c.id, c.text, 0}});
        // This one must be an ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(error.has_value()) << c.id;
        EXPECT_EQ(error->id, c.id);
        EXPECT_EQ(error->message, c.message);
    }
    C3Ddefault s;
    // A negative background and the lowest factor are both accepted. Validation writes the
    // accepted values straight into s through the form, so s has to outlive it.
    EXPECT_FALSE(ValidateForm(Default3DForm(s), {{1025, "-40", 0}, {1081, "0.0001", 0}}).has_value());
    EXPECT_EQ(s.m_background, -40);
}

}  // namespace
}  // namespace orvex
