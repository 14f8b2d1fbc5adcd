// Glow curves of known truth for the analyses' tests: general-order peaks
// with Poisson noise, fitted back with the program's engine under the
// Poisson loss, each curve's peak with its area and Tm and their
// uncertainties as the window and the tool give them.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "analysis/AnalysisCurves.h"

namespace orvex::test {

struct CTruePeak {
    double e = 1.2, logS = 12, amplitude = 1, b = 1.5;
};

// The curve's expected counts at T = t0, t0 + dt, ... (n points).
std::vector<double> PeakCounts(const CTruePeak& p, double beta, int n, double t0, double dt);
// The area of the expected curve (the fit's peak area over the same points).
double PeakArea(const CTruePeak& p, double beta, int n, double t0, double dt);

// A curve drawn from the counts (Poisson when rng is given, else exact)
// and, with fit, its one peak fitted from a start near the truth.
CAnalysisCurve SyntheticCurve(const std::string& name, const CTruePeak& p, double beta, int n, double t0, double dt,
                              std::mt19937_64* rng, bool fit);

}  // namespace orvex::test
