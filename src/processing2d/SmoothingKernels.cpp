#include "processing2d/SmoothingKernels.h"

#include <cmath>
#include <vector>

#include "platform/VectorClones.h"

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

namespace {

bool IsSpikeAt(const float* y, int j, float k) { return IsSpike(y[j - 1], y[j], y[j + 1], k); }

void RemoveSpike(float* y, int j, float k) {
    if (IsSpikeAt(y, j, k)) y[j] = SpikeMend(y[j - 1], y[j + 1]);
}

}  // namespace

// Each point's test uses the point before as the test left it.  Spikes are
// rare: eight points at a time are tested (in vectors) on the values as
// they are, which is the order's own result up to the first spike among
// them; only a group with a spike goes through point by point.
ORVEX_VECTOR_CLONES void RemoveSpikes(float* y, int first, int last, float k) {
    int j = first + 1;
    for (; j + 7 <= last - 2; j += 8) {
        int spikes = 0;
        for (int l = 0; l < 8; ++l) spikes += IsSpikeAt(y, j + l, k) ? 1 : 0;
        if (spikes == 0) continue;
        for (int l = 0; l < 8; ++l) RemoveSpike(y, j + l, k);
    }
    for (; j <= last - 2; ++j) RemoveSpike(y, j, k);
}

}  // namespace orvex
