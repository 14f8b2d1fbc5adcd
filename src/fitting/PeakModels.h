// The built-in peak models of the glow-curve fit, as functions of the
// abscissa x (the temperature T in K) and one peak's parameters a[]:
//
//   0 general-order kinetics  I = a2 s e^(-E/kT) [1 + (b-1)(s/beta) F(T)]^(-b/(b-1))
//   1 first-order kinetics    I = a2 s e^(-E/kT) exp(-(s/beta) F(T))
//       E = a0 (eV), s = 10^a1 (1/s), b = a3, beta the heating rate (K/s),
//       k = 1/11603 eV/K, and F(T) = T e^(-E/kT) (d - 2d^2 + 6d^3 - 24d^4 + 120d^5)
//       with d = kT/E: five terms of the asymptotic series of the temperature
//       integral of e^(-E/kT').
//   2 dose response           a0 (1 - e - (1 - a2)(x/a1) e),  e = exp(-x/a1)
//   3 Gaussian                a0 + a1 exp(-((x - a2)/a3)^2 / 2)
//
// Model numbers outside 0..3 are the user formula's (UserFormula.h).  No
// domain check: NaN and infinities flow on, as in the C functions.
#pragma once

namespace orvex {

// The model numbers, as the records and the model dialog hold them.
inline constexpr int kGeneralOrder = 0, kFirstOrder = 1, kDoseResponse = 2, kGaussian = 3, kUserFormula = 4;

// True for the models 0..3 above.
inline constexpr bool IsBuiltInModel(int model) { return model >= kGeneralOrder && model <= kGaussian; }

// The kinetics models, whose peaks need the heating rate.
inline constexpr bool UsesHeatingRate(int model) { return model == kGeneralOrder || model == kFirstOrder; }

// The value of one peak of a built-in model at x.
double PeakModelValue(int model, const double* a, double beta, double x);

// The same at n abscissae, narrowed to float: what a peak's fitted curve
// holds.  A kinetics peak's frequency factor is computed once for all of
// them, which gives exactly the values of PeakModelValue.
void PeakModelCurve(int model, const double* a, double beta, const float* x, int n, float* out);

}  // namespace orvex
