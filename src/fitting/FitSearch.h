// The search for a glow curve's fit, as every front end runs it (the
// window's automatic fit, orvex-tool fit, the dose analyses).
//
// - Given start peaks: the starts from them (FitStarts.h), the best kept.
// - A count N of peaks placed on the curve: every count n = 1 .. N in
//   turn, each from
//     its own placement (AutoPeaks.h) over the background term's start
//     values, then, each screened against the best so far, a second
//     placement on the curve less those values (weighed by counting
//     statistics) and, under the Poisson loss, one weighed by the weights
//     A^-n alone, which hold where counting weights let a broad peak at its
//     limits take the whole curve;
//     the fit of n - 1 peaks with one more peak where they leave the most
//     (AddInitialPeak: a start no worse than that fit);
//     and, where the best of those is degenerate (FitJudgement.h), the same
//     fit with its degenerate peaks taken out and placed again.
//   The fit of n is the best one that is not degenerate among those whose
//   loss measure is at most 0.1 % above the fit of n - 1 (the best of them
//   when each is degenerate), so that one peak more never fits worse.
// - Any count: n = 1, 2, ... as above until two counts in a row did not
//   lower the information criterion (or 10 peaks); the fitted count (not
//   degenerate, converged) with the lowest criterion is the result.  A
//   count after one that did not lower the criterion, or lowered it by less
//   than one peak's penalty (its free parameters times ln n), is screened
//   first: only the fit of the count below with one more peak, on a
//   smaller budget; it is searched as above only where that fit lowers the
//   criterion.
// - First order as a candidate: where every general-order peak of a count
//   ends with b at its lower limit, the same search runs in the first-order
//   model (each count also from the general-order fit's peaks), and the
//   better by the criterion is kept: the fit holds one model.
//
// Refused: a data region without a count above zero, and negative counts
// under the Poisson loss (whose likelihood needs counts of 0 or more).
//
// The search works on a problem of its own (a copy of the curve and its
// fit set-up), so that it can run on a worker while the window goes on.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "fitting/FitEnd.h"
#include "fitting/FitJudgement.h"
#include "fitting/FitLoss.h"
#include "fitting/FitStarts.h"
#include "fitting/LmEngine.h"
#include "fitting/UserFormula.h"

namespace orvex {

// A curve and its fit set up, self-contained.
struct CFitProblem {
    std::vector<float> x, y;   // the curve's points, at least up to `last`
    int first = 0, last = -1;  // the data region, inclusive
    // Per point: the fit's sigma (the weights A^-n; under the Poisson loss
    // sqrt(y), which serves only the norm of R), and the weights A^-n alone
    // (the Poisson search's second placement).
    std::vector<double> sigma, plainSigma;
    FitLoss loss = FitLoss::L2;
    int model = 0;  // PeakModels.h; any other number: the formula
    int paraNum = 0;
    double beta = 0;                       // heating rate, K/s
    int background = kNoBackground;        // the fit's background term
    std::vector<int> free;                 // kFitPeaks * kFitParams lock flags (non-zero: free)
    std::vector<double> paraMin, paraMax;  // kFitParams limits by k
    CFormula formula;
    // The parameters (ParamIndex layout and the background's slots): the
    // start peaks given, and the background term's start values, from which
    // placed peaks start too.
    std::vector<double> a;
    int peaks = 0;  // start peaks given in a
    // The background term's start values and limits are to be taken from
    // the curve first (FitBackground.h), as the term placed afresh.
    bool placeBackground = false;

    CFitData Data() const { return {x.data(), y.data(), sigma.data(), first, last, loss}; }
    // The fit's model with `count` peaks, on this problem's arrays.
    CFitModel Model(int count) const;
};

struct CSearchOptions {
    int peaks = 0;          // peaks to place on the curve; 0: the problem's start peaks
    bool anyCount = false;  // the count by the information criterion
    CStartOptions starts;   // its cancel also ends the search
};

// What the search is doing, for a progress box: the count being fitted (of
// up to `counts`) in `model`, the fit from the `attempt`-th start of that
// count (each of `starts` random starts), and the best figure of merit so
// far (NaN before).
struct CSearchProgress {
    int peaks = 0, counts = 0;
    int attempt = 0, starts = 1;
    int model = 0;
    double bestFom = 0;
};

struct CSearchCount {
    int peaks;
    double criterion, fom;
    FitStatus status;
    int model;      // the count's model (first order where it fitted better)
    bool screened;  // fitted only from the count below, on a smaller budget (it did not win)
};

struct CFitSearchResult {
    FitStatus status = FitStatus::Failed;
    std::string error;               // refused or failed: why; not converged: where it stopped
    std::vector<CPeakFault> faults;  // degenerate: what
    // The model of the result (first order where it fitted better than the
    // general order), its parameters per peak and limits.
    int model = 0, paraNum = 0;
    std::vector<double> paraMin, paraMax;
    std::vector<double> a;  // the fit's parameters
    int peaks = 0;
    int steps = 0, starts = 1, start = 0;
    double measure = 0;  // what the fit lowered, at the result
    std::string stop;
    std::vector<CSearchCount> counts;  // any count: each count tried
    bool capped = false;               // any count: 10 peaks, the criterion still falling
    int negativeCounts = 0;            // points of the region below zero (fitted as they are)

    bool HasResult() const { return status != FitStatus::Refused && status != FitStatus::Failed; }
};

// The search.  progress (when given) is called from the searching thread
// at each fit it starts; o.starts.cancel ends it, failed ("cancelled").
CFitSearchResult RunFitSearch(const CFitProblem& problem, const CSearchOptions& o,
                              const std::function<void(const CSearchProgress&)>& progress = {});

// The problem that result r of a search on p was fitted in (its model and
// limits: first order where that fitted better), and the end of that fit
// (FitEnd.h) worked out there, as the document works it out once the
// result is taken.
CFitProblem ProblemOfResult(const CFitProblem& p, const CFitSearchResult& r);
CFitOutcome OutcomeOfResult(const CFitProblem& p, const CFitSearchResult& r);

// BIC of a fit of n points and m free parameters from what it lowered:
// the Poisson deviance, or the likelihood of Gaussian (l2, chi-square) or
// Laplace (l1, sum |y - f|) residuals of a common unknown scale.
double InformationCriterion(FitLoss loss, double measure, int n, int m);

}  // namespace orvex
