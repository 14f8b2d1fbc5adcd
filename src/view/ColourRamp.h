// The contour display's colour ramp: 101 colours from blue through cyan,
// green and yellow to red.
#pragma once

#include "platform/Colour.h"

namespace orvex {

// Ramp colour k, 0..100 (values outside are clamped).
COLORREF ContourRampColour(int k);

}  // namespace orvex
