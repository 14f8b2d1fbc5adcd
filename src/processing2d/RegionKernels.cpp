#include "processing2d/RegionKernels.h"

#include <cstring>

namespace orvex {

void ApplyRegionOp(float* values, int first, int last, RegionOp op, float v) {
    for (int i = first; i <= last; ++i) {
        float& x = values[i];
        switch (op) {
        case RegionOp::Add: x = x + v; break;
        case RegionOp::Subtract: {
            const float d = x - v;
            x = d < 0 ? 0.0f : d;
            break;
        }
        case RegionOp::Multiply: x = x * v; break;
        case RegionOp::Divide: x = x / v; break;
        }
    }
}

void KeepRange(float* values, int first, int last) {
    if (first > last || first == 0) return;
    std::memmove(values, values + first, sizeof(float) * static_cast<std::size_t>(last - first + 1));
}

void LineBetween(float* values, int first, int last) {
    if (last - first < 2) return;
    const float slope = (values[last] - values[first]) / static_cast<float>(last - first);
    for (int j = first + 1; j < last; ++j) values[j] = static_cast<float>(j - first) * slope + values[first];
}

void CalibrateAxis(float* axis, int n, int p1, float t1, int p2, float t2) {
    if (p1 == p2) return;
    for (int q = 0; q < n; ++q) axis[q] = (t2 - t1) * static_cast<float>(q - p1) / static_cast<float>(p2 - p1) + t1;
}

}  // namespace orvex
