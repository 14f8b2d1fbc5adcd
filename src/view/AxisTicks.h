// Tick marks of a plot axis at round values and their labels, one format
// for the whole axis.
//
// Linear: steps of 1, 2 or 5 times a power of ten, the fewest that give at
// most `most` intervals over [lo, hi]; ticks at the multiples of the step
// inside the range.  Labels are plain decimals with as many decimals as the
// step needs, or, where the values reach 10^7 or the step is below 10^-4,
// all in the e-notation with the same mantissa digits; 0 is always "0".
// Logarithmic: a tick at each decade 10^e of the exponents lo..hi (the
// values are the exponents, as the axis is mapped), labelled
// "1", "10", ..., "0.01" while every decade lies within 10^-4..10^6, else
// all as "1e+07".
#pragma once

#include <string>
#include <vector>

namespace orvex {

struct CAxisTicks {
    std::vector<double> values;
    std::vector<std::string> labels;
};

CAxisTicks LinearTicks(double lo, double hi, int most = 8);
CAxisTicks DecadeTicks(double loExponent, double hiExponent);

// Round ticks of an axis of n values (a spectrum's wavelengths or
// temperatures) drawn with value i at pixel i * pixels / n: each tick's
// pixel found between the two values around it.  Empty where the axis does
// not rise or fall strictly from value to value.
struct CPlacedTicks {
    std::vector<int> pixels;
    std::vector<std::string> labels;
};
CPlacedTicks AxisValueTicks(const float* axis, int n, int pixels, int most);

}  // namespace orvex
