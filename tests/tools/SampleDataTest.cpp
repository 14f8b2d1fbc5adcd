// The sample files are valid records the program reads back without a
// message, and the fitted sample's fit block describes its data.
#include <gtest/gtest.h>

#include <cstdio>

#include "FakeUi.h"
#include "SampleData.h"
#include "TempDir.h"
#include "document/COrvexDoc.h"

namespace orvex {
namespace {

int ReadFile(COrvexDoc& doc, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return -1;
    CArchive ar(f, CArchive::Mode::Load);
    ar.ReadInt();
    ar.ReadInt();
    ar.ReadInt();
    int r = doc.ReadRecord(ar);
    std::fclose(f);
    return r;
}

TEST(SampleData, FilesReadBackAsCurvesAndASpectrum) {
    test::CTempDir dir;
    test::CFakeUi ui;
    const auto paths = WriteSampleFiles(dir.Path(), ui);
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_TRUE(ui.Messages().empty());

    auto doc = std::make_unique<COrvexDoc>(ui);
    for (int i = 0; i < 3; ++i) {
        doc->m_2DPrevCurve = i;
        ASSERT_EQ(ReadFile(*doc, paths[static_cast<std::size_t>(i)]), 2) << paths[static_cast<std::size_t>(i)];
        EXPECT_EQ(doc->m_2DPoints[i], 200);
        // The heating program runs from 300 K through the measurement to the anneal.
        EXPECT_FLOAT_EQ(doc->m_2DX[i][0], 300.0f);
        EXPECT_FLOAT_EQ(doc->m_2DX[i][20], 320.0f);
        EXPECT_FLOAT_EQ(doc->m_2DX[i][199], 695.0f);
    }
    EXPECT_FLOAT_EQ(doc->m_heatRate, 4.0f);
    EXPECT_EQ(ReadFile(*doc, paths[3]), 1);
    EXPECT_EQ(doc->m_3DRows, 60);
    EXPECT_EQ(doc->m_3DCols, 200);
    EXPECT_TRUE(ui.Messages().empty());

    // The fitted sample: two first-order peaks whose sum follows the counts.
    doc->m_2DPrevCurve = 0;
    doc->LoadCurve(0);
    EXPECT_EQ(doc->m_fitFunc, 1);
    EXPECT_EQ(doc->m_fitpeaknum, 2);
    EXPECT_EQ(doc->m_fitparanum, 3);
    EXPECT_GT(doc->m_fitR, 0.99);
    EXPECT_NEAR(doc->m_peakPos[0], 434, 2);
    EXPECT_NEAR(doc->m_peakPos[1], 518, 2);
    double residual = 0, total = 0;
    for (int i = 0; i < doc->m_points; ++i) {
        residual += std::abs(doc->m_y[i] - doc->m_fitY[i]);
        total += doc->m_y[i];
    }
    EXPECT_LT(residual / total, 0.05);
    // The other curves carry no fit.
    doc->LoadCurve(1);
    EXPECT_EQ(doc->m_fitpeaknum, 0);
}

}  // namespace
}  // namespace orvex
