/*
 * Turns a parameter set into the stored outcome of a fit, in stages that each feed the next.
 * Quality comes first and decides whether to go on; the peak shapes follow, and their areas and
 * positions are then handed to the uncertainty functions together with the covariance in the
 * quality.
 */
#include "fitting/FitEnd.h"

#include <vector>

#include "fitting/FitBackground.h"
#include "fitting/PeakProperties.h"
#include "fitting/PeakUncertainty.h"

namespace orvex {

CFitOutcome FitOutcomeOf(const CFitData& data, const CFitModel& model, const double* a) {
    CFitOutcome out;
    // ComputeFitQuality takes a mutable pointer, so it works on a copy; the caller's array must
    // hold all kFitPeaks * kFitParams entries.
    std::vector<double> at(a, a + kFitPeaks * kFitParams);
    out.quality = ComputeFitQuality(data, model, at.data(), UncertaintyScaleOf(data.loss));
    if (!FiniteFit(model, a, out.quality.chisq)) return out;
    out.finite = true;
    double norm = 0;
    for (int t = data.first; t <= data.last; ++t) norm += data.y[t] * data.y[t] / (data.sigma[t] * data.sigma[t]);
    out.r = 1.0 - out.quality.chisq / norm;
    for (int p = 0; p < model.peaks; ++p) {
        const CPeakProperties shape =
            ComputePeakProperties(data.x, data.first, data.last, [&](double x) { return model.PeakValue(a, p, x); });
        out.pos[p] = shape.position;
        out.height[p] = shape.height;
        out.area[p] = shape.area;
        out.tmOutside[p] = shape.outside;
    }
    // A locked parameter stays false here even when its value equals a limit.
    for (int p = 0; p < model.peaks; ++p)
        for (int k = 0; k < model.paraNum; ++k)
            out.atLimit[FreeIndex(p, k, model.paraNum)] =
                model.free[FreeIndex(p, k, model.paraNum)] != 0 && AtLimit(model, a, p, k);
    for (int i = 0; i < BackgroundParams(model.background); ++i)
        out.atLimit[kBackgroundSlot + i] = model.free[kBackgroundSlot + i] != 0 && BackgroundAtLimit(data, model, a, i);
    // Needs area and pos from the loop above, so it cannot be merged ahead of them.
    for (int p = 0; p < model.peaks; ++p) {
        out.areaU[p] = PeakAreaUncertainty(data, model, a, out.quality, p, out.area[p]);
        out.posU[p] = PeakPositionUncertainty(data, model, a, out.quality, p, out.pos[p]);
    }
    return out;
}

}  // namespace orvex
