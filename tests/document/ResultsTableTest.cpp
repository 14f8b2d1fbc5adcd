// The results table: its columns and numbers as text, and the rows the
// window gathers from the stored curves and writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FakeUi.h"
#include "TempDir.h"
#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "document/ResultsTable.h"
#include "fitting/FitQuality.h"
#include "fitting/PeakModels.h"
#include "platform/PathNames.h"

namespace orvex {
namespace {

using test::CFakeUi;
using test::CTempDir;

// The lines of a table, each split at its commas (no field here is quoted).
std::vector<std::vector<std::string>> Cells(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> row;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            row.push_back(line.substr(start, comma - start));
        row.push_back(line.substr(start));
        rows.push_back(row);
    }
    return rows;
}

TEST(ResultsTable, NamedColumnsAndNumbersThatReadBackExactly) {
    CResultsCurve kinetic;
    kinetic.file = "run,1 \"a\".orx";
    kinetic.record = 3;
    kinetic.curve = 7;
    kinetic.model = kGeneralOrder;
    const double a[] = {1.0 / 3, 12.5, 100, 1.5};
    const double u[] = {0.01, 0.2, 0, 0.05};
    const bool limit[] = {false, true, false, true};
    kinetic.peaks.push_back(ResultsPeak(kGeneralOrder, 4, a, u, limit, 401.25, 1e5, 2.5e6));
    kinetic.peaks.back().uTm = 0.5;
    kinetic.peaks.back().uArea = 1250;
    kinetic.fom = 0.1;
    kinetic.reducedChisq = 1.0 / 7;
    kinetic.loss = "poisson";
    kinetic.heatingRate = 5;
    CResultsCurve gaussian;
    gaussian.file = "g.orx";
    gaussian.model = kGaussian;
    const double g[] = {0, 100, 400, 10};
    const double ug[] = {0, 1, 2, 3};
    const bool none[] = {false, false, false, false};
    gaussian.peaks.push_back(ResultsPeak(kGaussian, 4, g, ug, none, 400.1f, 100, 2506.6f));
    gaussian.single = true;  // results held as floats
    gaussian.loss = "l2";

    const std::string text = ResultsTableCsv({kinetic, gaussian});
    const std::size_t firstLine = text.find('\n');
    EXPECT_EQ(text.substr(0, firstLine),
              "file,record,curve,model,peak,Tm (K),Im,area,E (eV),u(E),s (1/s),u(s),b,u(b),at limit,FOM (%),"
              "reduced χ²,loss,heating rate (K/s),u(Tm),u(area)");
    const std::string row1 = text.substr(firstLine + 1, text.find('\n', firstLine + 1) - firstLine - 1);
    // The file name quoted, s = 10^a1 with u(s) = s ln10 u(a1), b its own.
    EXPECT_EQ(row1.substr(0, row1.find(",401.25")), "\"run,1 \"\"a\"\".orx\",3,7,0,0");
    EXPECT_NE(row1.find(",a1;a3,0.1,"), std::string::npos) << row1;
    EXPECT_NE(row1.find(",poisson,5,0.5,1250"), std::string::npos) << row1;
    const std::string e = row1.substr(row1.find(",2500000,") + 9);
    EXPECT_EQ(std::strtod(e.c_str(), nullptr), 1.0 / 3);  // every digit the double needs
    EXPECT_EQ(e.substr(e.find(',') + 1, 5), "0.01,");
    const double s = std::strtod(e.substr(e.find(',', e.find(',') + 1) + 1).c_str(), nullptr);
    EXPECT_DOUBLE_EQ(s, std::pow(10.0, 12.5));
    // The Gaussian: no kinetics columns; floats as the shortest float text.
    const auto rows = Cells(text);
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string> expected = {"g.orx", "0", "0", "3", "0", "400.1", "100", "2506.6", "",  "", "",
                                               "",      "",  "",  "",  "0", "0",     "l2",  "0",      "0", "0"};
    EXPECT_EQ(rows[2], expected);
}

TEST(ResultsTable, PeaksInOrderOfTemperatureAndRecordNames) {
    const double tm[] = {450, NAN, 380, 450, 300};
    EXPECT_EQ(PeaksByTemperature(tm, 5), (std::vector<int>{4, 2, 0, 3, 1}));
    struct Case {
        const char* name;
        const char* file;
        int record;
    };
    const Case cases[] = {{"/d/a.binx#12", "/d/a.binx", 12},
                          {"a.orx", "a.orx", 0},
                          {"a#b", "a#b", 0},
                          {"a.xsyg#0", "a.xsyg", 0},
                          {"a#", "a#", 0},
                          {"a#1#2", "a#1", 2},
                          {"a#123456789", "a", 123456789},
                          {"a#1234567890", "a#1234567890", 0}};
    for (const Case& c : cases) {
        std::string file;
        int record = -1;
        SplitRecordName(c.name, file, record);
        EXPECT_EQ(file, c.file) << c.name;
        EXPECT_EQ(record, c.record) << c.name;
    }
}

// Three stored curves of a first-order peak at 5 K/s: curve 0 fitted at
// the truth, curve 1 not fitted, curve 2 the current one, whose working
// copy holds two peaks (the second one off) not yet stored.
class StoredResults : public ::testing::Test {
protected:
    void SetUp() override {
        d.m_2DFiles = 3;
        for (int j = 0; j < 3; ++j) {
            d.m_2DFileName[j] = j == 0 ? "/d/r.binx#4" : "c" + std::to_string(j) + ".orx";
            d.m_2DPoints[j] = 200;
            d.m_2DStartPoints[j] = 10;
            d.m_2DEndPoints[j] = 189;
            d.m_2DHeatRate[j] = 5;
            d.m_2DFitFunc[j] = kFirstOrder;
            d.m_2DFitParaNum[j] = 3;
            for (int i = 0; i < 200; ++i) {
                d.m_2DX[j][i] = 350.0f + i;
                d.m_2DY[j][i] = static_cast<float>(PeakModelValue(kFirstOrder, kTruth, 5, 350.0 + i));
            }
        }
        d.m_2DFitPeakNum[0] = 1;
        for (int k = 0; k < 3; ++k) d.m_2DFitPara[0][0][k] = static_cast<float>(kTruth[k]);
        d.m_2DPeakPos[0][0] = 445.5f;
        d.m_2DPeakHeight[0][0] = 1000;
        d.m_2DPeakArea[0][0] = 4e4f;
        d.m_2DPrevCurve = 2;
        d.LoadCurve(2);
        d.m_fitpeaknum = 2;
        for (int k = 0; k < 3; ++k) {
            d.m_a[ParamIndex(0, k)] = kTruth[k];
            d.m_a[ParamIndex(1, k)] = kTruth[k] * (k == 0 ? 1.2 : 1.0);
        }
        d.m_peakPos[0] = 445.5;
        d.m_peakPos[1] = 300;  // listed first: the lower temperature
    }
    static constexpr double kTruth[3] = {1.2, 12.5, 5e4};
    CFakeUi ui;
    COrvexDoc d{ui};
    CTempDir dir;
};

TEST_F(StoredResults, FittedCurvesOnlyTheCurrentOneAsItsWorkingCopyHoldsIt) {
    const std::vector<CResultsCurve> curves = StoredResultsTable(d);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].file, "/d/r.binx");
    EXPECT_EQ(curves[0].record, 4);
    EXPECT_EQ(curves[0].curve, 0);
    ASSERT_EQ(curves[0].peaks.size(), 1u);
    EXPECT_LT(curves[0].fom, 1e-3);  // the truth (in single precision) on its own curve
    EXPECT_TRUE(curves[0].peaks[0].kinetics);
    EXPECT_FLOAT_EQ(static_cast<float>(curves[0].peaks[0].e), 1.2f);
    EXPECT_EQ(curves[0].peaks[0].b, 1.0);
    EXPECT_EQ(curves[0].heatingRate, 5);
    EXPECT_EQ(curves[0].loss, "l2");
    EXPECT_GT(curves[0].peaks[0].ue, 0.0);

    EXPECT_EQ(curves[1].curve, 2);
    ASSERT_EQ(curves[1].peaks.size(), 2u);
    EXPECT_EQ(curves[1].peaks[0].tm, 300);  // by temperature
    EXPECT_DOUBLE_EQ(curves[1].peaks[0].e, 1.44);
    // Its FOM is the one the fit quality gives on the working copy.
    d.PrepareFit();
    double a[kMaxPeaks * kMaxParams];
    std::copy(d.m_a, d.m_a + kMaxPeaks * kMaxParams, a);
    EXPECT_DOUBLE_EQ(curves[1].fom, ComputeFitQuality(d.FitData(), d.FitModel(), a).fom);
    // A curve weighed by counting statistics is judged by the Poisson loss,
    // its uncertainties from the Fisher information, not scaled.
    d.m_2DFitLoss[0] = 2;
    const CResultsCurve poisson = StoredResultsTable(d)[0];
    EXPECT_EQ(poisson.loss, "poisson");
    EXPECT_NE(poisson.peaks[0].ue, curves[0].peaks[0].ue);
}

TEST_F(StoredResults, TheCommandWritesTheTableOrSaysThatNothingWasFitted) {
    ui.saveAnswers.push_back(dir.File("t.csv"));
    d.OnExportResultsTable();
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].options.initialName, "c2_results");
    const std::vector<std::uint8_t> bytes = test::ReadAll(dir.File("t.csv"));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text, ResultsTableCsv(StoredResultsTable(d)));  // UTF-8, LF, as it stands
    const auto rows = Cells(text);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(std::strtof(rows[1][8].c_str(), nullptr), static_cast<float>(kTruth[0]));  // E reads back the float

    ui.calls.clear();
    d.m_fitpeaknum = 0;
    d.m_2DFitPeakNum[0] = 0;
    d.OnExportResultsTable();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"没有拟合过的曲线，无法输出拟合结果表!"});
}

}  // namespace
}  // namespace orvex
