// The standard uncertainties of a fitted peak's area and temperature of
// maximum (PeakProperties.h) by the delta method: u^2 = g' C g, g the
// gradient of the property in the peak's free parameters (central
// differences), C their block of the fit quality's covariance.  0 when the
// peak has no free parameter, NaN when one of them has no uncertainty or
// the property cannot be differentiated.
#pragma once

#include "fitting/FitQuality.h"

namespace orvex {

// The gradient is that of the trapezoid sum over the region's points,
// taken relative to that sum and scaled by `area`.
double PeakAreaUncertainty(const CFitData& data, const CFitModel& model, const double* a, const CFitQuality& q, int p,
                           double area);

// The maximum refined from `position` (golden-section search within three
// of the 10,000 sampling steps of the region), and its uncertainty.
double PeakPositionUncertainty(const CFitData& data, const CFitModel& model, const double* a, const CFitQuality& q,
                               int p, double position);

}  // namespace orvex
