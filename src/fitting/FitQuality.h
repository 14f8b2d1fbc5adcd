// How well a fit describes its curve, over the data region:
//
//   FOM      = 100 * sum |y_t - f_t| / sum f_t                  (percent)
//   chi2     = sum (y_t - f_t)^2 / sigma_t^2
//   chi2_nu  = chi2 / (N - m)     N points, m free parameters (NaN if N <= m)
//   u(a_i)   = sqrt(C_ii chi2_nu), C = alpha^-1 the inverse of the curvature
//              matrix (LmEngine.h) at the parameters: the standard uncertainty
//              of a free parameter, its scale taken from the residuals.
#pragma once

#include <vector>

#include "fitting/LmEngine.h"

namespace orvex {

struct CFitQuality {
    double fom = 0;
    double chisq = 0;
    double reducedChisq = 0;
    int points = 0;
    int freeParams = 0;
    // By linear index j = p K + k, the background's at kBackgroundSlot + i;
    // 0 for a locked parameter, NaN for one that does not change the curve
    // or where the curvature matrix of the others cannot be inverted.
    double uncertainty[kFitPeaks * kFitParams] = {};
    // The covariance of the free parameters, in the order of their linear
    // indices (freeParams x freeParams, row by row, scaled as the
    // uncertainties are); NaN in the rows and columns of a parameter
    // without an uncertainty.
    std::vector<double> covariance;
    // Entry (r, c) of the covariance.
    std::size_t At(int r, int c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(freeParams) + static_cast<std::size_t>(c);
    }
};

// The figure of merit alone.
double FigureOfMerit(const CFitData& data, const CFitModel& model, const double* a);

// a is read only (the derivatives put every parameter back as it was).
// Unscaled: u(a_i) = sqrt(C_ii), for sigma that are the data's own standard
// deviations (the Poisson loss), rather than a scale from the residuals.
enum class UncertaintyScale { Residuals, Unscaled };
// The scale of a loss's uncertainties: the Poisson loss knows its
// variances (unscaled); l2 and l1 take the scale from the residuals.
inline UncertaintyScale UncertaintyScaleOf(FitLoss loss) {
    return loss == FitLoss::Poisson ? UncertaintyScale::Unscaled : UncertaintyScale::Residuals;
}
CFitQuality ComputeFitQuality(const CFitData& data, const CFitModel& model, double* a,
                              UncertaintyScale scale = UncertaintyScale::Residuals);

// Whether parameter k of peak p ended at one of its limits (the engine
// holds a step there): its uncertainty is not that of a free parameter.
bool AtLimit(const CFitModel& model, const double* a, int p, int k);
// The same of background parameter i; a is also held where the background
// touches zero in the data region (BackgroundAtZero).
bool BackgroundAtLimit(const CFitData& data, const CFitModel& model, const double* a, int i);

// Whether chi-square and every parameter of the model's peaks are finite
// numbers: a fit that ends otherwise gave no result.
bool FiniteFit(const CFitModel& model, const double* a, double chisq);

}  // namespace orvex
