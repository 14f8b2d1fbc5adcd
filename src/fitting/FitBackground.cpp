#include "fitting/FitBackground.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fitting/LmEngine.h"

namespace orvex {

namespace {

// The background alone fitted to the lower edge of the curve: points more
// than two of their counting sigmas above it (the peaks) weigh a thousandth
// of the others, the weights following the fit for up to twelve rounds of
// 40 steps; so the term passes under the peaks, through the stretches where
// the curve is background only.  b: the start values on entry.
void FitUnderPeaks(int kind, const CFitData& data, double* b) {
    const int n = data.last - data.first + 1;
    if (n < 6) return;
    const CBackgroundLimits limits = BackgroundLimits(kind);
    double paraMin[kFitParams] = {}, paraMax[kFitParams] = {};
    for (int i = 0; i < kBackgroundParamsMax; ++i) {
        paraMin[kBackgroundLimit + i] = limits.min[i];
        paraMax[kBackgroundLimit + i] = limits.max[i];
    }
    std::vector<int> free(kFitPeaks * kFitParams, 1);
    const CFitModel model{0, 1, free.data(), paraMin, paraMax, 0, 1.0, nullptr, kind, true};
    std::vector<double> a(kFitPeaks * kFitParams, 0.0), sigma(static_cast<std::size_t>(data.last + 1), 1.0);
    std::copy(b, b + kBackgroundParamsMax, a.begin() + kBackgroundSlot);
    std::vector<char> above(static_cast<std::size_t>(data.last + 1), 0);
    CLmScratch scratch;
    CLmState s = scratch.State(a.data());
    const CFitData weighed{data.x, data.y, sigma.data(), data.first, data.last};
    for (int round = 0; round < 12; ++round) {
        bool changed = round == 0;
        for (int t = data.first; t <= data.last; ++t) {
            const double level = BackgroundValue(kind, a.data() + kBackgroundSlot, data.x[t]);
            const char up = data.y[t] > level + 2 * std::sqrt(std::max(level, 1.0)) ? 1 : 0;
            changed = changed || up != above[static_cast<std::size_t>(t)];
            above[static_cast<std::size_t>(t)] = up;
            sigma[static_cast<std::size_t>(t)] = up != 0 ? std::sqrt(1000.0) : 1.0;
        }
        if (!changed) break;
        scratch.alamda = -1;
        for (int step = 0; step < 40; ++step) LmStep(weighed, model, s);
    }
    if (std::all_of(a.begin() + kBackgroundSlot, a.begin() + kBackgroundSlot + kBackgroundParamsMax,
                    [](double v) { return std::isfinite(v); }))
        std::copy(a.begin() + kBackgroundSlot, a.begin() + kBackgroundSlot + kBackgroundParamsMax, b);
}

}  // namespace

void RegionXRange(const CFitData& data, double& low, double& high) {
    low = HUGE_VAL;
    high = -HUGE_VAL;
    for (int t = data.first; t <= data.last; ++t) {
        low = std::min(low, static_cast<double>(data.x[t]));
        high = std::max(high, static_cast<double>(data.x[t]));
    }
}

void StartBackground(int kind, const CFitData& data, double* b) {
    if (data.first > data.last) return;
    double low = data.y[data.first];
    for (int t = data.first; t <= data.last; ++t) low = std::min(low, static_cast<double>(data.y[t]));
    low = std::max(low, 0.0);
    b[0] = low;
    b[1] = 0;
    if (kind == kExpBackground) {
        const int n = data.last - data.first + 1, tail = std::max(n / 20, 1);
        double end = 0;
        for (int t = data.last - tail + 1; t <= data.last; ++t) end += data.y[t];
        end /= tail;
        const double span = std::fabs(static_cast<double>(data.x[data.last]) - data.x[data.first]);
        b[2] = std::max(span / 4, 5.0);
        b[1] = std::max(end - low, 1e-3) * std::exp(-static_cast<double>(data.x[data.last]) / b[2]);
    }
    FitUnderPeaks(kind, data, b);
}

}  // namespace orvex
