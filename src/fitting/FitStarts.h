// The fit of one curve from one start or several: each start runs the
// engine in batches on a state of its own until it has converged, so that
// starts can run on threads; the best is kept.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "fitting/FitBatch.h"
#include "fitting/FitLoss.h"
#include "fitting/FitRun.h"
#include "fitting/LmEngine.h"

namespace orvex {

// How the starts of one fit run: the loss is the data's (CFitData::loss).
struct CStartOptions {
    int maxSteps = 20000;  // steps of one start at most
    int starts = 1;        // the given start and starts - 1 perturbed ones
    int threads = 1;       // the starts run on up to this many threads
    // Read between batches: a run ends there, its result so far kept.
    const std::atomic<bool>* cancel = nullptr;
};

// From the parameters a0 (kFitPeaks * kParamStride entries) until its run
// ends (FitRun.h), on a state of its own; against a lead (an earlier
// start's result) it also ends once behind it.  At most maxSteps steps.
CStartResult RunStart(const CFitData& data, const CFitModel& model, const double* a0, int maxSteps,
                      const CStartResult* lead = nullptr, const std::atomic<bool>* cancel = nullptr);

// Start k > 0 of a0: every free peak parameter moved at random with the
// seed k (the same numbers on every machine run of one build): E by 5 %,
// log s with it, amplitudes by 20 %, b - 1 by 30 %, a Gaussian's centre by
// 0.3 widths and its width by 15 %, other models' parameters by 5 %; held
// inside the limits.  The background is left as it is.
std::vector<double> PerturbedStart(const CFitModel& model, const double* a0, int k);

// o.starts starts (start 0 is a0 itself) on up to o.threads threads, each
// held against lead when one is given; the one with the lowest measure, the
// earlier start on a tie, whatever the thread count.
CStartResult RunStarts(const CFitData& data, const CFitModel& model, const double* a0, const CStartOptions& o,
                       const CStartResult* lead = nullptr);

// A further start a0 against the best fit so far, `first`: it ends as
// soon as it falls behind it (see RunStart), and runs for at most four
// times its steps (at least kScreenSteps); only if it is then better and
// still going does it go on to convergence within o.maxSteps in all (its
// trace then covers both runs).  A start that only creeps costs no more
// than a few first fits, one that trails hardly more than two batches.
inline constexpr int kScreenSteps = 2000;
CStartResult ScreenedStart(const CFitData& data, const CFitModel& model, const double* a0, const CStartOptions& o,
                           const CStartResult& first);

}  // namespace orvex
