// A batch of the fit: 230 Levenberg-Marquardt steps with progress reports
// and, after the steps j = 0 and j = 200, the extrapolation check.
//
// Report: after every step j that is a multiple of 2000 / (P K) (P peaks of
// K parameters).  Trend: every parameter counts +1 for each step that raised
// it and -1 for each step that lowered it.  Extrapolation check: at the
// current point chi2 is evaluated; every parameter with |trend| >= 100 moves
// on by 20 times its net movement since the last check (value += 20 (value -
// anchor)); the new point is kept only when every parameter stays inside its
// limits and chi2 did not grow (and is a number), otherwise every parameter
// goes back, and the curvature, gradient and chi2 are those of the point it
// went back to.
//
// The batch can be cut into pieces (a step, a report, or one chi2
// evaluation of the check) and resumed: the state it carries is complete, so a batch run in
// pieces gives the parameters, reports and results of one run in one go.
#pragma once

#include <functional>

#include "fitting/LmEngine.h"

namespace orvex {

inline constexpr int kBatchSteps = 230;
inline constexpr int kExtrapolationEvery = 200;

// Steps between two reports of a fit of `parameters` = P K parameters.
inline int ReportInterval(int parameters) { return 2000 / (parameters > 0 ? parameters : 1); }

// The pieces of a batch.
enum class BatchPiece { Step, Report, Extrapolate, Judge };

struct CFitBatch {
    bool running = false;  // begun and not ended
    int j = 0;             // the step the next piece belongs to
    BatchPiece next = BatchPiece::Step;
    bool ok = true;
    int steps = 0;  // steps made since the fit started (kept across batches)
    // Of those: steps that moved a parameter, and steps that did not because
    // chi-square at their trial point was not a finite number.
    int accepted = 0, notFinite = 0;
    int trend[kFitPeaks * kParamStride] = {};
    double anchor[kFitPeaks * kParamStride] = {};
    double prev[kFitPeaks * kParamStride] = {};
};

// Whether every step of the fit so far was rejected because its trial point
// was not finite: the parameters are still the start values, not a result.
inline bool EveryStepRejected(const CFitBatch& b) { return b.steps > 0 && b.accepted == 0 && b.notFinite > 0; }

// Runs the batch (beginning it when none is running) until it ends, then
// returns true; or until moreTime(next piece) answers false between two
// pieces, then returns false and the next call goes on.  report(j) is called after the
// steps that are reported.  `scratch` holds P K doubles.
bool RunBatch(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& batch, double* scratch,
              const std::function<void(int j)>& report, const std::function<bool(BatchPiece)>& moreTime);

}  // namespace orvex
