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

struct CStartResult {
    std::vector<double> a;  // the parameters at the best point of this run
    double measure = 0;     // chi-square, the deviance or sum |y - f| there
    int steps = 0;
    int start = 0;           // which start it was
    std::string stop;        // why it ended
    bool stepLimit = false;  // ended at its step limit, not converged
    bool rejected = false;   // every step rejected at a trial point that is not finite
    // The best measure after each batch: (steps made, measure), for a later
    // start to be held against.
    std::vector<std::pair<int, double>> trace;
};

// From the parameters a0 (kFitPeaks * kParamStride entries) until converged:
// the measure fell by less than 1e-10 of itself over a batch (l2 and
// poisson; a lambda past 1e12, where no step is taken any more, is started
// again first), or by less than 1 % of one mean absolute residual in each
// of three batches in a row (l1, whose weights sigma_t^2 = max(|r_t|, 5 % of
// the mean |r|) follow the residuals after every batch, so that chi-square
// is about sum |r_t|).  Parameters at a limit sit out a step whose gradient
// points out of their range; kinetics peaks are differentiated in closed
// form.  At most maxSteps steps.  Against a lead (an earlier start's
// result), the run also ends after a batch, from its kRaceFrom-th step on,
// whose best measure is more than kBehind above the lead's best after as
// many steps (its final best once past its steps): such a start ends worse
// than the lead.  Its first two batches are not judged: a start far from
// the curve can spend its first batch stuck at a high damping before a
// restart moves it.
inline constexpr double kBehind = 0.02;
inline constexpr int kRaceFrom = 2 * kBatchSteps;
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
