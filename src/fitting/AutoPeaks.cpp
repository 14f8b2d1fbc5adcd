#include "fitting/AutoPeaks.h"

#include <algorithm>
#include <cmath>

#include "fitting/KineticsTerms.h"
#include "fitting/PeakModels.h"

namespace orvex {

namespace {

constexpr double kBoltzmann = 1.0 / kKelvinPerEv;  // eV/K

std::vector<double> MovingAverage(const float* y, int n, int half) {
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int lo = std::max(0, i - half), hi = std::min(n - 1, i + half);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) sum += y[j];
        out[static_cast<std::size_t>(i)] = sum / (hi - lo + 1);
    }
    return out;
}

// The temperature where the smoothed curve first falls below level walking
// from i in steps of dir, linearly interpolated; NaN when a rise (another
// peak) or the end of the curve comes first.
double HalfPoint(const float* x, const std::vector<double>& s, int i, int dir, double level) {
    const int n = static_cast<int>(s.size());
    double lowest = s[static_cast<std::size_t>(i)];
    for (int j = i + dir; j >= 0 && j < n; j += dir) {
        const double v = s[static_cast<std::size_t>(j)];
        if (v < level) {
            const double prev = s[static_cast<std::size_t>(j - dir)];
            const double f = (prev - level) / (prev - v);
            return x[j - dir] + f * (x[j] - x[j - dir]);
        }
        // A clear rise again: the valley before a neighbour.
        if (v > lowest * 1.02 + 1e-12) return std::nan("");
        lowest = std::min(lowest, v);
    }
    return std::nan("");
}

}  // namespace

std::vector<CInitialPeak> FindInitialPeaks(const float* x, const float* y, int n, int count) {
    std::vector<CInitialPeak> peaks;
    if (n < 5 || count < 1) return peaks;
    const int half = std::max(1, n / 100);
    const std::vector<double> s = MovingAverage(y, n, half);
    // -d2y/dT2 on the smoothed curve (non-uniform steps).
    std::vector<double> curv(static_cast<std::size_t>(n), 0.0);
    for (int i = 1; i + 1 < n; ++i) {
        const double h1 = x[i] - x[i - 1], h2 = x[i + 1] - x[i];
        if (h1 <= 0 || h2 <= 0) continue;
        const double d2 = 2.0 * (h1 * s[i + 1] - (h1 + h2) * s[i] + h2 * s[i - 1]) / (h1 * h2 * (h1 + h2));
        curv[static_cast<std::size_t>(i)] = -d2;
    }
    const std::vector<double> c = MovingAverage(std::vector<float>(curv.begin(), curv.end()).data(), n, half);
    std::vector<int> candidates;
    for (int i = 1; i + 1 < n; ++i)
        if (c[i] > 0 && c[i] >= c[i - 1] && c[i] > c[i + 1] && s[i] > 0) candidates.push_back(i);
    std::sort(candidates.begin(), candidates.end(), [&](int a, int b) { return s[a] > s[b]; });
    const int gap = std::max(2, 2 * half);
    std::vector<int> chosen;
    for (int i : candidates) {
        if (static_cast<int>(chosen.size()) == count) break;
        if (std::none_of(chosen.begin(), chosen.end(), [&](int j) { return std::abs(i - j) < gap; }))
            chosen.push_back(i);
    }
    for (int i : chosen) {
        CInitialPeak p;
        p.tm = x[i];
        p.im = s[static_cast<std::size_t>(i)];
        const double k = kBoltzmann;
        const double t1 = HalfPoint(x, s, i, -1, p.im / 2), t2 = HalfPoint(x, s, i, +1, p.im / 2);
        if (std::isfinite(t2) && t2 > p.tm) {
            p.halfWidth = t2 - p.tm;
            p.energy = 0.976 * k * p.tm * p.tm / p.halfWidth;
        } else if (std::isfinite(t1) && t1 < p.tm) {
            p.halfWidth = p.tm - t1;
            p.energy = 1.51 * k * p.tm * p.tm / p.halfWidth - 3.16 * k * p.tm;
        }
        if (!(p.energy > 0)) p.energy = p.tm / 500.0;
        peaks.push_back(p);
    }
    return peaks;
}

bool InitialPeakParameters(int model, const CInitialPeak& peak, double beta, double* a) {
    const double k = kBoltzmann;
    if (model == 0 || model == 1) {
        const double e = peak.energy, tm = peak.tm;
        a[0] = e;
        a[1] = std::log10(beta * e / (k * tm * tm)) + e / (k * tm) / std::log(10.0);
        a[2] = 1.0;
        a[3] = 1.5;
        const double unit = PeakModelValue(model, a, beta, tm);
        a[2] = unit > 0 && std::isfinite(unit) ? peak.im / unit : peak.im;
        return true;
    }
    if (model == 3) {
        a[0] = 0;
        a[1] = peak.im;
        a[2] = peak.tm;
        // A Gaussian falls to half at 1.1774 standard deviations.
        a[3] = peak.halfWidth > 0 ? peak.halfWidth / 1.1774 : peak.tm / 50.0;
        return true;
    }
    return false;
}

}  // namespace orvex
