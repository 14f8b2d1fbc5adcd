// Smoothing and spike removal of one curve (n values, or the inclusive
// range first..last), in place.
//
// Savitzky-Golay, 5 points: y[i] = (-3 s[i-2] + 12 s[i-1] + 17 s[i] +
// 12 s[i+1] - 3 s[i+2]) / 35 from the unsmoothed values s, for 2 <= i <=
// n - 3; a negative result becomes 0; the first two and last two points
// keep their values (a curve of fewer than 5 points is unchanged).
//
// Moving average, 5 points: y[i] = (s[i-2] + ... + s[i+2]) / 5, the same
// points kept, nothing clamped.
//
// Spikes: for first + 1 <= j <= last - 2 in ascending order, working in
// place (a replaced point is the next one's left neighbour): with
// d = |y[j+1] - y[j-1]| > 0, a point with k d < y[j] - y[j-1] becomes
// (y[j-1] + y[j+1]) / 2.  The test is one-sided: dips stay; a point
// between two equal neighbours stays (the top of a smooth peak has them);
// the points first, last - 1 and last never change.
#pragma once

#include <cmath>

namespace orvex {

// The 5-point Savitzky-Golay value at c from its neighbours, formed in
// double and rounded once to float.
inline float SavitzkyGolay5(float a, float b, float c, float d, float e) {
    return static_cast<float>((-3.0 * a + 12.0 * b + 17.0 * c + 12.0 * d - 3.0 * e) / 35.0);
}

// Whether `here` is a spike between its neighbours, and the value that
// replaces one (shared with the spectrum's kernels, so that both axes and
// the curves test alike).
inline bool IsSpike(float before, float here, float after, float k) {
    const float d = std::fabs(after - before);
    return d > 0 && k * d < here - before;
}
inline float SpikeMend(float before, float after) { return (before + after) / 2.0f; }

void SmoothSavitzkyGolay5(float* y, int n);
void SmoothMovingAverage5(float* y, int n);
void RemoveSpikes(float* y, int first, int last, float k);

}  // namespace orvex
