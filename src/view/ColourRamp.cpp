#include "view/ColourRamp.h"

#include <algorithm>

namespace orvex {

namespace {
// j * 10.2 rounded to the nearest integer, halves up (10.2 = 255 / 25).
int Step(int j) { return (j * 102 + 5) / 10; }
}  // namespace

COLORREF ContourRampColour(int k) {
    k = std::clamp(k, 0, 100);
    if (k <= 25) return RGB(0, Step(k), 255);
    if (k <= 50) return RGB(0, 255, Step(50 - k));
    if (k <= 75) return RGB(Step(k - 50), 255, 0);
    return RGB(255, Step(100 - k), 0);
}

}  // namespace orvex
