// When a fit run in batches (FitBatch.h) has converged, for the window's fit
// of the current curve and for orvex-tool.  After every whole batch the
// measure (chi-square, or sum |y - f| for an l1 fit) is compared with the
// best seen: a batch that lowered it by less than `tolerance` of itself is
// stale, and the fit has converged after `patience` stale batches in a row,
// or at once when the measure is 0.  Before the first batch there is
// nothing to compare with: a finite measure is then an improvement.
#pragma once

#include <cmath>

namespace orvex {

// A damping past this no longer moves the parameters: the next batch starts
// the engine again (lambda -1) rather than running 230 steps in place.
inline constexpr double kStuckLambda = 1e12;

struct CFitConvergence {
    double tolerance = 1e-10;
    int patience = 1;
    double best = HUGE_VAL;
    int stale = 0;

    // After a whole batch with the measure `now`; true when converged.
    // Whether `now` is the best so far is `now < best` before the call.
    bool AfterBatch(double now) {
        const bool improved = std::isinf(best) ? std::isfinite(now) : now < best - tolerance * std::fabs(best);
        stale = improved ? 0 : stale + 1;
        if (now < best) best = now;
        return stale >= patience || now == 0;
    }
};

}  // namespace orvex
