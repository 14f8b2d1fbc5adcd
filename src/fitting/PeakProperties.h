// Position, height and area of one fitted peak over the X range of the data
// region: 10,000 samples from the smallest to the largest X of the region,
// the height the largest sampled value (the position its first sample), the
// area their left Riemann sum.
#pragma once

#include <functional>

namespace orvex {

struct CPeakProperties {
    double position = 0, height = 0, area = 0;
};

// x[first..last] are the region's abscissae; `peak` gives the peak's value.
// An empty region gives zeros.
CPeakProperties ComputePeakProperties(const float* x, int first, int last, const std::function<double(double)>& peak);

}  // namespace orvex
