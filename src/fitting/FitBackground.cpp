/*
 * Derives start values for the background straight from the measured counts, leaving b untouched
 * when the region is empty.
 */
#include "fitting/FitBackground.h"

#include <algorithm>

#include "fitting/LmEngine.h"

namespace orvex {

void StartBackground(int kind, const CFitData& data, double* b) {
    if (data.first > data.last) return;
    double low = data.y[data.first];
    for (int t = data.first; t <= data.last; ++t) low = std::min(low, static_cast<double>(data.y[t]));
    b[0] = low;
    b[1] = 0;
    if (kind != kExpBackground) return;
    const int n = data.last - data.first + 1, tail = std::max(n / 20, 1);
    double end = 0;
    for (int t = data.last - tail + 1; t <= data.last; ++t) end += data.y[t];
    end /= tail;
    const double span = std::fabs(static_cast<double>(data.x[data.last]) - data.x[data.first]);
    b[2] = std::max(span / 4, 5.0);
    // Solves low + b exp(T / c) = end at the last point; the 1e-3 floor keeps b positive when the
    // tail is no higher than the minimum.
    b[1] = std::max(end - low, 1e-3) * std::exp(-static_cast<double>(data.x[data.last]) / b[2]);
}

}  // namespace orvex
