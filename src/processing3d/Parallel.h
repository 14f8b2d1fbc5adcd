// Work on independent rows or columns spread over the machine's cores:
// [0, n) is cut into one contiguous block a core (at least `grain` items a
// block) and each block runs on a thread of its own.  The results are those
// of one pass in order, since no item depends on another.
#pragma once

#include <algorithm>

#include "platform/Workers.h"

namespace orvex {

template <typename Block>  // void(int first, int end)
void ForBlocks(int n, int grain, const Block& block) {
    const int blocks = std::clamp(n / std::max(grain, 1), 1, CoreCount());
    if (blocks == 1) {
        block(0, n);
        return;
    }
    RunOnThreads(blocks, [&block, n, blocks](int b) { block(n * b / blocks, n * (b + 1) / blocks); });
}

}  // namespace orvex
