// A kinetics peak's value and its derivatives by its parameters in closed
// form, for the fit search's engine (the Part's engine differentiates
// numerically, LmEngine.h).  With d = kT/E, B = e^(-1/d), P(d) = d - 2d^2 + 6d^3 - 24d^4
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
    double perKelvin = 0;        // 1 / (E / k): d = T perKelvin
    double invEnergy = 0;        // 1 / E
    double invOrderSquared = 0;  // 1 / (b - 1)^2, general order
};

// a: E, log10 s, a2 (and b for general order); beta in K/s.
CKineticsPeak KineticsPeakOf(bool generalOrder, const double* a, double beta);

// What the value and the derivatives at T share (d, B, P, F, ln u and the
// shape): the exp and log of a point, kept by a fit between the value at a
// trial point and the derivatives there once it is accepted.
struct CKineticsPoint {
    double u0, w, boltz, series, F, lnU, shape;  // w = 1 / u0
};
CKineticsPoint KineticsPointOf(const CKineticsPeak& c, double T);
// The same of n abscissae x into out[0], out[stride], ...: the same numbers,
// their exp and log computed in vector lanes (VectorMath.h).
void KineticsPointsOf(const CKineticsPeak& c, const float* x, int n, CKineticsPoint* out, int stride);

// The value at T; d receives the derivatives by E, log10 s, a2 (and b).
// From the point's terms p = KineticsPointOf(c, T), the same numbers.
double KineticsValueAndDerivatives(const CKineticsPeak& c, double T, double* d);
double KineticsValueAndDerivatives(const CKineticsPeak& c, double T, const CKineticsPoint& p, double* d);

// The value at T alone, the same number as KineticsValueAndDerivatives';
// from the point's terms, the same number again.
double KineticsValueOf(const CKineticsPeak& c, double T);
inline double KineticsValueOf(const CKineticsPeak& c, const CKineticsPoint& p) {
    return c.a2 * (c.s * p.boltz * p.shape);
}

}  // namespace orvex
