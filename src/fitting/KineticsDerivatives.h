// A kinetics peak's value and its derivatives by its parameters in closed
// form, for the tool's fits (the window's engine differentiates numerically,
// LmEngine.h).  With d = kT/E, B = e^(-1/d), P(d) = d - 2d^2 + 6d^3 - 24d^4
// + 120d^5, F = T B P and f = a2 s B shape (KineticsTerms.h):
//
//   dF/dE          = -(T B / E) (P / d + d P'(d))
//   general order  : u = 1 + r F, r = (b - 1) s / beta, q = -b / (b - 1)
//     dln f/dE       = -1 / (d E) + q r (dF/dE) / u
//     dln f/dlog10 s = ln 10 (1 + q r F / u)
//     dln f/db       = ln u / (b - 1)^2 + q (s / beta) F / u
//   first order    : shape = e^(-(s / beta) F)
//     dln f/dE       = -1 / (d E) - (s / beta) dF/dE
//     dln f/dlog10 s = ln 10 (1 - (s / beta) F)
//   df/da2         = s B shape
#pragma once

namespace orvex {

struct CKineticsPeak {
    bool generalOrder = false;
    double energy = 0, s = 0, a2 = 0, b = 0;
    double sOverBeta = 0, rate = 0, exponent = 0;
};

// a: E, log10 s, a2 (and b for general order); beta in K/s.
CKineticsPeak KineticsPeakOf(bool generalOrder, const double* a, double beta);

// The value at T; d receives the derivatives by E, log10 s, a2 (and b).
double KineticsValueAndDerivatives(const CKineticsPeak& c, double T, double* d);

// The value at T alone, the same number as KineticsValueAndDerivatives'.
double KineticsValueOf(const CKineticsPeak& c, double T);

}  // namespace orvex
