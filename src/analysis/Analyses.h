// The three analyses over many curves, each with every curve's part of the
// result and a whole-analysis error: dose response and equivalent doses,
// initial rise of each curve, various heating rates.  Complete() says
// whether every curve asked gave its result.
#pragma once

#include <string>
#include <vector>

#include "analysis/AnalysisCurves.h"
#include "analysis/DoseResponse.h"
#include "analysis/HeatingRates.h"
#include "analysis/InitialRise.h"

namespace orvex {

struct CDoseRow {
    std::string name;
    bool natural = false;
    double dose = 0;
    bool measured = false;  // the signal could be had
    double signal = 0, u = 0;
    std::string error;   // no signal, no dose, no equivalent dose
    CEquivalentDose de;  // natural curves
};
struct CDoseAnalysis {
    CSignalChoice how;
    DoseModel model = DoseModel::Linear;
    DoseUnit unit = DoseUnit::None;
    std::vector<CDoseRow> rows;
    CDoseFit fit;
    std::string error;  // the fit could not be had
    bool Complete() const;
};
// Curves with a dose make the dose response (in one unit), natural ones
// get their equivalent dose.
CDoseAnalysis AnalyseDoses(const std::vector<CAnalysisCurve>& curves, const CSignalChoice& how, DoseModel model);

struct CRiseRow {
    std::string name;
    CInitialRise rise;
};
struct CRiseAnalysis {
    std::vector<CRiseRow> rows;
    bool Complete() const;
};
// t1 >= t2: each curve's automatic region.
CRiseAnalysis AnalyseInitialRise(const std::vector<CAnalysisCurve>& curves, double t1, double t2);

struct CRateRow {
    std::string name;
    double beta = 0, tm = 0, utm = 0;
    std::string error;  // no heating rate, no peak
};
struct CRatesAnalysis {
    CSignalChoice how;
    std::vector<CRateRow> rows;
    CHeatingRates result;
    bool Complete() const;
};
CRatesAnalysis AnalyseHeatingRates(const std::vector<CAnalysisCurve>& curves, const CSignalChoice& how);

}  // namespace orvex
