// Every state the program can reach survives save -> open and
// snapshot -> Undo: the record written for it always reads back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "DocTestUtil.h"
#include "TempDir.h"
#include "document/HeaderLayout.h"

namespace orvex {
namespace {

// The current data as a user sees them: counts, values, region, fit block.
struct CurrentData {
    // The region is a pair of indices with both ends included: the whole of a six-point curve is
    // 0..5, and a curve without points has 0..-1.
    int b3D, points, start, end, peaks, paras, func, weightVar;
    float weightExp;
    std::vector<float> x, y, a;
    // Filled for a spectrum only; for a curve they stay zero and empty, just as the curve fields
    // do for a spectrum.
    int rows, cols;
    std::vector<float> xAxis, yAxis, cells;

    // Floats are compared exactly, without a tolerance, so a value that is rounded on its way
    // through the file or the snapshot fails the test.
    bool operator==(const CurrentData& o) const {
        return b3D == o.b3D && points == o.points && start == o.start && end == o.end && peaks == o.peaks &&
               paras == o.paras && func == o.func && weightVar == o.weightVar && weightExp == o.weightExp && x == o.x &&
               y == o.y && a == o.a && rows == o.rows && cols == o.cols && xAxis == o.xAxis && yAxis == o.yAxis &&
               cells == o.cells;
    }
};

// gtest prints this when a comparison fails. It shows counts and the region but no values, so two
// states that differ only in a value print alike.
std::ostream& operator<<(std::ostream& os, const CurrentData& d) {
    return os << "{3D " << d.b3D << ", points " << d.points << ", region " << d.start << ".." << d.end << ", peaks "
              << d.peaks << ", rows " << d.rows << ", cols " << d.cols << "}";
}

CurrentData Capture(const COrvexDoc& d) {
    // The braces zero every count, so the fields of the kind not in use compare equal between two
    // captures.
    CurrentData c{};
    c.b3D = d.m_b3D != 0;
    if (c.b3D == 0) {
        c.points = d.m_points;
        c.start = d.m_2DStartPoint;
        c.end = d.m_2DEndPoint;
        c.peaks = d.m_fitpeaknum;
        c.paras = d.m_fitparanum;
        c.func = d.m_fitFunc;
        c.weightVar = d.m_weightVar;
        c.weightExp = d.m_weightExp;
        c.x.assign(d.m_x, d.m_x + d.m_points);
        c.y.assign(d.m_y, d.m_y + d.m_points);
        // The whole parameter array is taken, not just the peaks in use. The document holds
        // doubles but the record holds floats, so both sides are narrowed before they are
        // compared.
        for (double v : d.m_a) c.a.push_back(static_cast<float>(v));
        return c;
    }
    c.rows = d.m_3DRows;
    c.cols = d.m_3DCols;
    c.xAxis.assign(d.m_3DXAxis, d.m_3DXAxis + d.m_3DCols);
    c.yAxis.assign(d.m_3DYAxis, d.m_3DYAxis + d.m_3DRows);
    // Row by row, only the columns in use; what lies beyond m_3DCols in a row is not part of the
    // data.
    for (int r = 0; r < d.m_3DRows; ++r) c.cells.insert(c.cells.end(), d.m_3DData[r], d.m_3DData[r] + d.m_3DCols);
    return c;
}

// Public, so that the table's cases can reach the document.
class RoundTrip : public ::testing::Test {
public:
    // Writes the text to a file and opens it through the command, with the fake dialog answering
    // its path. A failed ASSERT leaves only this helper; the calling test goes on.
    void OpenText(const std::string& name, const std::string& text) {
        test::WriteAll(dir.File(name), text);
        ui.openAnswers.push_back({dir.File(name)});
        ASSERT_EQ(doc->OnFileOpen(), 1);
        ASSERT_TRUE(ui.Messages().empty());
    }
    void OpenRecord(const test::Bytes& bytes) {
        test::WriteAll(dir.File("in.orx"), bytes);
        ui.openAnswers.push_back({dir.File("in.orx")});
        ASSERT_EQ(doc->OnFileOpen(), 1);
        ASSERT_TRUE(ui.Messages().empty());
    }
    // Saves the current data, opens the file in a fresh document and
    // compares; then takes a snapshot, spoils the data and undoes.
    void ExpectRoundTrips() {
        // Taken before the save, so the last comparison also notices a save that changes the
        // document itself.
        const CurrentData before = Capture(*doc);
        const std::string path = dir.File("out.orx");
        ui.saveAnswers.push_back(path);
        doc->OnFileSaveAs();
        ASSERT_TRUE(ui.Messages().empty());

        // A second document with its own fake window: nothing left in the first one can hide a
        // value missing from the file.
        test::CFakeUi ui2;
        auto fresh = std::make_unique<COrvexDoc>(ui2);
        ui2.openAnswers.push_back({path});
        EXPECT_EQ(fresh->OnFileOpen(), 1);
        EXPECT_EQ(ui2.Messages(), std::vector<std::string>());
        EXPECT_EQ(Capture(*fresh), before) << "save -> open";

        // The snapshot has to come before the data are spoiled, as it is what Undo brings back.
        doc->TakeUndoSnapshot(32822);
        if (doc->m_b3D != 0) {
            doc->m_3DData[0][0] += 1.0f;
            doc->m_3DRows = 1;
        } else {
            // A value and the count are both spoiled, so Undo must restore both. For a curve
            // without points the value lies outside the data, and the count going from 0 to 1 is
            // what shows.
            doc->m_y[0] += 1.0f;
            doc->m_points = 1;
        }
        doc->OnEditUndo();
        EXPECT_EQ(ui.Messages(), std::vector<std::string>());
        EXPECT_EQ(Capture(*doc), before) << "snapshot -> Undo";
    }

    test::CTempDir dir;
    test::CFakeUi ui;
    // Declared after ui, which it refers to: members are built in order and destroyed in reverse,
    // so the window outlives the document.
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
};

TEST_F(RoundTrip, EveryReachableStateReadsBack) {
    struct Case {
        const char* name;
        std::function<void(RoundTrip&)> reach;
    };
    const Case cases[] = {
        {"curve without points, region repaired to 0..-1",
         [](RoundTrip& t) {
             t.OpenRecord(test::SmallCurve(0));
             t.doc->m_2DStartPoint = 0;
             // With no points this gives -1, the empty region 0..-1.
             t.doc->m_2DEndPoint = t.doc->m_points - 1;
         }},
        {"region repaired to the whole curve",
         [](RoundTrip& t) {
             t.OpenRecord(test::SmallCurve(6));
             t.doc->m_2DStartPoint = 0;
             t.doc->m_2DEndPoint = 5;
         }},
        {"text curve keeps its temperatures",
         [](RoundTrip& t) { t.OpenText("t.prn", "Temperature\tCounts\n25\t1\n26\t4\n29\t9\n"); }},
        {"one-cell spectrum", [](RoundTrip& t) { t.OpenText("s1.prn", "Wavelength\tTemperature\tI\n400\t300\t5\n"); }},
        {"three-cell spectrum",
         [](RoundTrip& t) {
             t.OpenText("s3.prn", "Wavelength\tTemperature\tI\n400\t300\t5\n410\t300\t6\n420\t300\t7\n");
         }},
        {"four-cell spectrum",
         [](RoundTrip& t) {
             // Two wavelengths at two temperatures, so neither axis is down to a single value.
             t.OpenText("s4.prn",
                        "Wavelength\tTemperature\tI\n400\t300\t5\n410\t300\t6\n400\t301\t7\n"
                        "410\t301\t8\n");
         }},
        {"full store, last curve current",
         [](RoundTrip& t) {
             // Only the count is raised, the rows before stay unfilled. The record opened next
             // then takes the last row, kMaxCurves - 1, and the store is full.
             t.doc->m_2DFiles = kMaxCurves - 1;
             t.OpenRecord(test::SmallCurve(5));
             ASSERT_EQ(t.doc->m_2DPrevCurve, kMaxCurves - 1);
             ASSERT_EQ(t.doc->m_2DFiles, kMaxCurves);
         }},
        {"largest spectrum",
         [](RoundTrip& t) {
             COrvexDoc& d = *t.doc;
             d.m_b3D = 1;
             d.m_3DRows = kMaxRows;
             d.m_3DCols = kMaxCols;
             // Every 97th row carries its own number, in a column that moves with the row (row 97
             // holds 97 at column 97 % kMaxCols), so shifted or exchanged rows would show.
             for (int r = 0; r < kMaxRows; r += 97) d.m_3DData[r][r % kMaxCols] = static_cast<float>(r);
             // The last cell and the last value of each axis show that nothing is cut off at the
             // limits.
             d.m_3DData[kMaxRows - 1][kMaxCols - 1] = 42.0f;
             d.m_3DYAxis[kMaxRows - 1] = 7.0f;
             d.m_3DXAxis[kMaxCols - 1] = 9.0f;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new document and an empty message log, since the helpers require
        // that no message has appeared.
        doc = std::make_unique<COrvexDoc>(ui);
        ui.ClearRecords();
        c.reach(*this);
        ExpectRoundTrips();
    }
}

// A text curve keeps 25, 26, 29 through save, reopen and Undo, while an
// instrument record with a heating program still gets its temperatures from
// the program, also when it is read after the text curve.
TEST_F(RoundTrip, TextTemperaturesSurviveAndInstrumentRecordsStillUseTheProgram) {
    // Opened first so that a heating program is already in the document when the text curve, which
    // becomes store row 1, is read.
    OpenRecord(test::SmallCurve(4));  // heating program 300, 301, ...
    OpenText("t.prn", "Temperature\tCounts\n25\t1\n26\t4\n29\t9\n");
    EXPECT_FALSE(hdr::HasHeatingProgram(doc->m_2DHeader[1]));
    ExpectRoundTrips();
    // The uneven step from 26 to 29 cannot come from a steady ramp of one degree per point.
    EXPECT_EQ(doc->m_x[2], 29.0f);

    test::Bytes record = test::SmallCurve(3);
    OpenRecord(record);
    EXPECT_EQ(doc->m_x[2], 302.0f);  // the stored X (1002) is not taken
    // The mark alone, with segment points, changes nothing.
    std::memcpy(record.data() + 20 + hdr::kOwnAxisMark, hdr::kOwnAxisText, sizeof hdr::kOwnAxisText);
    OpenRecord(record);
    EXPECT_EQ(doc->m_x[2], 302.0f);
}

// A region read with a curve is kept inside the curve's points (0..-1 for a
// curve without points).
TEST_F(RoundTrip, RegionIsKeptInsideTheCurvesPoints) {
    const struct {
        // Each end is limited to 0..points - 1 by itself. With 4 points, 1..4 becomes 1..3,
        // 8191..8191 becomes 3..3, and an end of -1 rises to 0. The INT32 limits must not overflow
        // on the way.
        int points, start, end, keptStart, keptEnd;
    } cases[] = {{4, 1, 2, 1, 2},
                 {4, 0, 3, 0, 3},
                 {4, 1, 4, 1, 3},
                 {4, 0, -1, 0, 0},
                 {4, -5, 9000, 0, 3},
                 {4, 8191, 8191, 3, 3},
                 {4, INT32_MIN, INT32_MAX, 0, 3},
                 {0, 5, 9, 0, -1}};
    for (const auto& c : cases) {
        test::FitBlockValues fit;
        fit.start = c.start;
        fit.end = c.end;
        // The checks below look at store row 0, so the current curve is set back to it before each
        // record.
        doc->m_2DPrevCurve = 0;
        ASSERT_EQ(test::ReadRecordBytes(*doc, test::SmallCurve(c.points, fit)), 2);
        EXPECT_EQ(doc->m_2DStartPoints[0], c.keptStart) << c.start;
        EXPECT_EQ(doc->m_2DEndPoints[0], c.keptEnd) << c.end;
    }
    // Moving a region inside the curve is silent: none of the cases may bring up a message.
    EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace
}  // namespace orvex
