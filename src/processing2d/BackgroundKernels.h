// The 2D background, point by point with the current curve (n points).
// Shifts are rotations: the value leaving one end comes back at the other,
// so a shift and the shift back restore the background.  The subtraction
// clamps nothing: a larger background leaves negative counts.
#pragma once

namespace orvex {

void RotateLater(float* b, int n);    // b[i] = b[i-1], b[0] = old b[n-1]
void RotateEarlier(float* b, int n);  // b[i] = b[i+1], b[n-1] = old b[0]
void SubtractBackground(float* y, const float* b, int n);

}  // namespace orvex
