// The fit's background term on the document: switching it on and off, a
// fit that finds it, its column in the fit-data file, its place in the
// record's spare bytes (a record without it reads exactly as before), and
// Undo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "DocTestUtil.h"
#include "document/FitFiles.h"
#include "document/HeaderLayout.h"
#include "document/RecordSpare.h"
#include "fitting/FitBackground.h"
#include "fitting/PeakModels.h"

namespace orvex {
namespace {

// A Gaussian peak at 420 K on a + b exp(T / c), 300 points from 300 K.
constexpr double kTruth[3] = {40, 0.02, 45};
class FitBackground : public ::testing::Test {
protected:
    void SetUp() override {
        d.m_points = 300;
        for (int i = 0; i < 300; ++i) {
            const double x = 300 + i;
            const double peak[4] = {0, 5000, 420, 15};
            d.m_x[i] = static_cast<float>(x);
            d.m_y[i] =
                static_cast<float>(PeakModelValue(kGaussian, peak, 1, x) + BackgroundValue(kExpBackground, kTruth, x));
        }
        d.m_2DStartPoint = 0;
        d.m_2DEndPoint = 299;
        d.m_2DFiles = 1;
        d.m_fitFunc = kGaussian;
        d.SetupFitModel();
        d.m_fitpeaknum = 1;
        const double start[4] = {0, 4500, 415, 17};
        std::copy(start, start + 4, d.m_a);
        d.m_ia[0] = 0;  // the Gaussian's offset: the background holds it
    }
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
};

TEST_F(FitBackground, SwitchingItSetsLimitsLocksAndStartValues) {
    d.SetFitBackground(kExpBackground);
    EXPECT_EQ(d.FitModel().background, kExpBackground);
    EXPECT_EQ(d.FitModel().Count(), 4 + 3);
    EXPECT_EQ(d.m_paraMin[kBackgroundLimit + 1], 0.0);  // b >= 0: a background that rises
    EXPECT_EQ(d.m_paraMin[kBackgroundLimit + 2], 5.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.m_ia[kBackgroundSlot + i], 1);
    EXPECT_EQ(d.m_paraMin[kBackgroundLimit], 0.0);  // a >= 0: no fewer than zero counts
    // The start passes under the peak, along the curve where it is the
    // background alone: at the ends within a few per cent of the truth,
    // under the peak well below the curve.
    const auto start = [this](double x) { return BackgroundValue(d.m_fitBackground, d.m_a + kBackgroundSlot, x); };
    EXPECT_NEAR(start(300), BackgroundValue(kExpBackground, kTruth, 300), 0.15 * kTruth[0]);
    EXPECT_NEAR(start(599), BackgroundValue(kExpBackground, kTruth, 599),
                0.01 * BackgroundValue(kExpBackground, kTruth, 599));
    EXPECT_LT(start(420), 0.1 * d.m_y[120]);
    // A linear one follows the lower edge too: it rises with the curve's
    // ends, below the peak.
    d.SetFitBackground(kLinearBackground);
    EXPECT_EQ(d.FitModel().Count(), 4 + 2);
    EXPECT_GT(d.m_a[kBackgroundSlot + 1], 0.0);
    EXPECT_LT(start(420), 0.5 * d.m_y[120]);
    d.SetFitBackground(7);  // no kind
    EXPECT_EQ(d.m_fitBackground, kNoBackground);
    // The formula model has none.
    d.SetFitBackground(kExpBackground);
    d.m_fitFunc = kUserFormula;
    EXPECT_EQ(d.FitModel().background, kNoBackground);
}

// The engine finds peak and background; the fitted sum, the background's
// curve and the fit-data file's last column hold it.
TEST_F(FitBackground, AFitFindsItAndTheFitDataFileGivesItsColumn) {
    d.SetFitBackground(kExpBackground);
    d.PrepareFit();
    for (int i = 0; i < 4000; ++i) {
        if (d.m_alamda > 1e12) d.m_alamda = -1;
        d.LmStep();
    }
    EXPECT_NEAR(d.m_a[2], 420, 1e-3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.m_a[kBackgroundSlot + i], kTruth[i], 1e-3 * kTruth[i]) << i;
    d.RefreshFitCurves();
    EXPECT_NEAR(d.m_fitBackgroundY[299], BackgroundValue(kExpBackground, kTruth, 599), 1e-2);
    EXPECT_NEAR(d.m_fitY[299], d.m_y[299], 1e-2);
    const std::string text = FitDataText(d);
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_EQ(std::count(first.begin(), first.end(), ','), 4);  // x, y, the peak, the sum, the background
    EXPECT_NEAR(std::stod(first.substr(first.rfind(',') + 1)), BackgroundValue(kExpBackground, kTruth, 300), 1e-3);
    d.SetFitBackground(kNoBackground);
    const std::string plain = FitDataText(d);
    EXPECT_EQ(std::count(plain.begin(), plain.begin() + static_cast<long>(plain.find('\n')), ','), 3);
}

// The record keeps the kind and a, b, c in its spare bytes; a record
// without the mark, with a kind that is not one or a value that is not a
// number, reads without a background.
TEST_F(FitBackground, TheRecordKeepsItInItsSpareBytes) {
    d.SetFitBackground(kExpBackground);
    d.m_a[kBackgroundSlot + 1] = 0.125;
    const test::Bytes written = test::WriteRecordBytes(d);
    const std::size_t trailer = written.size() - 512;
    EXPECT_EQ(std::string(written.begin() + static_cast<long>(trailer) + 8,
                          written.begin() + static_cast<long>(trailer) + 12),
              "BKGD");
    auto fresh = std::make_unique<COrvexDoc>(ui);
    fresh->m_2DPrevCurve = 0;
    ASSERT_EQ(test::ReadRecordBytes(*fresh, written), 2);
    fresh->LoadCurve(0);
    EXPECT_EQ(fresh->m_fitBackground, kExpBackground);
    EXPECT_EQ(fresh->m_a[kBackgroundSlot + 1], 0.125);
    EXPECT_EQ(fresh->m_a[kBackgroundSlot + 2], static_cast<float>(d.m_a[kBackgroundSlot + 2]));
    struct Case {
        const char* what;
        const char* mark;
        std::int32_t kind;
        float value;
    } cases[] = {{"no mark", "\0\0\0\0", 1, 1},
                 {"a kind that is not one", "BKGD", 3, 1},
                 {"a value that is no number", "BKGD", 1, std::nanf("")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Bytes r = written;
        std::memcpy(r.data() + trailer + 8, c.mark, 4);
        hdr::SetI32(r.data() + trailer, 12, c.kind);
        hdr::SetF32(r.data() + trailer, 20, c.value);
        auto other = std::make_unique<COrvexDoc>(ui);
        ASSERT_EQ(test::ReadRecordBytes(*other, r), 2);
        other->LoadCurve(0);
        EXPECT_EQ(other->m_fitBackground, kNoBackground);
    }
    // Without a background its bytes stay zero, as before.
    d.SetFitBackground(kNoBackground);
    const test::Bytes plain = test::WriteRecordBytes(d);
    EXPECT_EQ(test::Bytes(plain.end() - 512 + 8, plain.end()), test::Bytes(512 - 8, 0));
}

TEST_F(FitBackground, UndoBringsTheFormerTermBack) {
    d.SetFitBackground(kLinearBackground);
    ASSERT_TRUE(d.TakeUndoSnapshot(32885, d.CurveScope()));
    d.SetFitBackground(kExpBackground);
    d.OnEditUndo();
    EXPECT_EQ(d.m_fitBackground, kLinearBackground);
}

}  // namespace
}  // namespace orvex
