// Intensity scaling of a spectrum: the detector response and its
// correction, the fusion with a glow curve, the z factor.
#pragma once

#include "processing3d/MatrixRef.h"

namespace orvex {

// Spectral response of the detector at a wavelength in nm, in per cent:
// seven first-order glow peaks (E eV, s 1/s, amplitude n; 5 K/s, 11603 K/eV)
// evaluated at the equivalent temperature T = 1000 - max(lambda, 300) +
// 273.2 K, each with the five-term series of the temperature integral:
//   u = T / E / 11603,  F = exp(-1/u) T (u - 2u^2 + 6u^3 - 24u^4 + 120u^5),
//   term = n s exp(-1/u) exp(-s F / 5)  (double, rounded to float),
// summed in float in the order of the table.
float DetectorResponse(float wavelength);

// Every intensity divided by r(axis[c]) * 0.01 of its column (a detector
// efficiency of 100 %).  Where the quotient is not a finite float (a
// response of 0 at long wavelengths, or not a number beyond 1273.2 nm) the
// intensity keeps its value.  Returns the number of columns whose response
// is not a positive finite number.
int CorrectIntensities(const CMatrixRef& m, const float* axis);
// Its two steps: the divisors of `cols` columns (the count returned is the
// columns without a response); the rows rowBegin .. rowEnd - 1 divided.
int DetectorDivisors(const float* axis, int cols, double* divisor);
void DivideRows(const CMatrixRef& m, const double* divisor, int rowBegin, int rowEnd);

// Fusion with a glow curve y (one value per row): N is the largest
// intensity truncated toward zero, raised by 1 after every row as the
// search goes through the rows; then v = (y[row] + 1000) v / N in float.
void FuseWithCurve(const CMatrixRef& m, const float* y);
// Its two steps: N; the rows rowBegin .. rowEnd - 1 fused.
float FusionDivisor(const CMatrixRef& m);
void FuseRows(const CMatrixRef& m, const float* y, float divisor, int rowBegin, int rowEnd);

// Every intensity in use times f, in float.
void ScaleIntensities(const CMatrixRef& m, float f);

}  // namespace orvex
