#include "fitting/PeakProperties.h"

#include <algorithm>
#include <cmath>

namespace orvex {

namespace {

constexpr int kSamples = 10000;

// Whether v is a number above best.
bool Above(double v, double best) { return std::isfinite(v) && v > best; }

// From the end `edge` (where the samples were highest) outward in the
// direction dir: the bracket of the model's maximum, refined; the end itself
// when the peak rises all the way to the bound.
double FollowOutward(const std::function<double(double)>& peak, double edge, double dir, double h, double bound) {
    double inner = edge, at = edge, best = peak(edge);
    for (double step = h; std::fabs(at - edge) < bound; step *= 2) {
        const double next = at + dir * step;
        const double v = peak(next);
        if (!Above(v, best)) return MaximumIn(peak, dir > 0 ? inner : next, dir > 0 ? next : inner);
        inner = at;
        at = next;
        best = v;
    }
    return at;
}

}  // namespace

double MaximumIn(const std::function<double(double)>& f, double lo, double hi) {
    const double r = 0.5 * (std::sqrt(5.0) - 1);
    double c = hi - r * (hi - lo), d = lo + r * (hi - lo);
    double fc = f(c), fd = f(d);
    for (int i = 0; i < 200 && hi - lo > 1e-12 * std::fabs(hi); ++i) {
        if (fc > fd) {
            hi = d, d = c, fd = fc;
            c = hi - r * (hi - lo), fc = f(c);
        } else {
            lo = c, c = d, fc = fd;
            d = lo + r * (hi - lo), fd = f(d);
        }
    }
    return 0.5 * (lo + hi);
}

namespace {

// The sampled maximum at `position` (sample `best` of `samples`, h apart,
// from xmin to xmax) refined: between its neighbours, or followed outward
// where the samples rise to an end.
void Refine(const std::function<double(double)>& peak, double xmin, double xmax, double h, int best, int samples,
            CPeakProperties& r) {
    const double span = xmax - xmin;
    double position;
    if (best == 0 && Above(peak(xmin - h), r.height)) {
        position = FollowOutward(peak, xmin, -1, h, 10 * span);
        r.outside = true;
    } else if (best == samples - 1 && Above(peak(r.position + h), r.height)) {
        position = FollowOutward(peak, r.position, +1, h, 10 * span);
        r.outside = position > xmax;
    } else {
        position = MaximumIn(peak, r.position - h, r.position + h);
    }
    const double v = peak(position);
    if (Above(v, r.height) || v == r.height) {
        r.position = position;
        r.height = v;
    }
}

// The lowest and highest of x[first..last] (1e9 and -1e9 for none).
void RangeOf(const float* x, int first, int last, float& xmin, float& xmax) {
    xmin = 1e9f;
    xmax = -1e9f;
    for (int t = first; t <= last; ++t) {
        if (x[t] < xmin) xmin = x[t];
        if (x[t] > xmax) xmax = x[t];
    }
}

}  // namespace

CPeakProperties PeakMaximum(const float* x, int first, int last, const std::function<double(double)>& peak) {
    CPeakProperties r;
    if (first > last) return r;
    float xmin, xmax;
    RangeOf(x, first, last, xmin, xmax);
    // Samples one mean point spacing apart from xmin to xmax.
    const int samples = std::max(last - first + 1, 2);
    const double h = (static_cast<double>(xmax) - xmin) / (samples - 1);
    if (!(h > 0)) {
        r.position = xmin;
        r.height = peak(xmin);
        return r;
    }
    r.height = -1e9;
    int best = -1;
    for (int i = 0; i < samples; ++i) {
        const double at = xmin + i * h, v = peak(at);
        if (v > r.height) {
            r.height = v;
            r.position = at;
            best = i;
        }
    }
    if (best >= 0) Refine(peak, xmin, xmax, h, best, samples, r);
    return r;
}

CPeakProperties ComputePeakProperties(const float* x, int first, int last, const std::function<double(double)>& peak) {
    CPeakProperties r;
    if (first > last) return r;
    float xmin, xmax;
    RangeOf(x, first, last, xmin, xmax);
    const double h = (static_cast<double>(xmax) - xmin) / kSamples;
    r.height = -1e9;
    double at = xmin;
    int best = -1;
    for (int i = 0; i < kSamples; ++i) {
        const double v = peak(at);
        r.area += v * h;
        if (v > r.height) {
            r.height = v;
            r.position = at;
            best = i;
        }
        at += h;
    }
    if (best >= 0 && h > 0) Refine(peak, xmin, xmax, h, best, kSamples, r);
    return r;
}

double PeakFullWidth(const std::function<double(double)>& peak, double position, double height, double span) {
    if (!(height > 0) || !(span > 0)) return HUGE_VAL;
    const double half = 0.5 * height;
    double width = 0;
    for (const double dir : {-1.0, 1.0}) {
        double inside = position, outside = position;
        bool found = false;
        for (double step = span / 1000; std::fabs(outside - position) < 100 * span; step *= 2) {
            outside = inside + dir * step;
            const double v = peak(outside);
            if (!(v > half)) {  // below half, or not a number any more
                found = true;
                break;
            }
            inside = outside;
        }
        if (!found) return HUGE_VAL;
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (inside + outside);
            (peak(mid) > half ? inside : outside) = mid;
        }
        width += std::fabs(0.5 * (inside + outside) - position);
    }
    return width;
}

}  // namespace orvex
