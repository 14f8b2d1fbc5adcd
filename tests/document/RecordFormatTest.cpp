// The .orx record: layout, round trips, asymmetries and refused records.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "DocTestUtil.h"
#include "TempDir.h"
#include "document/HeaderLayout.h"

namespace orvex {
namespace {

using test::Bytes;

// Each test starts from a new document and passes records through the in-memory helpers or a
// CArchive. The read helper returns 2 for a curve, 1 for a spectrum and 0 for a refused record,
// and m_2DPrevCurve selects the slot a curve is read into.
class RecordFormat : public ::testing::Test {
protected:
    // Must stay declared before doc: members are built in order and destroyed in reverse, so the
    // document's reference to it is valid for the document's whole life.
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
};

TEST_F(RecordFormat, TwoDRecordLengthsAndLayout) {
    // A curve takes 8 bytes per point, a float32 X and Y, plus 2584 fixed bytes: 250 points give
    // 4584.
    EXPECT_EQ(doc->RecordLength(), 8 * 250 + 2584);
    doc->m_points = 0;
    EXPECT_EQ(doc->RecordLength(), 2584);
    doc->m_b3D = 1;
    EXPECT_EQ(doc->RecordLength(), 4 * (1000 + 250 + 250 * 1000) + 1520);

    // The writer's bytes match the layout built independently.
    test::FitBlockValues fit;
    fit.pos[1] = 410.5f;
    fit.para[1][2] = 1234.5f;
    // The last cell of the 10 by 10 parameter table lies outside the 2 peaks and 3 parameters in
    // use, so the comparison below also covers the unused part of the fit block.
    fit.para[9][9] = -7.0f;
    Bytes in = test::SmallCurve(5, fit);
    ASSERT_EQ(test::ReadRecordBytes(*doc, in), 2);
    doc->LoadCurve(0);
    Bytes out = test::WriteRecordBytes(*doc);
    ASSERT_EQ(out.size(), 8u * 5 + 2584);
    // The word at offset 16 holds the length of the whole record, leading words included, here 8 *
    // 5 + 2584 = 2624.
    EXPECT_EQ(test::GetI32(out, 16), static_cast<std::int32_t>(out.size()));
    // X is the heating-program axis (300, 301, ...), not the X of the input.
    EXPECT_EQ(test::GetF32(out, 1520), 300.0f);
    // Points are interleaved X, Y pairs from offset 1520, so point 4 has its X at 1552 and its Y
    // at 1556.
    EXPECT_EQ(test::GetF32(out, 1520 + 8 * 4), 304.0f);
    EXPECT_EQ(test::GetF32(out, 1524 + 8 * 4), 50.0f);
    // Everything from the header on, apart from X, is as it was read.
    for (std::size_t i = 20; i < out.size(); ++i) {
        // Five points fill bytes 1520 to 1559, and the first four bytes of each group of eight are
        // the X value.
        bool isX = i >= 1520 && i < 1520 + 40 && (i - 1520) % 8 < 4;
        if (!isX) {
            ASSERT_EQ(out[i], in[i]) << "byte " << i;
        }
    }
}

TEST_F(RecordFormat, TwoDRoundTripRestoresCountsRegionAndFitBlockExactly) {
    doc->m_2DPrevCurve = 0;
    ASSERT_EQ(test::ReadRecordBytes(*doc, test::SmallCurve(8)), 2);
    doc->LoadCurve(0);
    doc->m_y[3] = 1.0f / 3.0f;
    doc->m_2DStartPoint = 2;
    doc->m_2DEndPoint = 6;
    doc->m_fitpeaknum = 3;
    doc->m_fitparanum = 4;
    // Index 25 is peak 2, parameter 5, at ten parameters per peak. It lies beyond the 4 parameters
    // in use, as peakArea[9] lies beyond the 3 peaks, so the record must carry the full tables.
    doc->m_a[25] = 0.1;  // narrowed to float32 when written
    doc->m_peakArea[9] = 1e30;
    doc->m_fitR = 0.99;
    // The writer takes the Y values from the stored slot, not from the working copy, so the edits
    // must be stored before the record is written.
    doc->StoreCurve();
    Bytes rec = test::WriteRecordBytes(*doc);

    // Reading into another slot keeps the values checked below apart from those left in slot 0.
    doc->m_2DPrevCurve = 2;
    ASSERT_EQ(test::ReadRecordBytes(*doc, rec), 2);
    EXPECT_EQ(doc->m_2DPoints[2], 8);
    EXPECT_EQ(doc->m_2DY[2][3], 1.0f / 3.0f);
    EXPECT_EQ(doc->m_2DStartPoints[2], 2);
    EXPECT_EQ(doc->m_2DEndPoints[2], 6);
    EXPECT_EQ(doc->m_2DFitPeakNum[2], 3);
    EXPECT_EQ(doc->m_2DFitParaNum[2], 4);
    EXPECT_EQ(doc->m_2DFitPara[2][2][5], 0.1f);
    EXPECT_EQ(doc->m_2DPeakArea[2][9], 1e30f);
    EXPECT_EQ(doc->m_2DFitR[2], 0.99f);
    EXPECT_EQ(doc->m_2DX[2][7], 307.0f);
    // A read never touches the working copy, the count or the slot's name.
    EXPECT_EQ(doc->m_2DFiles, 0);
    EXPECT_EQ(doc->m_2DFileName[2], "无标题");
}

TEST_F(RecordFormat, ThreeDRoundTripThroughARealFile) {
    test::CTempDir dir;
    const int rows = 3, cols = 4;
    std::vector<float> cells;
    for (int i = 0; i < rows * cols; ++i) cells.push_back(static_cast<float>(i) * 1.5f - 2.0f);
    Bytes header = test::MakeHeader(rows);
    // The heating rate is kept in tenths: 25 at this header offset is read as 2.5.
    header[323] = 25;
    Bytes rec = test::Make3DRecord(header, {300, 310, 320}, {400, 500, 600, 700}, cells, 2);
    EXPECT_EQ(rec.size(), 4u * (cols + rows + rows * cols) + 1520);
    test::WriteAll(dir.File("s.orx"), rec);

    std::FILE* f = std::fopen(dir.File("s.orx").c_str(), "rb");
    CArchive ar(f, CArchive::Mode::Load);
    doc->Serialize(ar);
    std::fclose(f);
    // Kind word 2 is read as a spectrum and keeps its value.
    EXPECT_EQ(doc->m_b3D, 2);
    EXPECT_EQ(doc->m_3DRows, 3);
    EXPECT_EQ(doc->m_3DCols, 4);
    EXPECT_EQ(doc->m_3DYAxis[2], 320.0f);
    EXPECT_EQ(doc->m_3DXAxis[3], 700.0f);
    // Cells are stored row by row, so row 2, column 3 of four columns is cell 2 * 4 + 3 = 11, with
    // the value 14.5.
    EXPECT_EQ(doc->m_3DData[2][3], 11 * 1.5f - 2.0f);
    EXPECT_FLOAT_EQ(doc->m_heatRate, 2.5f);
    EXPECT_NE(ui.fileInfo.find("波长像素:4"), std::string::npos);

    doc->m_b3D = 1;
    Bytes out = test::WriteRecordBytes(*doc);
    // The kind word at offset 12 was 2 in the input, and the document now holds 1. With that word
    // adjusted, the written spectrum must equal the input byte for byte, both axes included.
    test::PutI32(rec, 12, 1);
    EXPECT_EQ(out, rec);
}

// A curve or spectrum read from text keeps the header's old counts; the
// record written for it still carries its real counts and reads back.
TEST_F(RecordFormat, WrittenCountWordsFollowTheData) {
    doc->m_points = 3;  // header word of slot 0 still says 250
    doc->m_2DY[0][2] = 6.0f;
    Bytes curve = test::WriteRecordBytes(*doc);
    EXPECT_EQ(curve.size(), 8u * 3 + 2584);
    EXPECT_EQ(hdr::U16(doc->m_2DHeader[0], hdr::kPoints), 250);  // memory keeps its header
    // This read passes the length check because the written count word is 3, giving 8 * 3 + 2584 =
    // 2608. With the header's 250 the check would expect 4584 and refuse the record.
    ASSERT_EQ(test::ReadRecordBytes(*doc, curve), 2);
    EXPECT_EQ(doc->m_2DPoints[0], 3);
    EXPECT_EQ(doc->m_2DY[0][2], 6.0f);

    doc->m_b3D = 1;
    doc->m_3DRows = 2;
    doc->m_3DCols = 5;
    doc->m_3DData[1][4] = 3.5f;
    Bytes spectrum = test::WriteRecordBytes(*doc);
    ASSERT_EQ(test::ReadRecordBytes(*doc, spectrum), 1);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(doc->m_3DData[1][4], 3.5f);
}

TEST_F(RecordFormat, TrailingBytesAndStoredXAreIgnored) {
    Bytes rec = test::SmallCurve(4);
    // The last 512 bytes follow the fit block. Overwriting them keeps the length at 2616, so the
    // length checks still pass.
    for (std::size_t i = rec.size() - 512; i < rec.size(); ++i) rec[i] = 0xAB;
    ASSERT_EQ(test::ReadRecordBytes(*doc, rec), 2);
    EXPECT_EQ(doc->m_2DX[0][0], 300.0f);
    EXPECT_EQ(doc->m_2DY[0][3], 40.0f);
}

// The heating program gives the temperatures as far as its segments reach;
// points beyond them keep those of the record (a record of another program
// without segments keeps them all).
TEST_F(RecordFormat, PointsTheProgramDoesNotReachKeepTheirTemperatures) {
    const struct {
        const char* what;
        // Point counts of the program's segments. In this header the first segment holds 300 and
        // the second rises from 300 by 1 per point. With {0, 2, 0} points 0 and 1 become 300 and
        // 301, while points 2 and 3 keep 1002 and 1003. Counts that add up to more than the
        // curve's points are accepted.
        unsigned segments[3];
        std::vector<float> x;
    } cases[] = {
        {"no segments", {0, 0, 0}, {1000, 1001, 1002, 1003}},
        {"a program of two points", {0, 2, 0}, {300, 301, 1002, 1003}},
        {"two segments of two points", {1, 1, 0}, {300, 300, 1002, 1003}},
        {"a program of every point", {0, 4, 0}, {300, 301, 302, 303}},
        {"a longer program", {3, 4, 2}, {300, 300, 300, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes rec = test::SmallCurve(4);
        for (int k = 0; k < 3; ++k) hdr::SetU16(rec.data() + 20, hdr::kSegPoints1 + 2 * k, c.segments[k]);
        ASSERT_EQ(test::ReadRecordBytes(*doc, rec), 2);
        EXPECT_EQ(std::vector<float>(doc->m_2DX[0], doc->m_2DX[0] + 4), c.x);
    }
}

TEST_F(RecordFormat, ZeroPointCurveIsReadAsACurveWithoutPoints) {
    test::FitBlockValues fit;
    fit.peaks = 0;
    fit.start = 0;
    // The data region 0 to 249 reaches past a curve without points, and the record is still
    // accepted.
    fit.end = 249;
    ASSERT_EQ(test::ReadRecordBytes(*doc, test::SmallCurve(0, fit)), 2);
    EXPECT_EQ(doc->m_2DPoints[0], 0);
}

// Every refused record shows its message and leaves the document as it was.
TEST_F(RecordFormat, RefusedRecordsChangeNothing) {
    // Some state a refused read must not disturb.
    ASSERT_EQ(test::ReadRecordBytes(*doc, test::SmallCurve(6)), 2);
    // The refused reads aim at slot 1 while slot 0 holds a curve, so the fingerprint covers a
    // document with data in it.
    doc->m_2DPrevCurve = 1;

    // These helpers take the record by value and return a changed copy, so curve and spectrum can
    // serve several cases.
    auto withLengthWord = [](Bytes b, std::int32_t L) {
        test::PutI32(b, 16, L);
        return b;
    };
    auto truncated = [](Bytes b, std::size_t n) {
        b.resize(n);
        return b;
    };
    auto headerWord = [](Bytes b, std::size_t off, unsigned v) {
        // Offsets are relative to the header, which starts at byte 20. Word 338 is the point or
        // row count and word 288 the column count.
        test::PutU16(b, 20 + off, v);
        return b;
    };
    Bytes curve = test::SmallCurve(250);
    Bytes spectrum = test::Make3DRecord(test::MakeHeader(2), {1, 2}, {3, 4, 5}, {1, 2, 3, 4, 5, 6});
    // A header whose point count fits the length but not the store.
    Bytes tooManyPoints(8 * 9000 + 2584, 0);
    {
        Bytes h = test::SmallCurve(0);
        std::copy(h.begin(), h.begin() + 1520, tooManyPoints.begin());
        test::PutI32(tooManyPoints, 16, static_cast<std::int32_t>(tooManyPoints.size()));
        test::PutU16(tooManyPoints, 20 + 338, 9000);
    }
    Bytes tooManyCols(4 * (2100 + 1 + 2100) + 1520, 0);
    {
        std::copy(spectrum.begin(), spectrum.begin() + 1520, tooManyCols.begin());
        test::PutI32(tooManyCols, 16, static_cast<std::int32_t>(tooManyCols.size()));
        test::PutU16(tooManyCols, 20 + 288, 2100);
        test::PutU16(tooManyCols, 20 + 338, 1);
    }
    test::FitBlockValues badPeaks;
    // The fit block has room for ten peaks of ten parameters, so 11 is the first count too large
    // for either.
    badPeaks.peaks = 11;
    test::FitBlockValues badParas;
    badParas.paras = 11;
    test::FitBlockValues negPeaks;
    negPeaks.peaks = -1;

    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;  // empty: refused by the archive (no data)
    };
    // Each record passes the checks that come before the one it is meant to fail. The too short
    // case sets its length word to 1549 as well, or the length comparison would refuse it first. A
    // count of 251 gives 8 * 251 + 2584 = 4592 against the real 4584.
    const std::vector<Case> cases = {
        {"length word too large", withLengthWord(curve, 5000), "文件长度=4584,记录=5000!打开失败！"},
        {"truncated file", truncated(curve, 3000), "文件长度=3000,记录=4584!打开失败！"},
        {"too short", truncated(withLengthWord(curve, 1549), 1549), "文件长度太短！filelength=1549 "},
        {"negative length word", withLengthWord(curve, -1), "文件长度=4584,记录=-1!打开失败！"},
        {"point count does not fit length", headerWord(curve, 338, 251),
         "文件长度=4584,length=4592!打开失败！m_points=251 "},
        {"spectrum count does not fit length", headerWord(spectrum, 288, 4),
         "检查文件长度=1564,length=1576!打开失败！ "},
        {"more points than a curve holds", tooManyPoints, "数据点数=9000,超过最大值8192!打开失败！ "},
        {"more columns than the spectrum holds", tooManyCols,
         "三维数据行数=1,列数=2100,超过最大值8192×2048!打开失败！ "},
        {"eleven peaks", test::SmallCurve(4, badPeaks), "拟合数据错误！峰数=11,参数=3,数据区=1-4,打开失败！ "},
        {"eleven parameters", test::SmallCurve(4, badParas), "拟合数据错误！峰数=2,参数=11,数据区=1-4,打开失败！ "},
        {"negative peak count", test::SmallCurve(4, negPeaks), "拟合数据错误！峰数=-1,参数=3,数据区=1-4,打开失败！ "},
        {"nothing after the leading words", truncated(curve, 12), ""},
        {"empty", Bytes(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages accumulate in the fake, so they are cleared to count those of this case alone.
        ui.ClearRecords();
        const auto before = test::Fingerprint(*doc);
        EXPECT_EQ(test::ReadRecordBytes(*doc, c.bytes), 0);
        EXPECT_EQ(test::Fingerprint(*doc), before);
        const auto messages = ui.Messages();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], c.message);
        }
    }
}

TEST_F(RecordFormat, FullStoreRefusesACurve) {
    doc->m_2DFiles = 1024;
    // The store has slots 0 to 1023, so 1024 is the first index past its end.
    doc->m_2DPrevCurve = 1024;
    EXPECT_EQ(test::ReadRecordBytes(*doc, test::SmallCurve(3)), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0], "二维数据区已满，请稍后再试！1024");
}

// Counts at the capacity are read, one beyond is refused.
TEST_F(RecordFormat, CountsAtTheCapacity) {
    ASSERT_EQ(test::ReadRecordBytes(*doc, test::SmallCurve(kMaxPoints)), 2);
    EXPECT_EQ(doc->m_2DPoints[0], kMaxPoints);
    // The helper's Y values are 10 * (i + 1), so the last of 8192 points holds 81920.
    EXPECT_EQ(doc->m_2DY[0][kMaxPoints - 1], 10.0f * kMaxPoints);
    EXPECT_EQ(test::ReadRecordBytes(*doc, test::SmallCurve(kMaxPoints + 1)), 0);

    const std::vector<float> one = {1.0f};
    std::vector<float> wide(kMaxCols + 1, 2.0f);
    Bytes fits = test::Make3DRecord(test::MakeHeader(1), one, std::vector<float>(kMaxCols, 3.0f),
                                    std::vector<float>(kMaxCols, 4.0f));
    ASSERT_EQ(test::ReadRecordBytes(*doc, fits), 1);
    EXPECT_EQ(doc->m_3DCols, kMaxCols);
    EXPECT_EQ(doc->m_3DData[0][kMaxCols - 1], 4.0f);
    // With a single row there are as many cells as columns, so the same 2049 values serve as both
    // the axis and the data.
    EXPECT_EQ(test::ReadRecordBytes(*doc, test::Make3DRecord(test::MakeHeader(1), one, wide, wide)), 0);
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"数据点数=8193,超过最大值8192!打开失败！ ",
                                                       "三维数据行数=1,列数=2049,超过最大值8192×2048!打开失败！ "}));
}

TEST_F(RecordFormat, LargestSpectrumFitsExactly) {
    const int rows = kMaxRows, cols = kMaxCols;
    doc->m_b3D = 1;
    doc->m_3DRows = rows;
    doc->m_3DCols = cols;
    // Marking the last cell and the last row's axis value shows that the final elements of each
    // block are transferred.
    doc->m_3DData[rows - 1][cols - 1] = 42.0f;
    doc->m_3DYAxis[rows - 1] = 7.0f;
    hdr::SetU16(doc->m_3DHeader, hdr::kColumns, cols);
    hdr::SetU16(doc->m_3DHeader, hdr::kPoints, rows);
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(doc->RecordLength()));
    // This is 4 * (2048 + 8192 + 8192 * 2048) + 1520.
    EXPECT_EQ(buf.size(), 67151344u);
    // The third argument is the number of bytes already filled: 0 for storing, the full size for
    // the load below.
    CArchive out(buf.data(), buf.size(), 0, CArchive::Mode::Store);
    doc->Serialize(out);
    ASSERT_TRUE(out.Ok());
    // Clearing the cell ensures that the 42 found below was read back from the record.
    doc->m_3DData[rows - 1][cols - 1] = 0.0f;
    CArchive in(buf.data(), buf.size(), buf.size(), CArchive::Mode::Load);
    doc->Serialize(in);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(doc->m_3DData[rows - 1][cols - 1], 42.0f);
    EXPECT_EQ(doc->m_3DYAxis[rows - 1], 7.0f);
}

}  // namespace
}  // namespace orvex
