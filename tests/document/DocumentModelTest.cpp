// Initial state, moving curves between store and working copy, ranges and
// fitted curves.
#include <limits>
#include <cmath>
#include <cstring>
#include <climits>
#include <gtest/gtest.h>

#include "DocTestUtil.h"
#include "document/HeaderLayout.h"
#include "platform/Format.h"

namespace orvex {
namespace {

class DocumentModel : public ::testing::Test {
protected:
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
};

TEST_F(DocumentModel, NewDocumentHasTheInitialValues) {
    EXPECT_EQ(doc->m_2DFiles, 0);
    EXPECT_EQ(doc->m_points, 250);
    EXPECT_EQ(doc->m_3DCols, 1000);
    EXPECT_EQ(doc->m_3DRows, 250);
    EXPECT_FLOAT_EQ(doc->m_heatRate, 5.0f);
    EXPECT_EQ(doc->m_bXAsChannel, 1);
    EXPECT_EQ(doc->m_bkColor, 0x730000u);
    EXPECT_EQ(doc->m_penAxis.width, 2);
    EXPECT_EQ(doc->m_strTitle3D, "无标题");
    for (int i : {0, 99, 100, 1023}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->m_2DFileName[i], i < 100 ? "无标题" : "");
        EXPECT_EQ(doc->m_2DPoints[i], 250);
        EXPECT_EQ(doc->m_2DStartPoints[i], 0);
        EXPECT_EQ(doc->m_2DEndPoints[i], 249);
        EXPECT_EQ(hdr::U16(doc->m_2DHeader[i], hdr::kPoints), 250);
    }
    EXPECT_EQ(hdr::U16(doc->m_3DHeader, hdr::kColumns), 1000);
    EXPECT_EQ(hdr::U16(doc->m_3DHeader, hdr::kPoints), 250);
    // Fit defaults: general-order model, four parameters, no peaks.
    EXPECT_EQ(doc->m_fitFunc, 0);
    EXPECT_EQ(doc->m_fitparanum, 4);
    EXPECT_EQ(doc->m_fitpeaknum, 0);
    EXPECT_EQ(doc->m_weightVar, 1);
    EXPECT_EQ(doc->m_a[93], 1.5);
    EXPECT_EQ(doc->m_a[94], 0.0);
    EXPECT_EQ(doc->m_step[92], 1.2);
    EXPECT_EQ(doc->m_paraMax[2], 1e8);
    EXPECT_EQ(doc->m_paraMin[9], 1.0);
    EXPECT_EQ(doc->m_ia[99], 1);
    EXPECT_EQ(doc->m_weight[8191], 1.0);
}

TEST_F(DocumentModel, LoadCurveOutsideTheStoreChangesNothing) {
    doc->m_points = 17;
    doc->m_x[0] = 5;
    for (int index : {-1, 1024}) {
        doc->LoadCurve(index);
        EXPECT_EQ(doc->m_points, 17);
        EXPECT_EQ(doc->m_x[0], 5);
    }
}

TEST_F(DocumentModel, LoadCurveTakesTheHeatingRateFromTheHeader) {
    doc->m_2DHeader[3][hdr::kRate2] = 25;
    doc->m_2DPoints[3] = 2;
    doc->m_2DX[3][8191] = 9.0f;  // the whole row is copied, not only the points
    doc->m_2DFitPara[3][1][2] = 7.5f;
    doc->m_2DPrevPoint = 1;
    doc->LoadCurve(3);
    EXPECT_FLOAT_EQ(doc->m_heatRate, 2.5f);
    EXPECT_EQ(doc->m_points, 2);
    EXPECT_EQ(doc->m_x[8191], 9.0f);
    EXPECT_EQ(doc->m_a[12], 7.5);
    EXPECT_EQ(doc->m_2DPrevPoint, 0);
    EXPECT_EQ(doc->m_2DPrevCurve, 0);  // the caller sets the index
}

TEST_F(DocumentModel, StoreThenLoadKeepsTheWorkingCopy) {
    doc->m_2DPrevCurve = 5;
    doc->m_points = 3;
    doc->m_y[2] = 12.5f;
    doc->m_2DEndPoint = 2;
    doc->m_a[11] = 0.1;
    doc->m_peakHeight[4] = 99.0;
    doc->m_fitpeaknum = 2;
    doc->StoreCurve();
    EXPECT_EQ(doc->m_2DFitPara[5][1][1], 0.1f);
    doc->m_y[2] = 0;
    doc->LoadCurve(5);
    EXPECT_EQ(doc->m_y[2], 12.5f);
    EXPECT_EQ(doc->m_2DEndPoint, 2);
    EXPECT_EQ(doc->m_a[11], static_cast<double>(0.1f));
    EXPECT_EQ(doc->m_peakHeight[4], 99.0);
    EXPECT_EQ(doc->m_fitpeaknum, 2);
}

TEST_F(DocumentModel, StoreCurveWithAnIndexOutsideTheStoreResetsIt) {
    doc->m_2DPrevCurve = 1024;
    doc->m_y[0] = 3.0f;
    doc->StoreCurve();
    EXPECT_EQ(doc->m_2DPrevCurve, 0);
    EXPECT_EQ(doc->m_2DY[0][0], 0.0f);
    EXPECT_EQ(ui.redraws, 1);
}

TEST_F(DocumentModel, CommitCurveWritesOnlyThePointsInUse) {
    doc->m_2DFiles = 1;
    for (int i = 0; i < 500; ++i) doc->m_2DY[0][i] = doc->m_y[i] = static_cast<float>(i);
    doc->m_points = 300;
    doc->m_y[0] = -4.0f;
    doc->m_y[400] = -5.0f;
    doc->m_a[0] = 2.0;
    doc->CommitCurve();
    EXPECT_EQ(hdr::U16(doc->m_2DHeader[0], hdr::kPoints), 300);
    EXPECT_EQ(doc->m_2DPoints[0], 300);
    EXPECT_EQ(doc->m_2DY[0][0], -4.0f);
    EXPECT_EQ(doc->m_2DY[0][400], 400.0f);       // beyond the points: kept
    EXPECT_EQ(doc->m_2DFitPara[0][0][0], 0.0f);  // parameters are not committed
    EXPECT_EQ(doc->m_2DViewYMin, -4);

    doc->m_b3D = 1;
    doc->m_points = 10;
    doc->CommitCurve();
    EXPECT_EQ(ui.errorSounds, 1);
    EXPECT_EQ(doc->m_2DPoints[0], 300);
}

// The message log keeps its newest part once it has grown past 1 MiB: cut
// at a line's start, the first line saying so, the newest line kept whole;
// a log under the limit is left as it is.
TEST_F(DocumentModel, TheMessageLogKeepsItsNewestPart) {
    doc->m_strInfo.clear();
    int n = 0;
    while (doc->m_strInfo.size() <= COrvexDoc::kMessageLogLimit - 40)
        doc->m_strInfo += Format("R=%d 拟合报告一行\r\n", n++);
    const std::string under = doc->m_strInfo;
    doc->RefreshInfoPane(0);
    EXPECT_EQ(doc->m_strInfo, under);
    for (int i = 0; i < 10; ++i) doc->m_strInfo += Format("R=%d 拟合报告一行\r\n", n++);
    const std::string last = Format("R=%d 拟合报告一行\r\n", n - 1);
    doc->RefreshInfoPane(0);
    EXPECT_LE(doc->m_strInfo.size(), COrvexDoc::kMessageLogKeep + std::strlen(COrvexDoc::kMessageLogCut));
    EXPECT_EQ(doc->m_strInfo.rfind(COrvexDoc::kMessageLogCut, 0), 0u);
    const std::size_t after = std::strlen(COrvexDoc::kMessageLogCut);
    EXPECT_EQ(doc->m_strInfo.compare(after, 2, "R="), 0);  // a whole line follows
    EXPECT_EQ(doc->m_strInfo.compare(doc->m_strInfo.size() - last.size(), last.size(), last), 0);
    // One long line without breaks is cut between characters.
    doc->m_strInfo.clear();
    while (doc->m_strInfo.size() <= COrvexDoc::kMessageLogLimit) doc->m_strInfo += "拟合";
    doc->RefreshInfoPane(0);
    const std::string rest = doc->m_strInfo.substr(after);
    EXPECT_EQ(rest.size() % 3, 0u);
    EXPECT_EQ(rest.compare(0, 3, "拟"), 0);
}

TEST_F(DocumentModel, RangesAreTruncatedTowardZero) {
    doc->m_2DFiles = 2;
    doc->m_2DPoints[1] = 2;
    doc->m_2DX[1][0] = -1.5f;
    doc->m_2DX[1][1] = 2.7f;
    doc->m_2DY[1][0] = 1e12f;  // saturated, not undefined
    doc->m_2DY[1][1] = 0.5f;
    doc->m_2DPrevCurve = 1;
    doc->m_3DRows = 2;
    doc->m_3DCols = 3;
    const float cells[2][3] = {{1.9f, -7.2f, 3}, {4, 5.5f, -0.5f}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) doc->m_3DData[r][c] = cells[r][c];
    doc->m_3DXAxis[0] = 400.9f;
    doc->m_3DXAxis[2] = 300.2f;
    doc->UpdateRanges();
    EXPECT_EQ(doc->m_2DXMin[1], -1);
    EXPECT_EQ(doc->m_2DXMax[1], 2);
    EXPECT_EQ(doc->m_2DYMax[1], 2147483647);
    EXPECT_EQ(doc->m_2DViewXMin, -1);
    EXPECT_EQ(doc->m_2DViewYMin, 0);
    EXPECT_EQ(doc->m_3DArrA[0], -7);
    EXPECT_EQ(doc->m_3DArrB[1], 5);
    EXPECT_EQ(doc->m_3DArrC[1], -7);
    EXPECT_EQ(doc->m_3DArrD[0], 4);
    EXPECT_EQ(doc->m_3DArrC[2], 0);  // -0.5 truncates to 0
    EXPECT_EQ(doc->m_3DRangeZMin, -7);
    EXPECT_EQ(doc->m_3DRangeZMax, 5);
    EXPECT_EQ(doc->m_3DRangeXMin, 0);
    EXPECT_EQ(doc->m_3DRangeXMax, 400);
}

// Row and column ranges run in vector lanes; they are those of one scan
// wherever in a row the extremes lie (every column of a row of 100: the
// lanes' blocks and the tail), with a NaN passed over past a row's start and
// kept at it.
TEST_F(DocumentModel, RowAndColumnRangesOfAWideSpectrumAreThoseOfOneScan) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int rows = 203, cols = 100;
    doc->m_3DRows = rows;
    doc->m_3DCols = cols;
    for (int r = 0; r < rows; ++r) {
        float* row = doc->m_3DData[r];
        for (int c = 0; c < cols; ++c) row[c] = 50.0f + static_cast<float>((r + c) % 7);
        row[r % cols] = -1.0f - static_cast<float>(r);
        row[(r * 7 + 3) % cols] = 1000.0f + static_cast<float>(r);
        row[(r * 11 + 5) % cols] = r % 3 == 0 ? nan : row[(r * 11 + 5) % cols];
    }
    doc->m_3DData[rows - 1][0] = nan;  // its row's range is 0 .. 0
    doc->UpdateRanges();
    auto trunc = [](float v) { return std::isnan(v) ? 0 : static_cast<int>(v); };
    std::vector<float> lo(doc->m_3DData[0], doc->m_3DData[0] + cols), hi = lo;
    for (int r = 0; r < rows; ++r) {
        const float* row = doc->m_3DData[r];
        float rowLo = row[0], rowHi = row[0];
        for (int c = 0; c < cols; ++c) {
            rowLo = row[c] < rowLo ? row[c] : rowLo;
            rowHi = row[c] > rowHi ? row[c] : rowHi;
            lo[static_cast<std::size_t>(c)] =
                row[c] < lo[static_cast<std::size_t>(c)] ? row[c] : lo[static_cast<std::size_t>(c)];
            hi[static_cast<std::size_t>(c)] =
                row[c] > hi[static_cast<std::size_t>(c)] ? row[c] : hi[static_cast<std::size_t>(c)];
        }
        EXPECT_EQ(doc->m_3DArrA[r], trunc(rowLo)) << r;
        EXPECT_EQ(doc->m_3DArrB[r], trunc(rowHi)) << r;
    }
    for (int c = 0; c < cols; ++c) {
        EXPECT_EQ(doc->m_3DArrC[c], trunc(lo[static_cast<std::size_t>(c)])) << c;
        EXPECT_EQ(doc->m_3DArrD[c], trunc(hi[static_cast<std::size_t>(c)])) << c;
    }
    EXPECT_EQ(doc->m_3DArrA[rows - 1], 0);
    EXPECT_EQ(doc->m_3DArrA[150], -151);
}

// A tall spectrum is scanned in blocks of rows on several cores; the column
// ranges are those of one scan from row 0 that takes a strictly smaller
// (larger) value, NaN included wherever it lies: at row 0 it stays, later
// it is passed over, at a block's first row too.
TEST_F(DocumentModel, ColumnRangesOfATallSpectrumAreThoseOfOneScan) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const int rows = kMaxRows, cols = 6;
    doc->m_3DRows = rows;
    doc->m_3DCols = cols;
    for (int r = 0; r < rows; ++r) {
        float* row = doc->m_3DData[r];
        row[0] = static_cast<float>((r * 37) % 1001) - 500.0f;
        row[1] = r > 0 && r % 2 == 0 ? nan : static_cast<float>(r);  // NaN on every block's first row
        row[2] = r == 0 ? nan : -static_cast<float>(r);              // NaN at row 0: the column's range is 0
        row[3] = r == 0 ? 9.0f : (r < rows / 2 ? nan : 7.0f);        // NaN over whole blocks
        row[4] = r == rows - 1 ? -inf : (r == 1 ? inf : 1.0f);
        row[5] = -0.0f;
    }
    doc->UpdateRanges();
    for (int c = 0; c < cols; ++c) {
        float lo = doc->m_3DData[0][c], hi = lo;
        for (int r = 1; r < rows; ++r) {
            const float v = doc->m_3DData[r][c];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        auto trunc = [](float v) {
            if (std::isnan(v)) return 0;
            if (v >= 2147483647.0f) return INT_MAX;
            if (v <= -2147483648.0f) return INT_MIN;
            return static_cast<int>(v);
        };
        EXPECT_EQ(doc->m_3DArrC[c], trunc(lo)) << c;
        EXPECT_EQ(doc->m_3DArrD[c], trunc(hi)) << c;
    }
    EXPECT_EQ(doc->m_3DArrD[1], rows - 1);
    EXPECT_EQ(doc->m_3DArrC[3], 7);
    EXPECT_EQ(doc->m_3DArrD[3], 9);
    EXPECT_EQ(doc->m_3DArrC[2], 0);
    EXPECT_EQ(doc->m_3DArrC[4], INT_MIN);
    EXPECT_EQ(doc->m_3DArrD[4], INT_MAX);
    EXPECT_EQ(doc->m_3DRangeZMin, INT_MIN);
}

TEST_F(DocumentModel, FittedCurvesAreThePeaksAndTheirFloatSum) {
    doc->m_fitFunc = 3;  // Gaussian: offset, height, centre, width
    doc->m_fitpeaknum = 2;
    doc->m_points = 3;
    doc->m_x[0] = 0;
    doc->m_x[1] = 10;
    doc->m_x[2] = 20;
    const double p0[4] = {1, 100, 10, 5}, p1[4] = {0, 50, 20, 10};
    for (int k = 0; k < 4; ++k) {
        doc->m_a[k] = p0[k];
        doc->m_a[10 + k] = p1[k];
    }
    doc->m_fitPeakY[5][1] = 3.0f;  // a former peak's curve is cleared
    doc->RefreshFitCurves();
    EXPECT_FLOAT_EQ(doc->m_fitPeakY[0][1], 101.0f);
    EXPECT_FLOAT_EQ(doc->m_fitPeakY[1][2], 50.0f);
    EXPECT_EQ(doc->m_fitY[1], doc->m_fitPeakY[0][1] + doc->m_fitPeakY[1][1]);
    EXPECT_EQ(doc->m_fitPeakY[5][1], 0.0f);

    // The kinetics models, refreshed peak by peak, give exactly the values of
    // EvaluatePeak.
    for (int model : {0, 1}) {
        doc->m_fitFunc = model;
        doc->m_points = 50;
        for (int i = 0; i < 50; ++i) doc->m_x[i] = 350.0f + 5.0f * i;
        for (int p = 0; p < 2; ++p) {
            doc->m_a[ParamIndex(p, 0)] = 1.0 + 0.2 * p;
            doc->m_a[ParamIndex(p, 1)] = 11.0 + p;
            doc->m_a[ParamIndex(p, 2)] = 5e4;
            doc->m_a[ParamIndex(p, 3)] = 1.4;
        }
        doc->RefreshFitCurves();
        for (int p = 0; p < 2; ++p)
            for (int i = 0; i < 50; ++i)
                ASSERT_EQ(doc->m_fitPeakY[p][i], static_cast<float>(doc->EvaluatePeak(doc->m_x[i], p))) << model;
    }
}

}  // namespace
}  // namespace orvex
