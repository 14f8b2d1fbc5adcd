// Kernels of the data-region commands, on one array of values (a glow
// curve's counts or one row of the spectrum) and inclusive point indices.
// The caller passes indices inside the array; an empty or reversed range
// changes nothing.
#pragma once

namespace orvex {

enum class RegionOp { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };

// values[i] op= v for first <= i <= last, in float.  A difference below 0
// becomes 0; no other result is clamped.  The caller refuses v = 0 for
// Divide.
void ApplyRegionOp(float* values, int first, int last, RegionOp op, float v);
// Whether ApplyRegionOp on values[first..last] keeps every finite value
// finite (a value that is not a number already stays what it is).
bool RegionOpStaysFinite(const float* values, int first, int last, RegionOp op, float v);

// Moves values[first..last] to the front (values[0..last-first]); the
// entries behind keep what they held.
void KeepRange(float* values, int first, int last);

// The points strictly between first and last on the straight line through
// the two end values: values[j] = (j - first) * slope + values[first], with
// slope = (values[last] - values[first]) / (last - first) in float.  The end
// points keep their values.
void LineBetween(float* values, int first, int last);

// axis[q] = (t2 - t1) (q - p1) / (p2 - p1) + t1 in float for q < n: the
// straight line through (p1, t1) and (p2, t2), extrapolated beyond them.
// Nothing changes when p1 == p2.
void CalibrateAxis(float* axis, int n, int p1, float t1, int p2, float t2);

}  // namespace orvex
