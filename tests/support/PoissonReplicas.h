// Glow curves of known kinetics with Poisson noise, fitted by orvex-tool's
// fit of one curve with --loss poisson, and how often the uncertainties it
// reports cover the truth.  Shared by the quick guard in the tests and the
// full study under bench/ (1,000 replicas and more).
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "FitCurve.h"
#include "fitting/FitLayout.h"
#include "fitting/PeakModels.h"
#include "fitting/PeakProperties.h"
#include "platform/Workers.h"

namespace orvex::test {

// 500 points at 0.5 K and 2 K/s; each peak's amplitude scaled so that it
// alone reaches `counts` at its maximum.
struct CCoverageCase {
    const char* name;
    int model;
    std::vector<std::vector<double>> peaks;  // E, log10 s, amplitude (, b)
    double firstT = 330;
    static constexpr int kPoints = 500;
    static constexpr double kStep = 0.5, kBeta = 2.0;

    double X(int i) const { return firstT + kStep * i; }
    double Value(double x) const {
        double f = 0;
        for (const auto& p : peaks) f += PeakModelValue(model, p.data(), kBeta, x);
        return f;
    }
};

inline CCoverageCase Scaled(CCoverageCase c, const std::vector<double>& counts) {
    for (std::size_t p = 0; p < c.peaks.size(); ++p) {
        c.peaks[p][2] = 1;
        double top = 0;
        for (int i = 0; i < CCoverageCase::kPoints; ++i)
            top = std::max(top, PeakModelValue(c.model, c.peaks[p].data(), CCoverageCase::kBeta, c.X(i)));
        c.peaks[p][2] = counts[p] / top;
    }
    return c;
}

// A general-order peak, a first-order peak and two general-order peaks,
// about 10^4 counts at the maximum, and the general-order peak at 10^5.
inline std::vector<CCoverageCase> CoverageCases() {
    return {Scaled({"general order", kGeneralOrder, {{1.2, 12.5, 1, 1.4}}}, {1e4}),
            Scaled({"first order", kFirstOrder, {{1.2, 12.5, 1}}}, {1e4}),
            Scaled({"two general-order peaks", kGeneralOrder, {{1.2, 12.5, 1, 1.4}, {1.35, 13.0, 1, 1.4}}}, {1e4, 7e3}),
            Scaled({"general order, 10^5 counts", kGeneralOrder, {{1.2, 12.5, 1, 1.4}}}, {1e5})};
}

// Replica r of case c: Poisson counts, seeded by r, as a two-column CSV.
inline bool WriteReplica(const CCoverageCase& c, int replica, const std::string& path) {
    std::mt19937_64 random(0x5eed0000u + static_cast<unsigned>(replica));
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    for (int i = 0; i < CCoverageCase::kPoints; ++i) {
        std::poisson_distribution<long> counts(c.Value(c.X(i)));
        std::fprintf(f, "%.2f,%ld\n", c.X(i), counts(random));
    }
    return std::fclose(f) == 0;
}

// The start: every peak off its truth (E and log s 3 % low, amplitude 20 %
// high, b 1.3), written as an --init file.
inline CInitPeaks StartOf(const CCoverageCase& c) {
    CInitPeaks init;
    for (const auto& p : c.peaks) {
        std::vector<double> v = p;
        v[0] *= 0.97;
        v[1] *= 0.97;
        v[2] *= 1.2;
        if (v.size() > 3) v[3] = 1.3;
        init.peaks.push_back(v);
        init.locks.emplace_back();
    }
    init.max = {3, 30, 1e15, 2};
    return init;
}

// Per checked parameter (E, log s, b and the maximum Tm of every peak): how
// often |estimate - truth| <= k u for k = 1 and 2, and the estimates' mean
// error and spread.
struct CCoverage {
    struct CParameter {
        std::string name;
        int within1 = 0, within2 = 0, fitted = 0;
        double sumError = 0, sumSquares = 0;
        double Share(int n) const { return fitted > 0 ? static_cast<double>(n) / fitted : 0; }
        double Bias() const { return fitted > 0 ? sumError / fitted : NAN; }
        double Spread() const {
            const double m = Bias();
            return fitted > 1 ? std::sqrt(std::max(sumSquares / fitted - m * m, 0.0) * fitted / (fitted - 1)) : NAN;
        }
    };
    std::vector<CParameter> parameters;
    int failed = 0;
};

// Fits `replicas` replicas of c on `threads` threads; the curves are written
// into folder.
inline CCoverage MeasureCoverage(const CCoverageCase& c, int replicas, int threads, const std::string& folder) {
    CFitOptions o;
    o.model = c.model;
    o.loss = FitLoss::Poisson;
    o.heatingRate = CCoverageCase::kBeta;
    const CInitPeaks init = StartOf(c);
    std::vector<int> checked = {0, 1};
    if (c.model == kGeneralOrder) checked.push_back(3);
    const int K = static_cast<int>(c.peaks[0].size());
    std::vector<CCurveFit> fits(static_cast<std::size_t>(replicas));
    std::atomic<int> next{0};
    RunOnThreads(threads, [&](int) {
        for (int r = next++; r < replicas; r = next++) {
            const std::string path = folder + "/replica" + std::to_string(r) + ".csv";
            if (WriteReplica(c, r, path)) FitOne(path, o, &init, fits[static_cast<std::size_t>(r)]);
        }
    });
    CCoverage cov;
    const char* names[4] = {"E", "log s", "amplitude", "b"};
    std::vector<double> trueTm;
    for (std::size_t p = 0; p < c.peaks.size(); ++p) {
        for (const int k : checked) cov.parameters.push_back({"peak " + std::to_string(p) + " " + names[k]});
        cov.parameters.push_back({"peak " + std::to_string(p) + " Tm"});
        const auto peak = [&](double x) { return PeakModelValue(c.model, c.peaks[p].data(), CCoverageCase::kBeta, x); };
        trueTm.push_back(MaximumIn(peak, c.X(0), c.X(CCoverageCase::kPoints - 1)));
    }
    for (const CCurveFit& f : fits) {
        if (f.status != FitStatus::Fitted || f.peaks != static_cast<int>(c.peaks.size())) {
            ++cov.failed;
            continue;
        }
        std::size_t i = 0;
        const auto count = [&](double error, double u) {
            CCoverage::CParameter& q = cov.parameters[i++];
            ++q.fitted;
            q.within1 += std::fabs(error) <= u ? 1 : 0;
            q.within2 += std::fabs(error) <= 2 * u ? 1 : 0;
            q.sumError += error;
            q.sumSquares += error * error;
        };
        for (std::size_t p = 0; p < c.peaks.size(); ++p) {
            for (const int k : checked)
                count(f.a[ParamIndex(static_cast<int>(p), k)] - c.peaks[p][static_cast<std::size_t>(k)],
                      f.quality.uncertainty[FreeIndex(static_cast<int>(p), k, K)]);
            count(f.pos[p] - trueTm[p], f.posU[p]);
        }
    }
    return cov;
}

}  // namespace orvex::test
