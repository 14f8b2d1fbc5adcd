// Trimmed mean of n values: in ascending order (a NaN after every number),
// with lo = n / 6 and hi = 5n / 6, the mean of the values at positions
// lo .. hi - 1, summed in double and rounded to float once.  The values are
// found by selection, not by a sort, and stay where they lie.  The callers
// keep 7 <= n <= 8192.
#pragma once

namespace orvex {

float TrimmedMean(const float* values, int n);

}  // namespace orvex
