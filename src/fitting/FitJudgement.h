// How a fit ended, one vocabulary for the window's log and orvex-tool's
// JSON, and what makes a fit degenerate.
//
//   fitted         converged, and no peak is degenerate
//   not-converged  the step limit came first
//   degenerate     a peak without height (Im below 1e-6 of the region's
//                  largest count), a peak at a limit in every free
//                  parameter, or two peaks closer than the separation rule
//                  (PeakProperties.h: half the narrower one's full width at
//                  half maximum)
//   refused        the curve or its set-up cannot be fitted
//   failed         no result (every step rejected, numbers not finite)
#pragma once

#include <vector>

#include "fitting/LmEngine.h"

namespace orvex {

enum class FitStatus { Fitted, NotConverged, Degenerate, Refused, Failed };

// "fitted", "not-converged", "degenerate", "refused" or "failed".
const char* StatusName(FitStatus status);

// A fitted peak's maximum (PeakProperties.h), its height there and its
// full width at half maximum.
struct CPeakShape {
    double tm = 0, im = 0, fwhm = 0;
    bool outside = false;  // the maximum lies beyond the region
};
std::vector<CPeakShape> PeakShapes(const CFitData& data, const CFitModel& model, const double* a);

enum class PeakFault { NoHeight, AtLimits, TooClose };
struct CPeakFault {
    PeakFault kind;
    int peak;          // its slot
    int other = -1;    // TooClose: the other peak's slot
    double value = 0;  // NoHeight: its height; TooClose: half the narrower one's FWHM
};

// What makes the fit degenerate (empty: nothing).
std::vector<CPeakFault> DegenerateFaults(const CFitData& data, const CFitModel& model, const double* a,
                                         const std::vector<CPeakShape>& shapes);

}  // namespace orvex
