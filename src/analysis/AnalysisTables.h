// The analyses' results tables: a row per curve in named columns, UTF-8
// CSV with LF line ends, numbers as the shortest text that reads back to
// the value (the results table's rules, ResultsTable.h).  The whole
// analysis' numbers (the dose response's parameters, E and s of the heating
// rates) repeat on every row, so that each row stands on its own.
#pragma once

#include <string>

#include "analysis/Analyses.h"

namespace orvex {

std::string DoseTableCsv(const CDoseAnalysis& a);
std::string RiseTableCsv(const CRiseAnalysis& a);
std::string RatesTableCsv(const CRatesAnalysis& a);

// The results as text, a line each, for the message log and the tool.
std::string DoseReport(const CDoseAnalysis& a);
std::string RiseReport(const CRiseAnalysis& a);
std::string RatesReport(const CRatesAnalysis& a);

}  // namespace orvex
