// The residuals of the current glow curve's fit, (y - f) / sigma over its
// data region, sigma that of the fit's own loss: sqrt(f) for the Poisson
// loss (an f below 1 as 1), the weights' A^-n otherwise (1 unweighted).
#pragma once

#include <string>
#include <vector>

namespace orvex {

class COrvexDoc;

// One per point, NaN outside the data region; the fitted curves must be
// current (RefreshFitCurves).
std::vector<double> FitResiduals(const COrvexDoc& d);
// The half-height of a symmetric scale that holds them: at least 3.
double ResidualScale(const std::vector<double>& r);
// The strip's title, naming sigma.
std::string ResidualTitle(const COrvexDoc& d);

}  // namespace orvex
