// The end of every fit, from the curve, the model and the parameters alone,
// so that it can be worked out where the fit ran (the automatic fit's
// worker) and stored by the document afterwards: the quality under the
// fit's loss and weights (the Poisson loss's uncertainties unscaled), R,
// which free parameters ended at a limit, each peak's maximum, height and
// area and their uncertainties.
#pragma once

#include "fitting/FitQuality.h"
#include "fitting/LmEngine.h"

namespace orvex {

struct CFitOutcome {
    bool finite = false;  // chi-square and every parameter are finite numbers
    CFitQuality quality;
    double r = 0;  // 1 - chi-square / sum y^2 / sigma^2
    // By FreeIndex (the background's at kBackgroundSlot + i): a free
    // parameter that ended at one of its limits.
    bool atLimit[kFitPeaks * kFitParams] = {};
    double pos[kFitPeaks] = {}, height[kFitPeaks] = {}, area[kFitPeaks] = {};  // PeakProperties.h
    double posU[kFitPeaks] = {}, areaU[kFitPeaks] = {};                        // u(Tm), u(area)
    bool tmOutside[kFitPeaks] = {};  // the peak's maximum lies beyond the region
};

// Nothing but `finite` and the quality where chi-square or a parameter is
// not a finite number.
CFitOutcome FitOutcomeOf(const CFitData& data, const CFitModel& model, const double* a);

}  // namespace orvex
