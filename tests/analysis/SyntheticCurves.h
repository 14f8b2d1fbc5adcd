// Glow curves of known truth for the analyses' tests: general-order peaks
// with Poisson noise, fitted back with the program's engine under the
// Poisson loss, each curve's peak with its area and Tm and their
// uncertainties as the window and the tool give them.
#pragma once

#include <cstdint>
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

// A TL record of a BIN file: a general-order peak of the given area (its
// counts drawn with Poisson noise), 250 points from 20 to `high` °C, with
// its heating rate, data type and irradiation (time x dose rate, Gy).
struct CBinCurve {
    double area = 1e5;
    double rate = 2;
    int dataType = 6;  // Dose
    float irrTime = 100, doseRate = 0.1f;
    float high = 270;
    double e = 1.2, b = 1.5;
};
std::vector<std::uint8_t> SyntheticBin(const std::vector<CBinCurve>& curves, unsigned seed);

// The dose response of the tests: a saturating exponential of peak areas.
inline constexpr double kImax = 4e5, kD0 = 2, kDc = 100;
double TrueSignal(double dose);
// Five regenerative doses (10 to 200 Gy as 100 to 2000 s at 0.1 Gy/s) and a
// natural of `natural` Gy (negative: a signal above the saturation).
std::vector<CBinCurve> DoseSeries(double natural);

}  // namespace orvex::test
