/*
 * Clips a segment to slightly more than the buffer, then walks it pixel by pixel with integer
 * error steps. The clipped ends are returned to the caller.
 */
#include "platform/PixelLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvex {

bool ClipSegment(CPixelPoint& a, CPixelPoint& b, int x0, int y0, int x1, int y1) {
    const double ax = a.x, ay = a.y, dx = b.x - ax, dy = b.y - ay;
    double t0 = 0, t1 = 1;
    // Each side of the rectangle becomes a condition p * t <= q on the position t along the
    // segment. A negative p means entering and raises t0, a positive one means leaving and lowers
    // t1. From (-10,0) to (10,0) with x0 = 0, p = -20 and q = -10 give t0 = 0.5, so the start
    // moves to x = 0.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    a = {static_cast<int>(std::lround(ax + t0 * dx)), static_cast<int>(std::lround(ay + t0 * dy))};
    b = {static_cast<int>(std::lround(ax + t1 * dx)), static_cast<int>(std::lround(ay + t1 * dy))};
    return true;
}

CDrawnSegment DrawPixelLine(const CPixelBuffer& buffer, CPixelPoint from, CPixelPoint to, std::uint32_t colour,
                            bool wide, bool invert) {
    // The margin outside the buffer keeps a wide line at x = -1, whose second pixel falls in
    // column 0. It also puts a cut end outside, so leaving out the end point loses no visible
    // pixel.
    if (!ClipSegment(from, to, -2, -2, buffer.width + 1, buffer.height + 1)) return {false, from, to};
    auto plot = [&buffer, colour, invert](int px, int py) {
        if (px < 0 || py < 0 || px >= buffer.width || py >= buffer.height) return;
        std::uint32_t& p = buffer.bits[static_cast<std::ptrdiff_t>(py) * buffer.stride + px];
        p = invert ? (p ^ 0x00FFFFFFu) : colour;
    };
    int x = from.x, y = from.y;
    const int dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
    const int sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
    const bool steep = -dy > dx;
    int err = dx + dy;
    // A segment wholly inside the buffer (the usual case: a curve's short
    // step) is drawn without a bounds test per pixel.
    const int margin = wide ? 1 : 0;
    const bool inside = std::min(x, to.x) >= 0 && std::min(y, to.y) >= 0 && std::max(x, to.x) + margin < buffer.width &&
                        std::max(y, to.y) + margin < buffer.height;
    // The second pixel lies across the main direction, so one line never touches a pixel twice;
    // when inverting, a second touch would undo the first.
    const std::ptrdiff_t second = steep ? 1 : buffer.stride;  // the wide pen's second pixel
    while (x != to.x || y != to.y) {
        if (inside && !invert) {
            std::uint32_t* p = buffer.bits + static_cast<std::ptrdiff_t>(y) * buffer.stride + x;
            p[0] = colour;
            if (wide) p[second] = colour;
        } else {
            plot(x, y);
            if (wide) plot(steep ? x + 1 : x, steep ? y : y + 1);
        }
        // Both tests need the error from before this step. From (0,0) to (3,1), err starts at 2
        // and the pixels are (0,0), (1,0) and (2,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return {true, from, to};
}

}  // namespace orvex
