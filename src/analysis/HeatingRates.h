// The various-heating-rates method: the same peak measured at heating rates
// beta_i reaches its maximum at Tm_i with beta E / (k Tm^2) = s exp(-E / kTm)
// (first-order kinetics; nearly so for others), so
//
//   ln(Tm^2 / beta) = E / (k Tm) + ln(E / (s k))
//
// is a straight line in 1 / (kTm) of slope E.  Fitted by weighted least
// squares with the effective variance of each point from u(Tm) (Tm moves
// both coordinates), the uncertainties scaled up by the residuals where the
// reduced chi-square exceeds 1; without u(Tm), by the residuals alone.
#pragma once

#include <string>
#include <vector>

namespace orvex {

struct CRatePoint {
    std::string name;
    double beta = 0;         // K/s
    double tm = 0, utm = 0;  // K; utm 0 when unknown
};

struct CHeatingRates {
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;
    int points = 0, rates = 0;  // points used, distinct rates among them
    double e = 0, ue = 0;       // eV
    double s = 0, us = 0;       // 1/s
    double intercept = 0, reducedChisq = 0;
    std::vector<double> invKTm, lnTm2Beta;  // the line's points
};

// Refused: fewer than two different rates, or a point whose rate or Tm is
// not positive.  Warned: fewer than three.
CHeatingRates HeatingRates(const std::vector<CRatePoint>& points);

// A curve's maximum within [t1, t2] (the whole of first..last when t1 >=
// t2): the vertex of a parabola fitted to the points above 80 % of the
// highest there, weighted by counting statistics (var I = I), with its
// uncertainty by the delta method; false when no vertex lies among them.
bool CurveMaximum(const float* x, const float* y, int first, int last, double t1, double t2, double& tm, double& utm);

}  // namespace orvex
