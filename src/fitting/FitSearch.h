// The search for a glow curve's fit, as every front end runs it (the
// window's automatic fit, orvex-tool fit, the dose analyses):
//
// - given start peaks: the starts from them (FitStarts.h), the best kept;
// - a count N of peaks placed on the curve (AutoPeaks.h): the starts from
//   that placement, then, each screened against the best so far, a second
//   placement over the background term's start values (weighed by counting
//   statistics) and, under the Poisson loss, one on the curve weighed by
//   the weights A^-n alone, which hold where counting weights let a broad
//   peak at its limits take the whole curve;
// - any count: N = 1, 2, ... as above, each also fitted from the fit of
//   N - 1 peaks with one more peak where they leave the most (the better
//   kept), until two counts in a row did not lower the information
//   criterion (or 10 peaks); the count with the lowest criterion is the
//   result.
//
// The search works on a problem of its own (a copy of the curve and its
// fit set-up), so that it can run on a worker while the window goes on.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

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
    // start peaks given, and the background term's start values.
    std::vector<double> a;
    int peaks = 0;  // start peaks given in a
    // Peaks placed on the curve see the background term the curve held
    // before the fit was set up: its kind here, its values in placingA
    // (whose peaks are where a placement starts from).  The fit's
    // background then starts from its values in a (restartBackground), or
    // goes on from where the placement left it.
    int placingBackground = kNoBackground;
    std::vector<double> placingA;
    bool restartBackground = true;

    CFitData Data() const { return {x.data(), y.data(), sigma.data(), first, last, loss}; }
    // The fit's model with `peaks` peaks, on this problem's arrays.
    CFitModel Model(int peaks) const;
};

struct CSearchOptions {
    int peaks = 0;          // peaks to place on the curve; 0: the problem's start peaks
    bool anyCount = false;  // the count by the information criterion
    CStartOptions starts;
};

// What a search stage is doing, for a progress box: the count being fitted
// (of up to `counts`), and the best figure of merit so far (NaN before).
struct CSearchProgress {
    int peaks = 0, counts = 0;
    double bestFom = 0;
};

struct CSearchCount {
    int peaks;
    double criterion, fom;
};

struct CFitSearchResult {
    bool fitted = false;
    std::string error;      // why not, when not fitted
    std::vector<double> a;  // the fit's parameters
    int peaks = 0;
    int steps = 0, starts = 1, start = 0;
    double measure = 0;  // what the fit lowered, at the result
    std::string stop;
    std::vector<CSearchCount> counts;  // any count: each count tried
    std::string note;                  // any count: what was tried and chosen
};

// The search.  progress (when given) is called from the searching thread
// at each count; cancel (read between stages) ends it, not fitted.
CFitSearchResult RunFitSearch(const CFitProblem& problem, const CSearchOptions& o,
                              const std::function<void(const CSearchProgress&)>& progress = {},
                              const std::atomic<bool>* cancel = nullptr);

// BIC of a fit of n points and m free parameters from what it lowered:
// the Poisson deviance, or the likelihood of Gaussian (l2, chi-square) or
// Laplace (l1, sum |y - f|) residuals of a common unknown scale.
double InformationCriterion(FitLoss loss, double measure, int n, int m);

}  // namespace orvex
