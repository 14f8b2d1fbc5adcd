#include "processing2d/SmoothingKernels.h"

#include <cmath>
#include <vector>

namespace orvex {

void SmoothSavitzkyGolay5(float* y, int n) {
    if (n < 5) return;
    const std::vector<float> s(y, y + n);
    for (int i = 2; i <= n - 3; ++i) {
        const float v = SavitzkyGolay5(s[i - 2], s[i - 1], s[i], s[i + 1], s[i + 2]);
        y[i] = v < 0 ? 0.0f : v;
    }
}

void SmoothMovingAverage5(float* y, int n) {
    if (n < 5) return;
    const std::vector<float> s(y, y + n);
    for (int i = 2; i <= n - 3; ++i) y[i] = (s[i - 2] + s[i - 1] + s[i] + s[i + 1] + s[i + 2]) / 5.0f;
}

void RemoveSpikes(float* y, int first, int last, float k) {
    for (int j = first + 1; j <= last - 2; ++j) {
        const float d = std::fabs(y[j + 1] - y[j - 1]);
        if (d > 0 && k * d < y[j] - y[j - 1]) y[j] = (y[j - 1] + y[j + 1]) / 2.0f;
    }
}

}  // namespace orvex
