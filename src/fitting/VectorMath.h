// exp and log over arrays, written so that the compiler runs them in
// vector lanes (the fit's inner loop takes two or three of them for every
// point of every kinetics peak), with the same IEEE operations in every
// lane width: the same numbers on every processor.
//
//   exp(x): x = n ln 2 + r with |r| <= ln 2 / 2 (ln 2 in two parts), e^r by
//           its Taylor polynomial to r^13, times 2^n built from its bits;
//           0 below -745.2, +inf above ln of the largest double, NaN for NaN
//   log(x): x = m 2^e with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s),
//           s = (m - 1) / (m + 1), by its series to s^23, plus e ln 2;
//           -inf for 0, NaN below 0 or for NaN, +inf for +inf (subnormal x
//           scaled up first)
//
// Both lie within about two units in the last place of the exact value
// over the whole range (VectorMathTest compares them with std::exp and
// std::log).
#pragma once

namespace orvex {

// out[i] = exp(in[i]) for i < n; in and out may be the same array.
void ExpArray(const double* in, double* out, int n);
// One value, the same number as ExpArray's.
double ExpOf(double x);

// out[i] = log(in[i]) for i < n; in and out may be the same array.
void LogArray(const double* in, double* out, int n);
// One value, the same number as LogArray's.
double LogOf(double x);

}  // namespace orvex
