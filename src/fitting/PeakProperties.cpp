/*
 * Samples the peak on an even grid and gathers maximum and area in one pass.
 */
#include "fitting/PeakProperties.h"

namespace orvex {

CPeakProperties ComputePeakProperties(const float* x, int first, int last, const std::function<double(double)>& peak) {
    CPeakProperties r;
    if (first > last) return r;
    float xmin = 1e9f, xmax = -1e9f;
    for (int t = first; t <= last; ++t) {
        if (x[t] < xmin) xmin = x[t];
        if (x[t] > xmax) xmax = x[t];
    }
    // From 300 to 500 K the step is 0.02 K and the last sample lies at about 499.98 K.
    const double h = (static_cast<double>(xmax) - xmin) / 10000;
    r.height = -1e9;
    double at = xmin;
    for (int i = 0; i < 10000; ++i) {
        const double v = peak(at);
        r.area += v * h;
        if (v > r.height) {
            r.height = v;
            r.position = at;
        }
        at += h;
    }
    return r;
}

}  // namespace orvex
