// The display ranges are kept where data change, not rescanned: after every
// document operation they are what a full scan gives, and an operation that
// changes nothing scans nothing.  New gives the matrices' pages back and the
// document reads as new.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "DocTestUtil.h"
#include "TempDir.h"

namespace orvex {
namespace {

// Every range the document keeps, for comparison with a full scan.
std::vector<int> AllRanges(const COrvexDoc& d) {
    std::vector<int> r;
    auto add = [&r](const int* p, std::size_t n) { r.insert(r.end(), p, p + n); };
    // The arrays are compared over their full capacity, so a stale entry in an unused slot, row or
    // column counts as a difference too.
    add(d.m_2DXMin, kMaxCurves);
    add(d.m_2DXMax, kMaxCurves);
    add(d.m_2DYMin, kMaxCurves);
    add(d.m_2DYMax, kMaxCurves);
    add(d.m_3DArrA, kMaxRows);
    add(d.m_3DArrB, kMaxRows);
    add(d.m_3DArrC, kMaxCols);
    add(d.m_3DArrD, kMaxCols);
    const int rest[] = {d.m_3DRangeXMin, d.m_3DRangeXMax, d.m_3DRangeYMin, d.m_3DRangeYMax, d.m_3DRangeZMin,
                        d.m_3DRangeZMax, d.m_2DViewXMin,  d.m_2DViewXMax,  d.m_2DViewYMin,  d.m_2DViewYMax};
    add(rest, std::size(rest));
    return r;
}

// The members are public because the steps are lambdas that reach them through a KeptRanges
// reference, which protected access would not allow from the derived test class.
class KeptRanges : public ::testing::Test {
public:
    // Goes through the real Open command by queueing the path as the dialog's answer, so storing
    // the current curve and updating the ranges happen as they do for a user.
    void Open(const std::string& name, const test::Bytes& bytes) {
        test::WriteAll(dir.File(name), bytes);
        ui.openAnswers.push_back({dir.File(name)});
        doc->OnFileOpen();
    }
    void OpenText(const std::string& name, const std::string& text) {
        test::WriteAll(dir.File(name), text);
        ui.openAnswers.push_back({dir.File(name)});
        doc->OnFileOpen();
    }
    // The ranges after the summary equal those of a full scan.
    void ExpectAsAFullScan(const char* after) {
        // The order matters: the summary first brings marked ranges up to date, then they are
        // copied, and only then does UpdateRanges overwrite them with a full scan. Copying later
        // would compare the scan with itself.
        doc->ShowDataSummary();
        const std::vector<int> kept = AllRanges(*doc);
        doc->UpdateRanges();
        EXPECT_EQ(kept, AllRanges(*doc)) << "after " << after;
    }

    test::CTempDir dir;
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
};

TEST_F(KeptRanges, EveryOperationLeavesTheRangesOfAFullScan) {
    // The steps run in this order on one document, each starting from the state the former left;
    // moving one changes what the later ones test.
    const struct {
        const char* name;
        std::function<void(KeptRanges&)> step;
    } steps[] = {
        {"nothing: a new document's ranges are kept from the start", [](KeptRanges&) {}},
        {"opening three curves",
         [](KeptRanges& t) {
             t.Open("a.orx", test::SmallCurve(5));
             t.Open("b.orx", test::SmallCurve(9));
             // Negative and fractional values show whether both ways of finding a range convert to
             // whole numbers alike.
             t.OpenText("c.prn", "Temperature\tCounts\n-3.5\t-7\n12\t4000.9\n");
         }},
        {"a changed point stored by switching curves",
         [](KeptRanges& t) {
             // m_y is the working copy, so the value reaches its slot only through StoreCurve.
             // That must come before LoadCurve, which replaces the working copy, and before the
             // current index changes.
             t.doc->m_y[1] = 123456.0f;
             t.doc->StoreCurve();
             t.doc->LoadCurve(0);
             t.doc->m_2DPrevCurve = 0;
         }},
        {"a nudged point stored by the next Open",
         [](KeptRanges& t) {
             // Nothing marks this change; the Open has to store the working copy and take the new
             // minimum into the slot's range.
             t.doc->m_y[0] = -5000.0f;
             t.Open("d.orx", test::SmallCurve(3));
         }},
        {"a command that commits fewer points",
         [](KeptRanges& t) {
             // Dropping points can narrow a range, so merely widening the kept limits would leave
             // them too large.
             t.doc->m_points = 2;
             t.doc->CommitCurve();
         }},
        {"opening a spectrum",
         [](KeptRanges& t) {
             t.Open("s.orx",
                    test::Make3DRecord(test::MakeHeader(2), {300, 310}, {400, 500, 600}, {1, -2, 3, 40, 5, 6}));
         }},
        {"opening a spectrum read in blocks of rows, NaN at the blocks' first rows",
         [](KeptRanges& t) {
             // 150 rows make two blocks of 64 and a rest of 22, with NaN in rows 0, 64 and 128.
             // Comparisons with NaN are false, so a scan that started from a block's first cell
             // would never leave it.
             for (const int cols : {7, kMaxCols}) {
                 const int rows = 150;
                 std::vector<float> y(rows), x(static_cast<std::size_t>(cols)), cells;
                 for (int r = 0; r < rows; ++r) y[static_cast<std::size_t>(r)] = 300.0f + static_cast<float>(r);
                 for (int c = 0; c < cols; ++c) x[static_cast<std::size_t>(c)] = 200.0f + static_cast<float>(c);
                 const float nan = std::numeric_limits<float>::quiet_NaN();
                 for (int r = 0; r < rows; ++r)
                     for (int c = 0; c < cols; ++c)
                         cells.push_back(
                             r % 64 == 0 && c % 3 == 0 ? nan : static_cast<float>((r * 31 + c * 17) % 997) - 400.0f);
                 t.Open("tall.orx", test::Make3DRecord(test::MakeHeader(rows), y, x, cells));
                 // Checked inside the loop because the next file replaces this spectrum; the check
                 // after the step sees only the last one.
                 t.ExpectAsAFullScan(cols == 7 ? "a tall narrow spectrum" : "a tall full-width spectrum");
             }
         }},
        {"a text spectrum",
         [](KeptRanges& t) { t.OpenText("s.prn", "Wavelength\tTemperature\tI\n1\t2\t-9\n5\t2\t99\n"); }},
        {"transposing it", [](KeptRanges& t) { t.doc->Transpose3D(); }},
        {"Undo of the spectrum",
         [](KeptRanges& t) {
             // Turns the spectrum back from the previous step's transposition. The snapshot must
             // precede the edit, so that Undo removes the 1000000 and the ranges have to shrink
             // again.
             t.doc->Transpose3D();
             t.doc->TakeUndoSnapshot(32822);
             t.doc->m_3DData[0][0] = 1e6f;
             t.doc->MarkSpectrumChanged();
             t.doc->OnEditUndo();
         }},
        {"New",
         [](KeptRanges& t) {
             t.ui.questionAnswers.push_back(MsgResult::No);
             t.doc->OnFileNew();
         }},
    };
    for (const auto& s : steps) {
        s.step(*this);
        ExpectAsAFullScan(s.name);
    }
    // It also proves that no Open above reported an error.
    EXPECT_EQ(ui.Messages().size(), 1u);  // New's question only
}

// A summary without a change scans nothing: a value planted into the kept
// ranges survives it, and a marked change brings the scan back.
TEST_F(KeptRanges, UnchangedDataAreNotScannedAgain) {
    Open("s.orx", test::Make3DRecord(test::MakeHeader(2), {300, 310}, {400, 500, 600}, {1, 2, 3, 4, 5, 6}));
    // Settles the ranges left stale by the Open, so that the next summary has no reason of its own
    // to scan.
    doc->ShowDataSummary();
    // Row 1 holds 4, 5 and 6, so a scan could not yield -77; it can survive only if none takes
    // place.
    doc->m_3DArrB[1] = -77;
    doc->ShowDataSummary();
    EXPECT_EQ(doc->m_3DArrB[1], -77);
    doc->MarkSpectrumChanged();
    doc->ShowDataSummary();
    EXPECT_EQ(doc->m_3DArrB[1], 6);
}

TEST_F(KeptRanges, NewGivesThePagesBackAndReadsAsNew) {
    doc->m_b3D = 1;
    doc->m_3DRows = kMaxRows;
    doc->m_3DCols = kMaxCols;
    // Fills every third row with bytes that make nonzero floats and leaves the rows between
    // untouched. The last row, 8191, is not a multiple of 3, so its last cell is set separately.
    for (int r = 0; r < kMaxRows; r += 3) std::memset(doc->m_3DData[r], 0x41, sizeof(float) * kMaxCols);
    doc->m_3DData[kMaxRows - 1][kMaxCols - 1] = 5.0f;
    doc->m_2DFiles = 2;
    // The last slot lies far beyond the two curves in use: New has to clear the whole store, not
    // just the counted curves.
    for (int i = 0; i < kMaxPoints; ++i) doc->m_2DY[1][i] = doc->m_2DX[kMaxCurves - 1][i] = 1.0f + i;
    // Makes the kept ranges nonzero, without which the check of m_2DYMax after New would prove
    // nothing.
    doc->UpdateRanges();
    doc->OnFileNew();
    // Five cells of each row are enough: 511 floats are 2044 bytes, so no 4096-byte page is
    // skipped. The step misses the last column, which is why the final cell is checked below.
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; c += 511) ASSERT_EQ(doc->m_3DData[r][c], 0.0f) << r << "," << c;
    EXPECT_EQ(doc->m_3DData[0][0], 0.0f);
    EXPECT_EQ(doc->m_3DData[kMaxRows - 1][kMaxCols - 1], 0.0f);
    for (int i = 0; i < kMaxPoints; ++i) {
        ASSERT_EQ(doc->m_2DY[1][i], 0.0f) << i;
        ASSERT_EQ(doc->m_2DX[kMaxCurves - 1][i], 0.0f) << i;
    }
    EXPECT_EQ(doc->m_2DYMax[1], 0);
    // The cleared storage takes new data as before.
    doc->m_3DData[7][7] = 3.0f;
    EXPECT_EQ(doc->m_3DData[7][7], 3.0f);
}

}  // namespace
}  // namespace orvex
