// The New command and its Undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "DocTestUtil.h"
#include "document/HeaderLayout.h"

namespace orvex {
namespace {

class UndoNew : public ::testing::Test {
protected:
    // Reads a curve into the next free slot and makes it current, as Open does.
    void AddCurve(int n, float scale) {
        test::FitBlockValues fit;
        fit.peaks = 0;
        std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = scale * static_cast<float>(i);
        doc->m_2DPrevCurve = doc->m_2DFiles;
        ASSERT_EQ(test::ReadRecordBytes(*doc, test::Make2DRecord(test::MakeHeader(n), x, y, fit)), 2);
        doc->m_2DFiles += 1;
        doc->LoadCurve(doc->m_2DPrevCurve);
    }
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
};

TEST_F(UndoNew, UndoOfTheLargestSpectrumKeepsIt) {
    doc->m_b3D = 1;
    doc->m_3DRows = kMaxRows;
    doc->m_3DCols = kMaxCols;
    hdr::SetU16(doc->m_3DHeader, hdr::kColumns, kMaxCols);
    hdr::SetU16(doc->m_3DHeader, hdr::kPoints, kMaxRows);
    doc->m_3DData[kMaxRows - 1][kMaxCols - 1] = 5.0f;
    ASSERT_TRUE(doc->TakeUndoSnapshot(32838));
    doc->m_3DData[kMaxRows - 1][kMaxCols - 1] = 0.0f;
    doc->m_3DRows = 3;
    doc->OnEditUndo();
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(doc->m_3DRows, kMaxRows);
    EXPECT_EQ(doc->m_3DData[kMaxRows - 1][kMaxCols - 1], 5.0f);
    EXPECT_LE(doc->UndoHistory().HeldBytes(), kDefaultUndoBudget);
}

TEST_F(UndoNew, NewClearsTheDataAndUndoBringsTheCurrentCurveBack) {
    AddCurve(5, 3.0f);
    AddCurve(5, 4.0f);
    doc->m_2DFileName[1] = "/d/b.orx";
    doc->m_2DFileName[150] = "/d/keep.orx";
    doc->m_bChanged = 0;
    doc->OnFileNew();
    EXPECT_TRUE(ui.Messages().empty());  // nothing unsaved: no question
    EXPECT_EQ(doc->m_2DY[0][4], 0.0f);
    EXPECT_EQ(doc->m_2DY[1][4], 0.0f);
    EXPECT_EQ(doc->m_2DPrevCurve, 0);
    EXPECT_EQ(doc->m_2DFiles, 2);      // kept
    EXPECT_EQ(doc->m_2DPoints[1], 5);  // kept
    EXPECT_EQ(doc->m_y[4], 0.0f);      // the working copy is the cleared curve 0
    EXPECT_EQ(doc->m_points, 5);
    EXPECT_EQ(doc->m_2DFileName[1], "无标题.orx");
    EXPECT_EQ(doc->m_2DFileName[150], "/d/keep.orx");
    EXPECT_EQ(doc->m_3DRows, 1);
    EXPECT_EQ(ui.title, "/d/b.orx(二维2/2)");  // the title still saw the old names
    EXPECT_EQ(doc->m_bChanged, 0);
    EXPECT_EQ(doc->m_alamda, 0.0);

    // Undo gives back every curve, its name and the current curve.
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_2DY[0][4], 12.0f);
    EXPECT_EQ(doc->m_2DY[1][4], 16.0f);
    EXPECT_EQ(doc->m_2DFileName[1], "/d/b.orx");
    EXPECT_EQ(doc->m_2DFileName[2], "无标题");
    EXPECT_EQ(doc->m_2DPrevCurve, 1);
    EXPECT_EQ(doc->m_y[4], 16.0f);
    EXPECT_EQ(doc->m_3DRows, 250);
    EXPECT_EQ(doc->m_bChanged, 1);  // the data are no longer those saved
    // Redo clears them again.
    doc->OnEditRedo();
    EXPECT_EQ(doc->m_2DY[1][4], 0.0f);
    EXPECT_EQ(doc->m_2DFileName[1], "无标题.orx");
    EXPECT_EQ(doc->m_2DPrevCurve, 0);
}

TEST_F(UndoNew, NewBeyondTheBudgetKeepsTheCurrentDataAndSaysSo) {
    AddCurve(5, 3.0f);
    AddCurve(5, 4.0f);
    // The new document's spectrum holds counts: about 1 MB.
    for (int r = 0; r < doc->m_3DRows; ++r) std::fill(doc->m_3DData[r], doc->m_3DData[r] + doc->m_3DCols, 1.0f);
    doc->m_bChanged = 0;
    // Room for the current curve, not for the whole store and spectrum.
    doc->SetUndoBudget(600 << 10);
    doc->OnFileNew();
    EXPECT_NE(doc->m_strInfo.find("新建的撤消只能恢复当前数据"), std::string::npos);
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_2DPrevCurve, 1);  // the curve in its own slot
    EXPECT_EQ(doc->m_2DY[1][4], 16.0f);
    EXPECT_EQ(doc->m_2DY[0][4], 0.0f);  // the others stay cleared
    EXPECT_LE(doc->UndoHistory().HeldBytes(), std::size_t{600} << 10);
}

// A snapshot holds each array up to its last value that is not zero: the
// new document's spectrum of zeros takes a few bytes, and values past the
// counts in use (left by earlier, larger data) come back exactly.
TEST_F(UndoNew, ZerosTakeNoRoomAndValuesPastTheDataInUseComeBack) {
    AddCurve(5, 3.0f);
    doc->m_3DYAxis[kMaxRows - 1] = 3.0f;
    doc->m_3DData[200][999] = 7.0f;
    doc->m_weight[kMaxPoints - 1] = 0.5;
    doc->m_bChanged = 0;
    doc->OnFileNew();
    EXPECT_LT(doc->UndoHistory().HeldBytes(), std::size_t{512} << 10);  // the 250 x 1000 spectrum alone is 1 MB
    EXPECT_EQ(doc->m_3DYAxis[kMaxRows - 1], 0.0f);
    doc->m_weight[kMaxPoints - 1] = 0.0;
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_3DYAxis[kMaxRows - 1], 3.0f);
    EXPECT_EQ(doc->m_3DData[200][999], 7.0f);
    EXPECT_EQ(doc->m_3DData[200][998], 0.0f);
    EXPECT_EQ(doc->m_weight[kMaxPoints - 1], 0.5);
}

// The last value that is not zero is found wherever it stands: at either
// end, beside the edges of the pieces the zero tail is compared in, and in
// an array whose length is no power of two (the fit matrix, 5,000 words),
// and in the sigmas, whose values past the points are 1.0.
// A value before it comes back too, and the words after it are zero again.
TEST_F(UndoNew, ValuesBackWhereverTheLastOneStands) {
    auto* matrix = reinterpret_cast<std::uint32_t*>(&doc->m_alpha[0][0]);
    constexpr int kMatrixWords = static_cast<int>(sizeof doc->m_alpha / 4);
    static_assert(kMatrixWords == 5000, "the positions below are chosen for 5,000 words");
    for (int last : {0, 1, 16, 17, 1159, 1160, 3207, 3208, 4743, 4744, 4998, 4999}) {
        SCOPED_TRACE(last);
        doc->m_bChanged = 0;
        matrix[last] = 0x3f800001u;
        if (last >= 5) matrix[last - 5] = 1u;  // a denormal: any bit counts
        doc->OnFileNew();
        std::fill(matrix, matrix + kMatrixWords, 7u);  // whatever the work after New left there
        doc->OnEditUndo();
        EXPECT_EQ(matrix[last], 0x3f800001u);
        if (last >= 5) {
            EXPECT_EQ(matrix[last - 5], 1u);
        }
        EXPECT_TRUE(std::all_of(matrix + last + 1, matrix + kMatrixWords, [](std::uint32_t w) { return w == 0; }));
        std::fill(matrix, matrix + kMatrixWords, 0u);
    }
    // The working curve's points and its background (8,192 words each) from
    // the first to the last.
    for (float* values : {doc->m_y, doc->m_2DBackground})
        for (int last : {0, 255, 256, 4095, 4096, 8191}) {
            SCOPED_TRACE(last);
            doc->m_bChanged = 0;
            values[last] = 2.5f;
            doc->OnFileNew();
            std::fill(values, values + kMaxPoints, 1.0f);
            doc->OnEditUndo();
            EXPECT_EQ(values[last], 2.5f);
            EXPECT_TRUE(std::all_of(values + last + 1, values + kMaxPoints, [](float v) { return v == 0.0f; }));
            values[last] = 0.0f;
        }
    // The fit's sigmas are 1.0 past the points: held up to the last other one.
    for (int last : {0, 255, 256, 8191}) {
        SCOPED_TRACE(last);
        doc->m_bChanged = 0;
        doc->m_weight[last] = 0.25;
        doc->OnFileNew();
        std::fill(std::begin(doc->m_weight), std::end(doc->m_weight), 7.0);
        doc->OnEditUndo();
        EXPECT_EQ(doc->m_weight[last], 0.25);
        EXPECT_TRUE(std::all_of(doc->m_weight + last + 1, std::end(doc->m_weight), [](double v) { return v == 1.0; }));
        EXPECT_TRUE(std::all_of(std::begin(doc->m_weight), doc->m_weight + last, [](double v) { return v == 1.0; }));
        doc->m_weight[last] = 1.0;
    }
}

TEST_F(UndoNew, NewWithUnsavedDataAsksAndCancelKeepsEverything) {
    AddCurve(5, 3.0f);
    doc->m_bChanged = 1;
    ui.questionAnswers = {MsgResult::Cancel};
    doc->OnFileNew();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0], "本次操作可能导致数据丢失！\n要保存数据吗？");
    EXPECT_EQ(ui.calls[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(doc->m_alamda, -1.0);
    EXPECT_EQ(doc->m_2DY[0][4], 12.0f);
    EXPECT_FALSE(doc->UndoHistory().CanUndo());

    // No: clears without saving.
    ui.questionAnswers = {MsgResult::No};
    doc->OnFileNew();
    EXPECT_EQ(doc->m_2DY[0][4], 0.0f);
}

TEST_F(UndoNew, NewAnsweredYesSavesFirst) {
    AddCurve(5, 3.0f);
    doc->m_bChanged = 1;
    ui.questionAnswers = {MsgResult::Yes};
    ui.saveAnswers = {std::nullopt};  // the save dialog is cancelled; New goes on
    doc->OnFileNew();
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls[1].kind, "save");
    EXPECT_EQ(doc->m_2DY[0][4], 0.0f);
}

}  // namespace
}  // namespace orvex
