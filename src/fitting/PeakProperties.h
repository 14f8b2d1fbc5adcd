// Position, height, area and width of one fitted peak over the X range of
// the data region.  10,000 samples from the smallest to the largest X of
// the region give the area (their left Riemann sum) and the sampled
// maximum, which is then refined by a golden-section search between its
// neighbours: the position is the model's own maximum to about 1e-9 of the
// region's width, the height the value there.  A peak whose samples rise
// to an end of the region is followed outward (steps doubling, up to ten
// widths of the region) to the model's maximum there, flagged `outside`;
// one that rises all the way keeps the end, also flagged.
#pragma once

#include <functional>

namespace orvex {

struct CPeakProperties {
    double position = 0, height = 0, area = 0;
    bool outside = false;  // the maximum lies beyond the region's X range
};

// x[first..last] are the region's abscissae; `peak` gives the peak's value.
// An empty region gives zeros.
CPeakProperties ComputePeakProperties(const float* x, int first, int last, const std::function<double(double)>& peak);

// The peak's maximum alone (position, height, outside; no area): sampled at
// the region's points instead of 10,000 samples, then refined and followed
// outward as above.
CPeakProperties PeakMaximum(const float* x, int first, int last, const std::function<double(double)>& peak);

// The maximum of f in [lo, hi] by golden-section search (f taken to have
// one maximum there).
double MaximumIn(const std::function<double(double)>& f, double lo, double hi);

// The full width at half maximum of a peak of maximum `height` at
// `position`: the distance of the points where it falls to half on either
// side, each found by stepping out (by 1/1,000 of `span`, doubling) and
// bisection; infinite where it does not fall to half within 100 spans.
double PeakFullWidth(const std::function<double(double)>& peak, double position, double height, double span);

// The separation rule: two peak maxima closer than half the smaller
// peak's full width at half maximum are one peak too many, unless one peak
// is more than twice as wide as the other (a narrow peak on a broad one,
// shapes a fit tells apart).
inline bool TooClose(double position1, double width1, double position2, double width2) {
    const double narrower = width1 < width2 ? width1 : width2, wider = width1 < width2 ? width2 : width1;
    const double apart = position1 > position2 ? position1 - position2 : position2 - position1;
    return apart < 0.5 * narrower && !(wider > 2 * narrower);
}

}  // namespace orvex
