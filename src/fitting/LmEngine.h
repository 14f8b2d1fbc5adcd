// The Levenberg-Marquardt engine of the glow-curve fit, one step per call,
// in the classic curvature-matrix form (Numerical Recipes' mrqmin):
//
//   chi2(a)   = sum over the data region of (y_t - f(x_t; a))^2 / sigma_t^2
//   beta_i    = sum (y_t - f_t) / sigma_t^2 * df/da_i            (gradient / 2)
//   alpha_im  = sum 1/sigma_t^2 * df/da_i * df/da_m              (curvature / 2)
//   step      : (alpha + lambda diag(alpha)) da = beta
//
// over the free parameters only, with box limits per parameter number k
// (shared by all peaks).  A step whose trial chi2 is strictly smaller is
// accepted (lambda / 10), any other is rejected and undone (lambda * 10).
// The derivatives are numeric: a relative perturbation of 1e-7 (absolute
// 1e-7 for a parameter that is exactly 0, whose relative step would be 0).
// Plain functions on the state they are given (the document's arrays).
#pragma once

#include <functional>
#include <vector>

#include "fitting/FitBackground.h"
#include "fitting/FitLayout.h"
#include "fitting/FitLoss.h"

namespace orvex {

inline constexpr int kLmMatrix = 50;  // free parameters the matrices hold

// The points the fit sees: the data region first..last (inclusive) of x, y
// and the per-point standard deviation sigma.  Under the Poisson loss the
// counts' own variance, the model value, takes sigma's place and chi-square
// is the Poisson deviance (PoissonLoss.h); the engine steps L1 as L2 with
// the sigma it is given (the reweighting is the run's, FitStarts.h).
struct CFitData {
    const float* x;
    const float* y;
    const double* sigma;
    int first, last;
    FitLoss loss = FitLoss::L2;
};

// The model: `peaks` peaks of `paraNum` parameters; free[j] for the linear
// index j = p * paraNum + k (non-zero: free); limits by k.  A peak's value
// is that of the built-in model `model` (0..3, PeakModels.h, with the
// heating rate beta in K/s) or, for any other number, `formula`, from the
// parameters a (peak p's at a[ParamIndex(p, 0)]).  With a `background`
// (FitBackground.h) its parameters follow the peaks' as linear indices
// peaks * paraNum + i.
struct CFitModel {
    int peaks, paraNum;
    const int* free;
    const double *paraMin, *paraMax;
    int model;
    double beta;
    std::function<double(const double* a, int p, double x)> formula;
    int background = kNoBackground;
    // A free parameter at one of its limits whose gradient points out of
    // its range sits out a step rather than having the step cut back to the
    // limit, so that the other parameters get a full step (the tool's fits;
    // the window's engine cuts every step at the limits).
    bool holdAtLimits = false;
    // Kinetics peaks differentiated in closed form (KineticsDerivatives.h)
    // rather than numerically, and a trial point judged by its chi-square
    // alone, the curvature computed only where a step is accepted (the
    // tool's fits; the same accepted points, at a fraction of the cost).
    bool analyticDerivatives = false;

    double PeakValue(const double* a, int p, double x) const;
    int PeakParams() const { return peaks * paraNum; }
    int Count() const { return PeakParams() + BackgroundParams(background); }
    // Of linear index j: its entry of a[] and of free[], and its limits.
    int ValueIndex(int j) const {
        return j < PeakParams() ? ParamIndex(j / paraNum, j % paraNum) : kBackgroundSlot + j - PeakParams();
    }
    int FreeAt(int j) const { return j < PeakParams() ? j : kBackgroundSlot + j - PeakParams(); }
    double Min(int j) const { return paraMin[j < PeakParams() ? j % paraNum : kBackgroundLimit + j - PeakParams()]; }
    double Max(int j) const { return paraMax[j < PeakParams() ? j % paraNum : kBackgroundLimit + j - PeakParams()]; }
};

// The engine's state.  alpha, alphaSave and work are kLmMatrix x kLmMatrix,
// row by row; beta, vec, da and aSave hold 100 entries.
struct CLmState {
    double* a;
    double *alpha, *alphaSave, *work;
    double *beta, *vec, *da, *aSave;
    double& chisq;
    double& ochisq;
    double& alamda;    // below -0.5: the next step starts a fit
    int& mfit;         // free parameters, recounted from the flags at every step
    double trial = 0;  // chi-square at the last step's trial point, kept or not (NaN: none, its system singular)
};

// The engine's matrices and vectors owned in one place, for a fit on a
// state of its own (the document's fits use the document's arrays).
struct CLmScratch {
    std::vector<double> matrices = std::vector<double>(3 * kLmMatrix * kLmMatrix);
    std::vector<double> vectors = std::vector<double>(4 * kFitPeaks * kFitParams);
    double chisq = 0, ochisq = 0, alamda = -1;
    int mfit = 0;
    // The state of the parameters a on these arrays.
    CLmState State(double* a);
};

// Free parameters: non-zero flags among the peaks' and the background's.
int CountFree(const CFitModel& model);

// The model's value at x: the sum over its peaks, in peak order, then the
// background.
double ModelValue(const CFitModel& model, const double* a, double x);

// Total model value at x and dyda[j] = df/da_j for every linear index j
// (locked parameters too): dyda = (f(a_j (1 + 1e-7)) - f(a)) / (a_j 1e-7),
// peak by peak; the background's analytic.  Each parameter is multiplied by 1.0000001 in a and put back
// by dividing by the same factor, so it may move by its last bit.
void EvaluateDerivatives(const CFitModel& model, double* a, double x, double& total, double* dyda);

// What the data's loss lowers, at a: chi-square (l2), sum |y - f| (l1) or
// the Poisson deviance.
double LossMeasure(const CFitData& data, const CFitModel& model, const double* a);

// Whether the background touches zero somewhere in the data region (where
// a step may not take it lower: the engine raises its a there).
bool BackgroundAtZero(const CFitData& data, const CFitModel& model, const double* a);

// alpha, the gradient g (mfit entries) and chi2 at the parameters a.
void ComputeCurvature(const CFitData& data, const CFitModel& model, CLmState& s, double* g);

// One step.  Returns false, changing nothing, when no step can be made: no
// free parameter or more than kLmMatrix, or an empty data region.  A damped
// system that is singular raises lambda tenfold without moving anything.
bool LmStep(const CFitData& data, const CFitModel& model, CLmState& s);

}  // namespace orvex
