// The Poisson loss of a glow-curve fit: counts y_t with expected values
// f_t = f(x_t; a).  The fit minimises the deviance
//
//   D(a) = 2 sum [ f_t - y_t + y_t ln(y_t / f_t) ]     (the y ln term is 0 where y_t = 0)
//
// with the same Levenberg-Marquardt engine (CFitData::loss): its
// chi-square is D, its gradient term beta = sum (y_t - f_t) / f_t df/da
// (-dD/da / 2, as for chi-square) and its curvature the Fisher information
// alpha = sum df/da df/da / f_t, both at the point being judged, so that
// each step is a damped Fisher scoring step and the result is the Poisson
// maximum likelihood.  A model value at or below the floor (0.001 counts)
// is held at it.  The uncertainties are sqrt(C_ii) of C = alpha^-1,
// unscaled: the counts' variances are known.
#pragma once

#include <cmath>

#include "fitting/LmEngine.h"

namespace orvex {

inline constexpr double kPoissonFloor = 1e-3;

// One point's term of D, for a model value f already held at the floor.
inline double PoissonDevianceTerm(double y, double f) { return 2.0 * (f - y + (y > 0 ? y * std::log(y / f) : 0.0)); }

// D(a) over the data region.
double PoissonDeviance(const CFitData& data, const CFitModel& model, const double* a);

}  // namespace orvex
