// The window's analysis commands (menu "分析"): each asks for its settings
// (and the dose response for the curves' doses), runs its analysis over the
// stored curves, reports every curve's result in the message log and gives
// back what the view shows and "输出分析结果表..." writes.
#pragma once

#include <string>

#include "analysis/AnalysisChart.h"
#include "platform/DialogForm.h"

namespace orvex {

class COrvexDoc;

// The dialogs' values, kept for the run of the program.
struct CAnalysisSettings {
    int signal = 0;  // 0 a fitted peak's area, 1 the counts in a window
    float tm = 400, tolerance = 10, t1 = 350, t2 = 450;
    int model = 2;                 // DoseModel: linear, origin, exp, explin
    int unit = 0;                  // typed doses: 0 Gy, 1 s of irradiation
    float riseT1 = 0, riseT2 = 0;  // T1 >= T2: the automatic region
    int rateSource = 0;            // 0 the fitted peak near tm, 1 the maximum in t1..t2
};

// What an analysis gave: its plot, its results table and the table file's
// suffix; empty when it was cancelled or could not run.
struct CAnalysisOutcome {
    CChart chart;
    std::string table;
    const char* suffix = "";
    bool Empty() const { return table.empty(); }
};

// The dialogs (tested without a window).
DialogForm DoseSettingsForm(CAnalysisSettings& s);
DialogForm RiseSettingsForm(CAnalysisSettings& s);
DialogForm RatesSettingsForm(CAnalysisSettings& s);
// The doses of the stored curves: for curve i, the text of its dose (empty:
// none) and whether it is natural, bound at field ids 100 + i and 2000 + i.
struct CDoseTable {
    std::vector<std::string> dose;
    std::vector<int> natural;
    std::vector<std::string> doseBefore;  // as the dialog offered them
    std::vector<int> naturalBefore;
};
DialogForm DoseTableForm(const COrvexDoc& d, CDoseTable& t);

CAnalysisOutcome OnDoseResponse(COrvexDoc& d, CAnalysisSettings& s);  // 32924
CAnalysisOutcome OnInitialRise(COrvexDoc& d, CAnalysisSettings& s);   // 32925
CAnalysisOutcome OnHeatingRates(COrvexDoc& d, CAnalysisSettings& s);  // 32926
// 32927: the last analysis' table as UTF-8 CSV.
void OnExportAnalysisTable(COrvexDoc& d, const CAnalysisOutcome& last);

}  // namespace orvex
