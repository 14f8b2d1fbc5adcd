// The results table: one row per fitted curve and peak, in named columns,
// as UTF-8 CSV with a header line.  Numbers are written in the C locale as
// the shortest text that reads back to the same value (of the float, for
// results held in single precision), so that the table is data, not a
// picture of it.
#pragma once

#include <string>
#include <vector>

namespace orvex {

// One peak's row: its maximum, and the kinetics parameters where the model
// has them (general and first order), with their standard uncertainties.
struct CResultsPeak {
    double tm = 0, im = 0, area = 0;
    double uTm = 0, uArea = 0;  // standard uncertainties from the fit's covariance (PeakUncertainty.h)
    bool kinetics = false;
    double e = 0, ue = 0, s = 0, us = 0, b = 0, ub = 0;
    std::string atLimit;  // the parameters that ended at a limit, "a0;a3" (a background's as "bg.a")
};

struct CResultsCurve {
    std::string file;
    int record = 0;  // N of FILE#N; 0 for a file's own curve
    int curve = 0;   // the stored curve's index (the tool: the input's)
    int model = 0;
    std::vector<CResultsPeak> peaks;  // in order of their temperature of maximum
    double fom = 0, reducedChisq = 0;
    std::string loss;  // "l2", "l1" or "poisson"
    double heatingRate = 0;
    bool single = false;  // the values are single-precision results
};

// A peak's row from the model's parameters of that peak (a, by parameter
// number), their uncertainties and at-limit flags (by parameter number).
CResultsPeak ResultsPeak(int model, int params, const double* a, const double* u, const bool* atLimit, double tm,
                         double im, double area);
// The background parameters that ended at a limit (flags a, b, c of a
// background of `count` parameters) added to a peak's list as "bg.a".
void AddBackgroundLimits(CResultsPeak& peak, const bool* atLimit, int count);
// The peaks' order by temperature of maximum (a position that is not a
// number last); equal ones keep their order.
std::vector<int> PeaksByTemperature(const double* tm, int peaks);

// The shortest C-locale text that reads back to v (to the float of v for
// single-precision results); "nan" and "inf" as they are.
std::string CsvNumber(double v, bool single = false);
// A field quoted where it holds a comma, a quote or a line end.
std::string CsvField(const std::string& s);

std::string ResultsTableCsv(const std::vector<CResultsCurve>& curves);

class COrvexDoc;
// Every stored curve with fitted peaks (the current one as the working copy
// holds it), its quality judged over its data region with the locks,
// limits and weights in force.
std::vector<CResultsCurve> StoredResultsTable(const COrvexDoc& doc);

}  // namespace orvex
