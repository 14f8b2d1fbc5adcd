/*
 * Shifts a curve by one point in place, saving the end value first, and subtracts one curve from
 * another.
 */
#include "processing2d/BackgroundKernels.h"

namespace orvex {

void RotateLater(float* b, int n) {
    if (n < 1) return;
    const float t = b[n - 1];
    // Runs downward so that each value is copied before it is overwritten: 1 2 3 becomes 3 1 2.
    for (int i = n - 1; i >= 1; --i) b[i] = b[i - 1];
    b[0] = t;
}

void RotateEarlier(float* b, int n) {
    if (n < 1) return;
    const float t = b[0];
    for (int i = 0; i <= n - 2; ++i) b[i] = b[i + 1];
    b[n - 1] = t;
}

void SubtractBackground(float* y, const float* b, int n) {
    for (int i = 0; i < n; ++i) y[i] = y[i] - b[i];
}

}  // namespace orvex
