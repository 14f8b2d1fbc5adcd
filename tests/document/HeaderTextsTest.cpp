// Heating axis, file information, data summary and title.
#include <gtest/gtest.h>

#include "DocTestUtil.h"
#include "document/HeaderLayout.h"
#include "platform/TextEncoding.h"

namespace orvex {
namespace {

// Each test writes header words through the hdr offsets, or sets document fields by hand, then
// compares the whole text or axis the document builds from them. ui is declared before doc because
// the document is constructed with it, and members are destroyed in reverse order.
class HeaderTexts : public ::testing::Test {
protected:
    // Copies the GBK bytes without a terminator or a length check: the field must be long enough,
    // and whatever followed the text in the header stays there.
    void PutText(std::uint8_t* h, int off, const std::string& utf8) {
        const std::string gbk = Utf8ToGbk(utf8);
        std::copy(gbk.begin(), gbk.end(), h + off);
    }
    // The header of the examples: 800 V, three points, 0.5 per point, a
    // heating program with an initial temperature word of 255.
    void FillCurveHeader(std::uint8_t* h) {
        PutText(h, hdr::kUserName, "实验员");
        PutText(h, hdr::kSampleName, "LiF:Mg,Ti");
        PutText(h, hdr::kDescription, "β辐照 1 Gy");
        PutText(h, hdr::kInstrumentFile, "TL0001.ORX");
        hdr::SetU16(h, hdr::kHighVoltage, 800);
        hdr::SetU16(h, hdr::kPoints, 3);
        // Period, temperature and end words count tenths, so 5 prints as 0.5 and 6505 as 650.5.
        // The rate bytes do too: 20 prints as 2.
        hdr::SetU16(h, hdr::kPeriod, 5);
        hdr::SetU16(h, hdr::kInitialTemp, 255);
        h[hdr::kRate1] = 20;
        h[hdr::kRate2] = 50;
        h[hdr::kRate3] = 100;
        hdr::SetU16(h, hdr::kEnd1, 3500);
        hdr::SetU16(h, hdr::kEnd2, 6000);
        hdr::SetU16(h, hdr::kEnd3, 6505);
        hdr::SetU16(h, hdr::kTemp1, 255);
        hdr::SetU16(h, hdr::kTemp2, 5000);
        hdr::SetU16(h, hdr::kTemp3, 6000);
    }
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
};

// The program text of FillCurveHeader, common to curve and spectrum information. The word 255
// appears twice: as the initial temperature it is cut to 25, as the first segment's temperature it
// prints as 25.5.
const char kProgram[] =
    "\r\n 升温程序:\r\n 初始温度:25\r\n"
    "预热：  温度：25.5,升温速率：2，保持时间：350\r\n"
    "测量：  温度：500,升温速率：5，保持时间：600\r\n"
    "退火：  温度：600,升温速率：10，保持时间：650.5\r\n";

TEST_F(HeaderTexts, CurveFileInformation) {
    std::uint8_t* h = doc->m_2DHeader[2];
    FillCurveHeader(h);
    const std::string expected = std::string("用户名:实验员\r\n样品名称:LiF:Mg,Ti\r\n描述:β辐照 1 Gy\r\n补充描述:") +
                                 "\r\n 文件名:TL0001.ORX\r\n高压：800总数据点：3\r\n测量周期：0.5\r\n" + kProgram;
    EXPECT_EQ(doc->BuildFileInfo(2), expected);
    // The text is not only returned; the same call also hands it to the user interface.
    EXPECT_EQ(ui.fileInfo, expected);

    // With excitation information: an X-ray tube, then another source.
    h[hdr::kExcitePower] = 3;
    // Source 2 prints the tube's voltage and current and leaves out the power, although the power
    // is set as well.
    h[hdr::kExciteSource] = 2;
    h[hdr::kExciteMode] = 1;
    hdr::SetI32(h, hdr::kTubeVoltage, 40);
    hdr::SetI32(h, hdr::kTubeCurrent, 2);
    // The three segments' words lie two bytes apart, so + 2 addresses the middle one, the
    // measurement. The other two stay zero and still print their lines.
    hdr::SetU16(h, hdr::kSegPoints1 + 2, 100);
    hdr::SetU16(h, hdr::kExciteFirst1 + 2, 2);
    hdr::SetU16(h, hdr::kExciteLast1 + 2, 50);
    const std::string segments = "预热数据0: 激发0-0  \r\n测量数据100: 激发2-50  \r\n退火数据0: 激发0-0  \r\n";
    EXPECT_EQ(doc->BuildFileInfo(2), expected + "\r\n激发光源:2\r\n激发模式:1\r\nX射线:电压40，电流2\r\n" + segments);
    // The tube words remain in the header; the source alone decides that the power line now
    // replaces the tube line.
    h[hdr::kExciteSource] = 1;
    EXPECT_EQ(doc->BuildFileInfo(2), expected + "\r\n激发光源:1\r\n激发模式:1\r\n激发光源功率:3\r\n" + segments);
}

TEST_F(HeaderTexts, SpectrumFileInformation) {
    std::uint8_t* h = doc->m_3DHeader;
    FillCurveHeader(h);
    // A spectrum shows this name as its file name, not the TL0001.ORX that FillCurveHeader put
    // into the header.
    doc->m_strTitle3D = "/data/谱.orx";
    hdr::SetI32(h, hdr::kDetectorTemp, -20);
    // Four coefficients are printed; the two not set here show as 0.
    hdr::SetF32(h, hdr::kWaveCoeff, 200.5f);
    hdr::SetF32(h, hdr::kWaveCoeff + 4, 0.25f);
    hdr::SetU16(h, hdr::kColumns, 1024);
    hdr::SetF32(h, hdr::kIntegration, 0.1f);
    hdr::SetI32(h, hdr::kAveraging, 4);
    hdr::SetI32(h, hdr::kBackgroundTime, 10);
    h[hdr::kMeasureMode] = 2;
    const std::string expected = std::string("用户名:实验员\r\n 样品名称:LiF:Mg,Ti\r\n 描述:β辐照 1 Gy\r\n 补充描述:") +
                                 "\r\n 文件名:/data/谱.orx\r\n\r\n 探测器温度:-20\r\n 波长刻度系数:200.5,0.25,0，0" +
                                 "\r\n 波长像素:1024\r\n 积分时间:0.1\r\n 平均:4\r\n 本底测量时间:10\r\n 测量模式:2" +
                                 "总数据点：3\r\n" + kProgram;
    // Both -1 and 1024 lie outside the curve slots 0 to 1023, and either selects the spectrum's
    // header. m_b3D is not set here, so the index alone decides.
    EXPECT_EQ(doc->BuildFileInfo(-1), expected);
    EXPECT_EQ(doc->BuildFileInfo(1024), expected);
}

TEST_F(HeaderTexts, TextFieldsAreTerminatedAndCleanedInTheHeader) {
    std::uint8_t* h = doc->m_2DHeader[0];
    // Bytes of 205 print as spaces. The field has 30 bytes and its last becomes the terminator,
    // which leaves 29 characters.
    for (int i = 0; i < 30; ++i) h[i] = 205;
    for (int i = 30; i < 60; ++i) h[i] = 'a';  // no terminator of its own
    const std::string text = doc->BuildFileInfo(0);
    // The label takes 10 bytes in UTF-8, three characters of three bytes and a colon; the 29
    // spaces follow.
    EXPECT_EQ(text.substr(0, 10 + 29), "用户名:" + std::string(29, ' '));
    EXPECT_NE(text.find("样品名称:" + std::string(29, 'a') + "\r\n"), std::string::npos);
    // Building the text changes the header itself: the spaces and both terminators are written
    // back.
    for (int i = 0; i < 29; ++i) EXPECT_EQ(h[i], ' ');
    EXPECT_EQ(h[29], 0);
    EXPECT_EQ(h[59], 0);
    // A damaged double-byte character costs one replacement character.
    h[0] = 0xD3;
    // '1' cannot be the second byte of a GBK character, so only the lead byte is replaced and the
    // '1' survives. The 16 bytes compared are label 10, replacement 3, digit 1 and line end 2.
    h[1] = '1';
    h[2] = 0;
    EXPECT_EQ(doc->BuildFileInfo(0).substr(0, 16),
              "用户名:\xEF\xBF\xBD"
              "1\r\n");
}

TEST_F(HeaderTexts, HeatingAxisFollowsTheSegments) {
    std::uint8_t h[kHeaderSize] = {};
    // One unit of time per point at a rate of 1 gives one degree per point: from 300, point 50 is
    // at 350, and point 51 would be at 351 but for the limit.
    hdr::SetU16(h, hdr::kPeriod, 10);
    hdr::SetU16(h, hdr::kInitialTemp, 3000);
    h[hdr::kRate1] = 10;
    hdr::SetU16(h, hdr::kEnd1, 3505);  // segment 1 limited to 350.5
    h[hdr::kRate2] = 50;
    hdr::SetU16(h, hdr::kEnd2, 4000);
    // Segment 1 covers points 0 to 99 and segment 2 points 100 to 249. Point 100 starts at the
    // 350.5 reached before, and each later point adds 5 until the limit of 400.
    hdr::SetU16(h, hdr::kSegPoints1, 100);
    hdr::SetU16(h, hdr::kSegPoints1 + 2, 150);
    doc->m_heatTemp[250] = -1.0f;
    doc->ComputeHeatingAxis(h);
    EXPECT_FLOAT_EQ(doc->m_heatTemp[0], 300.0f);
    EXPECT_FLOAT_EQ(doc->m_heatTemp[50], 350.0f);
    EXPECT_FLOAT_EQ(doc->m_heatTemp[51], 350.5f);  // clipped at the segment end
    EXPECT_FLOAT_EQ(doc->m_heatTemp[100], 350.5f);
    EXPECT_FLOAT_EQ(doc->m_heatTemp[101], 355.5f);
    EXPECT_FLOAT_EQ(doc->m_heatTemp[249], 400.0f);
    EXPECT_EQ(doc->m_heatTemp[250], -1.0f);  // beyond the segments: kept

    // Segment counts summing past the axis never write beyond it.
    hdr::SetU16(h, hdr::kSegPoints1, 60000);
    // The sum of 180000 also exceeds 16 bits. Segment 1 alone fills the axis, and its first step
    // of 6553.5 degrees already hits the limit, hence 350.5 at the last point.
    hdr::SetU16(h, hdr::kSegPoints1 + 2, 60000);
    hdr::SetU16(h, hdr::kSegPoints1 + 4, 60000);
    hdr::SetU16(h, hdr::kPeriod, 65535);
    doc->m_2DBackground[0] = 8.0f;  // the field after the axis
    doc->ComputeHeatingAxis(h);
    EXPECT_FLOAT_EQ(doc->m_heatTemp[8191], 350.5f);
    EXPECT_EQ(doc->m_2DBackground[0], 8.0f);
}

TEST_F(HeaderTexts, CurveSummaryAndTitleCountDifferently) {
    // The comma expression selects slot s before the record is read, because reading fills the
    // slot m_2DPrevCurve names.
    for (int s = 0; s < 3; ++s)
        ASSERT_EQ((doc->m_2DPrevCurve = s, test::ReadRecordBytes(*doc, test::SmallCurve(5))), 2);
    doc->m_2DFiles = 3;
    doc->m_2DFileName[0] = "/d/a.orx";
    doc->m_2DPrevCurve = 0;
    doc->LoadCurve(0);
    doc->m_2DPrevPoint = 4;
    doc->UpdateTitle();
    // The title counts curves from 1, the summary below from 0. The region's area of 140 is the
    // sum of points 1 to 4, both included: 20 + 30 + 40 + 50.
    EXPECT_EQ(ui.title, "/d/a.orx(二维1/3)");
    doc->ShowDataSummary();
    EXPECT_EQ(ui.summary,
              "发光曲线第0条，总计3条，文件名：/d/a.orx     \r\n"
              "数据点：5，当前数据点：4。    感兴趣区第1-4点，面积140。 \r\n"
              "X：300-304，Y：10-50\r\n"
              "拟合方程选择：1,参数3个，峰2个，\r\n"
              "采用Y作为权重因子的变量，指数为0.5\r\n");
    doc->m_weightVar = 0;
    doc->m_fitpeaknum = 0;
    doc->ShowDataSummary();
    EXPECT_EQ(ui.summary.find("拟合"), std::string::npos);

    // One past the last slot, as after filling the store; UpdateTitle lowers the index itself.
    doc->m_2DPrevCurve = 1024;
    doc->UpdateTitle();
    EXPECT_EQ(doc->m_2DPrevCurve, 1023);
}

TEST_F(HeaderTexts, SpectrumSummaryAndTitle) {
    doc->m_b3D = 1;
    doc->m_strTitle3D = "/d/s.orx";
    doc->m_3DRows = 2;
    doc->m_3DCols = 2;
    doc->m_3DData[1][1] = 9.5f;
    doc->m_3DXAxis[1] = 700;
    doc->m_3DYAxis[1] = 450;
    doc->m_3DCurRow = 1;
    doc->m_3DCurCol = 1;
    doc->m_3DRegionEnd = 1;
    // The cells were written directly, so the ranges must be marked stale or the summary would
    // show the old ones. The 9.5 appears as 9, since ranges are whole numbers.
    doc->MarkSpectrumChanged();
    doc->ShowDataSummary();
    EXPECT_EQ(ui.summary,
              "文件名：/d/s.orx     \r\n"
              "X轴为波长（nm），Y轴为温度（K）\r\n"
              "X：0-700，Y：0-450 ,Z：0-9\r\n"
              "X数据点：2，选中范围0-1        Y数据点：2 \r\n"
              "本底光谱未载入。\r\n"
              "当前曲线1范围：0-9\r\n"
              "当前点1范围：0-9\r\n");
    doc->m_bXIsTemp = 1;
    doc->m_tempUnit = 1;
    doc->m_b3DBackground = 1;
    doc->ShowDataSummary();
    EXPECT_NE(ui.summary.find("X轴为温度（℃），Y轴为波长（nm）\r\n"), std::string::npos);
    EXPECT_NE(ui.summary.find("本底光谱已经载入。"), std::string::npos);
    doc->UpdateTitle();
    EXPECT_EQ(ui.title, "/d/s.orx（三维）");
}

}  // namespace
}  // namespace orvex
