#include "processing2d/SmoothingKernels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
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
// rare: eight points at a time are tested (in vectors, the same operations
// as IsSpike's) on the values as they are, which is the order's own result
// up to the first spike among them; only a group with a spike goes through
// point by point.
ORVEX_VECTOR_CLONES void RemoveSpikes(float* y, int first, int last, float k) {
    using F8 = float __attribute__((vector_size(32)));
    using U8 = std::uint32_t __attribute__((vector_size(32)));
    const F8 factor = F8{} + k, zero = F8{};
    const U8 magnitude = U8{} + 0x7FFFFFFFu;
    int j = first + 1;
    for (; j + 7 <= last - 2; j += 8) {
        F8 before, here, after;
        std::memcpy(&before, y + j - 1, sizeof before);
        std::memcpy(&here, y + j, sizeof here);
        std::memcpy(&after, y + j + 1, sizeof after);
        U8 bits;
        const F8 step = after - before;
        std::memcpy(&bits, &step, sizeof bits);
        bits &= magnitude;  // |after - before|
        F8 d;
        std::memcpy(&d, &bits, sizeof d);
        const U8 spike = ((d > zero) & (factor * d < here - before)) ? U8{} + 1u : U8{};
        std::uint64_t words[4];
        std::memcpy(words, &spike, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) == 0) continue;
        for (int l = 0; l < 8; ++l) RemoveSpike(y, j + l, k);
    }
    for (; j <= last - 2; ++j) RemoveSpike(y, j, k);
}

}  // namespace orvex
