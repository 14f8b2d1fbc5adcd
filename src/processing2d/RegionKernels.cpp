/*
 * Changes a stretch of one float array in place, or fills an axis from two known points. Apply
 * holds the arithmetic for both ApplyRegionOp and RegionOpStaysFinite, so the check sees the very
 * results the change would store. The check writes nothing and is of use only before the change.
 */
#include "processing2d/RegionKernels.h"

#include <cmath>
#include <cstring>

namespace orvex {

namespace {

float Apply(float x, RegionOp op, float v) {
    switch (op) {
    case RegionOp::Add: return x + v;
    case RegionOp::Subtract: {
        const float d = x - v;
        return d < 0 ? 0.0f : d;
    }
    case RegionOp::Multiply: return x * v;
    case RegionOp::Divide: return x / v;
    }
    return x;
}

}  // namespace

void ApplyRegionOp(float* values, int first, int last, RegionOp op, float v) {
    for (int i = first; i <= last; ++i) values[i] = Apply(values[i], op, v);
}

bool RegionOpStaysFinite(const float* values, int first, int last, RegionOp op, float v) {
    for (int i = first; i <= last; ++i)
        if (std::isfinite(values[i]) && !std::isfinite(Apply(values[i], op, v))) return false;
    return true;
}

void KeepRange(float* values, int first, int last) {
    if (first > last || first == 0) return;
    // The stretches may overlap: first = 2, last = 9 moves eight values onto 0..7, hence memmove.
    std::memmove(values, values + first, sizeof(float) * static_cast<std::size_t>(last - first + 1));
}

void LineBetween(float* values, int first, int last) {
    // Without a point in between there is nothing to fill, and last == first would divide by 0.
    if (last - first < 2) return;
    const float slope = (values[last] - values[first]) / static_cast<float>(last - first);
    for (int j = first + 1; j < last; ++j) values[j] = static_cast<float>(j - first) * slope + values[first];
}

void CalibrateAxis(float* axis, int n, int p1, float t1, int p2, float t2) {
    if (p1 == p2) return;
    // With (10, 50) and (110, 250), q = 60 gives 200 * 50 / 100 + 50 = 150.
    for (int q = 0; q < n; ++q) axis[q] = (t2 - t1) * static_cast<float>(q - p1) / static_cast<float>(p2 - p1) + t1;
}

}  // namespace orvex
