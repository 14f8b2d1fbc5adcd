/*
 * Turns the fit's covariance into standard uncertainties for one peak's area and position. Both
 * public functions check their input, express the property as a function of the parameter array,
 * and hand it to one shared routine. That routine differentiates the property numerically on a
 * private copy of the parameters and combines the gradient with the matching covariance entries.
 * The caller's parameters are never changed.
 */
#include "fitting/PeakUncertainty.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "fitting/PeakProperties.h"

namespace orvex {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// g' C g over peak p's free parameters, g from `property` of the
// parameters (relative step 1e-6, absolute for a parameter at 0).
double DeltaMethod(const CFitModel& model, const double* a, const CFitQuality& q, int p,
                   const std::function<double(const double*)>& property) {
    const int mfit = q.freeParams;
    if (p < 0 || p >= model.peaks || q.covariance.size() != static_cast<std::size_t>(mfit) * mfit) return 0;
    // The copy reads kFitPeaks * kFitParams entries, so a must hold at least that many.
    std::vector<double> at(a, a + kFitPeaks * kFitParams);
    std::vector<int> order;  // free order of the peak's free parameters
    std::vector<double> g;
    int index = 0;
    for (int j = 0; j < model.Count(); ++j) {
        if (model.free[model.FreeAt(j)] == 0) continue;
        if (j < model.PeakParams() && j / model.paraNum == p) {
            double& v = at[static_cast<std::size_t>(model.ValueIndex(j))];
            const double keep = v, h = keep != 0 ? 1e-6 * std::fabs(keep) : 1e-6;
            v = keep + h;
            const double up = property(at.data());
            v = keep - h;
            const double down = property(at.data());
            // Restored exactly, so that the next parameter's difference is taken with this one at
            // its fitted value.
            v = keep;
            order.push_back(index);
            g.push_back((up - down) / (2 * h));
        }
        // Counts free parameters of other peaks and the background too, because covariance rows
        // run over all of them: with two free in peak 0, peak 1's first is row 2.
        ++index;
    }
    double variance = 0;
    for (std::size_t r = 0; r < order.size(); ++r)
        for (std::size_t c = 0; c < order.size(); ++c) variance += g[r] * g[c] * q.covariance[q.At(order[r], order[c])];
    return order.empty() ? 0.0 : std::sqrt(variance);
}

double RegionSum(const CFitData& data, const CFitModel& model, const double* a, int p) {
    double sum = 0;
    // Stops before last because each trapezoid reads t + 1; a one-point region sums to 0.
    for (int t = data.first; t < data.last; ++t)
        sum += 0.5 * (model.PeakValue(a, p, data.x[t]) + model.PeakValue(a, p, data.x[t + 1])) *
               (static_cast<double>(data.x[t + 1]) - data.x[t]);
    return sum;
}

// The maximum of peak p in [lo, hi].
double RefinedMaximum(const CFitModel& model, const double* a, int p, double lo, double hi) {
    return MaximumIn([&](double x) { return model.PeakValue(a, p, x); }, lo, hi);
}

}  // namespace

double PeakAreaUncertainty(const CFitData& data, const CFitModel& model, const double* a, const CFitQuality& q, int p,
                           double area) {
    if (p < 0 || p >= model.peaks) return 0;
    const double sum = RegionSum(data, model, a, p);
    if (sum == 0 || !std::isfinite(sum)) return kNaN;
    const double u = DeltaMethod(model, a, q, p, [&](const double* at) { return RegionSum(data, model, at, p); });
    // Rescales to the caller's area: sum 100, u 3 and area 200 give 6.
    return std::fabs(area / sum) * u;
}

double PeakPositionUncertainty(const CFitData& data, const CFitModel& model, const double* a, const CFitQuality& q,
                               int p, double position) {
    if (p < 0 || p >= model.peaks || data.first > data.last) return 0;
    const auto [lo, hi] = std::minmax_element(data.x + data.first, data.x + data.last + 1);
    // For a region of 300 to 500 K this is 0.06 K.
    const double step = 3 * (static_cast<double>(*hi) - *lo) / 10000;
    if (!(step > 0) || !std::isfinite(position)) return kNaN;
    // Search around the refined maximum so that a small change of a
    // parameter moves it smoothly.
    const double centre = RefinedMaximum(model, a, p, position - step, position + step);
    return DeltaMethod(model, a, q, p,
                       [&](const double* at) { return RefinedMaximum(model, at, p, centre - step, centre + step); });
}

}  // namespace orvex
