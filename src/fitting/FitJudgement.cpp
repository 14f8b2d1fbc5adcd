/*
 * Measures each fitted peak and decides whether the set of peaks makes sense as a result.
 * PeakShapes derives position, height and width from the model curve; DegenerateFaults takes those
 * shapes with the parameters and reports what disqualifies them. Both number peaks by slot, so the
 * shapes must come from the same model and parameters.
 */
#include "fitting/FitJudgement.h"

#include <algorithm>
#include <cmath>

#include "fitting/FitQuality.h"
#include "fitting/PeakProperties.h"

namespace orvex {

const char* StatusName(FitStatus status) {
    switch (status) {
    case FitStatus::Fitted: return "fitted";
    case FitStatus::NotConverged: return "not-converged";
    case FitStatus::Degenerate: return "degenerate";
    case FitStatus::Refused: return "refused";
    case FitStatus::Failed: break;
    }
    return "failed";
}

std::vector<CPeakShape> PeakShapes(const CFitData& data, const CFitModel& model, const double* a) {
    std::vector<CPeakShape> shapes(static_cast<std::size_t>(std::max(model.peaks, 0)));
    double low, high;
    RegionXRange(data, low, high);
    for (int p = 0; p < model.peaks; ++p) {
        // The peak alone, without the other peaks or the background, is what gets measured.
        const auto peak = [&](double x) { return model.PeakValue(a, p, x); };
        const CPeakProperties r = PeakMaximum(data.x, data.first, data.last, peak);
        CPeakShape& s = shapes[static_cast<std::size_t>(p)];
        s.tm = r.position;
        s.im = r.height;
        s.outside = r.outside;
        s.fwhm = PeakFullWidth(peak, r.position, r.height, high - low);
    }
    return shapes;
}

std::vector<CPeakFault> DegenerateFaults(const CFitData& data, const CFitModel& model, const double* a,
                                         const std::vector<CPeakShape>& shapes) {
    std::vector<CPeakFault> faults;
    double largest = 0;
    for (int t = data.first; t <= data.last; ++t) largest = std::max(largest, static_cast<double>(data.y[t]));
    // With fewer shapes than peaks, only the peaks that have a shape are judged.
    const int peaks = std::min(model.peaks, static_cast<int>(shapes.size()));
    std::vector<char> dead(static_cast<std::size_t>(std::max(peaks, 0)), 0);
    for (int p = 0; p < peaks; ++p) {
        // Written as a negated >= so that a NaN height also counts as no height. With a largest
        // count of 50000 the threshold is 0.05.
        if (!(shapes[static_cast<std::size_t>(p)].im >= 1e-6 * largest)) {
            faults.push_back({PeakFault::NoHeight, p, -1, shapes[static_cast<std::size_t>(p)].im});
            dead[static_cast<std::size_t>(p)] = 1;
            // A peak without height gets this one fault only: its limits are not checked, and the
            // dead flag keeps it out of the pair test.
            continue;
        }
        int free = 0, atLimit = 0;
        for (int k = 0; k < model.paraNum; ++k) {
            if (model.free[FreeIndex(p, k, model.paraNum)] == 0) continue;
            ++free;
            if (AtLimit(model, a, p, k)) ++atLimit;
        }
        // A fully locked peak has free == 0 and is not reported, since its values were given
        // rather than fitted.
        if (free > 0 && atLimit == free) faults.push_back({PeakFault::AtLimits, p});
    }
    // A peak without height has no width to judge by.
    for (int p = 0; p < peaks; ++p)
        for (int q = p + 1; q < peaks; ++q) {
            // Each pair is visited once with p < q. Widths of 20 and 30 put 0.5 * 20 = 10 into the
            // fault's value.
            const CPeakShape &u = shapes[static_cast<std::size_t>(p)], &v = shapes[static_cast<std::size_t>(q)];
            if (dead[static_cast<std::size_t>(p)] == 0 && dead[static_cast<std::size_t>(q)] == 0 &&
                TooClose(u.tm, u.fwhm, v.tm, v.fwhm))
                faults.push_back({PeakFault::TooClose, p, q, 0.5 * std::min(u.fwhm, v.fwhm)});
        }
    return faults;
}

}  // namespace orvex
