// The weighted straight line the analyses share, in double precision.
#pragma once

#include <vector>

namespace orvex {

// y = intercept + slope x by weighted least squares over the points whose
// weight is positive (w = 1 / sigma^2).
struct CLineFit {
    bool ok = false;  // at least two points with distinct x
    int points = 0;
    double slope = 0, intercept = 0;
    // (X'WX)^-1: the covariance where the weights are the inverse variances.
    double varSlope = 0, varIntercept = 0, covariance = 0;
    double chisq = 0;         // sum w (y - fit)^2
    double reducedChisq = 0;  // chisq / (points - 2); NaN with two points
    double r2 = 0;            // 1 - chisq / sum w (y - weighted mean)^2
};
CLineFit FitLine(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& w);

}  // namespace orvex
