/*
 * Builds test data of known truth: peak counts from the general-order model, optionally with
 * Poisson noise and fitted back, or packed into BIN records. Both paths take their means from
 * PeakCounts and share one parameter order. A generator passed in advances with the noisy points,
 * so a curve's noise depends on the curves drawn before it.
 */
#include "SyntheticCurves.h"

#include <cmath>

#include "BinFixtures.h"

#include "fitting/FitLayout.h"
#include "fitting/FitQuality.h"
#include "fitting/LmEngine.h"
#include "fitting/PeakModels.h"
#include "fitting/PeakProperties.h"
#include "fitting/PeakUncertainty.h"

namespace orvex::test {

namespace {

// The start values, limits and free flags of the fit in SyntheticCurve rely on this order too.
void Parameters(const CTruePeak& p, double* a) { a[0] = p.e, a[1] = p.logS, a[2] = p.amplitude, a[3] = p.b; }

}  // namespace

std::vector<double> PeakCounts(const CTruePeak& p, double beta, int n, double t0, double dt) {
    double a[4];
    Parameters(p, a);
    std::vector<double> v;
    // Rounded to float as SyntheticCurve rounds its x, so the mean belongs exactly to the stored
    // temperature.
    for (int i = 0; i < n; ++i) v.push_back(PeakModelValue(kGeneralOrder, a, beta, static_cast<float>(t0 + dt * i)));
    return v;
}

double PeakArea(const CTruePeak& p, double beta, int n, double t0, double dt) {
    double a[4];
    Parameters(p, a);
    std::vector<float> x;
    for (int i = 0; i < n; ++i) x.push_back(static_cast<float>(t0 + dt * i));
    return ComputePeakProperties(x.data(), 0, n - 1,
                                 [&](double t) { return PeakModelValue(kGeneralOrder, a, beta, t); })
        .area;
}

CAnalysisCurve SyntheticCurve(const std::string& name, const CTruePeak& p, double beta, int n, double t0, double dt,
                              std::mt19937_64* rng, bool fit) {
    CAnalysisCurve c;
    c.name = name;
    c.heatingRate = beta;
    const std::vector<double> mean = PeakCounts(p, beta, n, t0, dt);
    for (int i = 0; i < n; ++i) {
        c.x.push_back(static_cast<float>(t0 + dt * i));
        c.y.push_back(static_cast<float>(rng != nullptr ? std::poisson_distribution<long>(mean[i])(*rng) : mean[i]));
    }
    if (!fit) return c;
    double a[kFitPeaks * kFitParams] = {};
    Parameters(p, a);
    // A peak of b near 1 is fitted as first order (the general order's b
    // would sit at its limit), from a start near the truth.
    const bool first = p.b < 1.01;
    a[0] *= 1.01, a[1] *= 1.005, a[2] *= 0.97, a[3] = 1.3;
    int free[kFitPeaks * kFitParams] = {1, 1, 1, 1};
    double lo[kFitParams] = {0.1, 0, 0, 1.001}, hi[kFitParams] = {5, 30, 1e30, 3};
    std::vector<double> sigma(static_cast<std::size_t>(n), 1.0);
    // Points into c.x, c.y and sigma, so none of them may grow until the uncertainties are
    // computed; the last index is inclusive.
    const CFitData data{c.x.data(), c.y.data(), sigma.data(), 0, n - 1, FitLoss::Poisson};
    CFitModel model{1, first ? 3 : 4, free, lo, hi, first ? kFirstOrder : kGeneralOrder, beta, nullptr};
    model.analyticDerivatives = true;
    CLmScratch lm;
    CLmState s = lm.State(a);
    // Stops after 3000 steps or once the damping reaches 1e12; the fitted values end up in a,
    // which everything below reads.
    for (int i = 0; i < 3000 && lm.alamda < 1e12; ++i) LmStep(data, model, s);
    const CFitQuality q = ComputeFitQuality(data, model, a, UncertaintyScale::Unscaled);
    const CPeakProperties pp =
        ComputePeakProperties(c.x.data(), 0, n - 1, [&](double t) { return model.PeakValue(a, 0, t); });
    c.peaks.push_back({pp.position, PeakPositionUncertainty(data, model, a, q, 0, pp.position), pp.area,
                       PeakAreaUncertainty(data, model, a, q, 0, pp.area)});
    return c;
}

std::vector<std::uint8_t> SyntheticBin(const std::vector<CBinCurve>& curves, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::uint8_t> bytes;
    for (const CBinCurve& s : curves) {
        CBinFields f;
        f.points = 250;
        f.low = 20;
        f.high = s.high;
        f.rate = static_cast<float>(s.rate);
        f.dataType = s.dataType;
        f.irrTime = s.irrTime;
        f.irrDoseRate = s.doseRate;
        // The first point lies one step above 20 °C (293.15 K) and the last at s.high: for 520, dt
        // is 2 and the points run from 295.15 to 793.15 K.
        const double dt = (s.high - 20) / 250.0, t0 = 293.15 + dt;
        CTruePeak p;
        p.e = s.e, p.b = s.b;
        p.amplitude = s.area / PeakArea(p, s.rate, 250, t0, dt);
        std::vector<std::int32_t> counts;
        for (const double m : PeakCounts(p, s.rate, 250, t0, dt))
            counts.push_back(static_cast<std::int32_t>(std::poisson_distribution<long>(m)(rng)));
        const std::vector<std::uint8_t> r = BinRecord(f, counts);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

// Saturates towards kImax as the dose grows, and reaches 63 % of it where dose + kD0 equals kDc.
double TrueSignal(double dose) { return kImax * (1 - std::exp(-(dose + kD0) / kDc)); }

std::vector<CBinCurve> DoseSeries(double natural) {
    std::vector<CBinCurve> specs;
    for (const double d : {10.0, 25.0, 50.0, 100.0, 200.0}) {
        CBinCurve s;
        s.area = TrueSignal(d);
        // The time that gives the dose at a rate of 0.1: 100 for a dose of 10, 2000 for 200.
        s.irrTime = static_cast<float>(d / 0.1);
        specs.push_back(s);
    }
    CBinCurve n;
    // A negative natural asks for a signal 5 % above kImax, which no dose on the curve gives.
    n.area = natural >= 0 ? TrueSignal(natural) : 1.05 * kImax;
    n.dataType = 0;
    n.irrTime = 0;
    specs.push_back(n);
    return specs;
}

}  // namespace orvex::test
