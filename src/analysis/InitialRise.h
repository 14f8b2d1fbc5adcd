// The initial-rise method: on the low-temperature side of a glow peak,
// where the traps have hardly emptied, I ~ exp(-E / kT) whatever the
// kinetics, so E is minus the slope of ln I against 1 / (kT).  The line is
// fitted with the weights of counting statistics (var ln I = 1 / I, so
// w = I), its slope's uncertainty scaled by the residuals.
#pragma once

#include <string>
#include <vector>

namespace orvex {

struct CInitialRise {
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;  // fewer than 5 points; R^2 below 0.98
    double t1 = 0, t2 = 0;              // the temperatures used (K)
    int first = 0, last = 0;            // their point indices
    double e = 0, ue = 0;               // eV
    double intercept = 0, r2 = 0;
    std::vector<double> invKT, lnI;  // the points used: 1 / kT (1/eV) and ln I
};

inline constexpr double kRiseCut = 0.15;  // the automatic region ends where the peak reaches 15 % of its maximum

// Over the points first..last (x in K, y counts) with T in [t1, t2]; with
// t1 >= t2, the automatic region: from the lowest point of the curve below
// its maximum (the start of the peak, after a lower peak or the curve's
// start) up to the last point before the maximum at or below 15 % of it.
// Points without counts (I <= 0) are left out.
CInitialRise InitialRise(const float* x, const float* y, int first, int last, double t1, double t2);

}  // namespace orvex
