// The curves an analysis works on, as plain records the window (from the
// stored curves) and orvex-tool (from its files and fits) both build: the
// data region's points, the fitted peaks with their uncertainties, the
// heating rate and what is known of the dose.  And each curve's signal and
// temperature of maximum as the analyses take them.
#pragma once

#include <string>
#include <vector>

namespace orvex {

struct CAnalysisPeak {
    double tm = 0, utm = 0, area = 0, uArea = 0;
};

enum class DoseUnit { None = 0, Gray = 1, Seconds = 2 };
const char* DoseUnitName(DoseUnit unit);  // "Gy", "s", ""

struct CAnalysisCurve {
    std::string name;
    std::vector<float> x, y;  // the data region: K, counts
    double heatingRate = 0;   // K/s, 0 unknown
    std::vector<CAnalysisPeak> peaks;
    DoseUnit doseUnit = DoseUnit::None;
    double dose = 0;
    bool natural = false;  // of unknown dose: the one to find
};

// A BIN/BINX data type of a natural measurement (0 Natural, 4 Natural after
// bleach).
inline bool NaturalDataType(int dataType) { return dataType == 0 || dataType == 4; }

// Where a curve's signal and peak are taken: the fitted peak nearest tm
// within tolerance, or the counts (their sum) between t1 and t2.
struct CSignalChoice {
    bool window = false;
    double tm = 0, tolerance = 10;
    double t1 = 0, t2 = 0;
};
inline constexpr double kDefaultPeakTolerance = 10;

// The signal and its standard uncertainty: the fitted peak's area and u(A),
// or the window's sum of counts N and sqrt(N) (at least 1: counting
// statistics).  False with the reason in error.
bool CurveSignal(const CAnalysisCurve& c, const CSignalChoice& how, double& signal, double& u, std::string& error);
// The temperature of maximum and its uncertainty: the fitted peak's, or the
// curve's maximum in the window (HeatingRates.h's CurveMaximum).
bool CurvePeakTemperature(const CAnalysisCurve& c, const CSignalChoice& how, double& tm, double& utm,
                          std::string& error);

}  // namespace orvex
