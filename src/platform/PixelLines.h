// Lines drawn straight into a 32-bit pixel buffer, as the view's back
// buffer takes them: a Bresenham line one or two pixels wide, without its
// end point, as the instrument's own drawing does; inverting flips the
// colour bits.  Plain functions on the buffer they are given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvex {

// Pixels row after row, `stride` pixels from one row to the next.
struct CPixelBuffer {
    std::uint32_t* bits;
    int width, height;
    std::ptrdiff_t stride;
};

struct CPixelPoint {
    int x, y;
};

// The part of the segment a-b inside the rectangle [x0, x1] x [y0, y1]
// (Liang-Barsky), its ends rounded to pixels; false when none is.
bool ClipSegment(CPixelPoint& a, CPixelPoint& b, int x0, int y0, int x1, int y1);

// What a line drew: nothing, or the segment between its clipped ends.
struct CDrawnSegment {
    bool drawn;
    CPixelPoint from, to;
};

// Draws from `from` towards `to` (the end point left out) in `colour`, or
// inverting the colour bits (p ^ 0xFFFFFF) when `invert`; a wide line adds
// the pixel right of each pixel of a steep line, below each of a flat one.
// A segment reaching far off the buffer is cut to it first, so that its
// length in pixels is bounded by the buffer's size; pixels outside the
// buffer are left alone.
CDrawnSegment DrawPixelLine(const CPixelBuffer& buffer, CPixelPoint from, CPixelPoint to, std::uint32_t colour,
                            bool wide, bool invert);

}  // namespace orvex
