// Work spread over threads: work(i) for every i in [0, n), work(0) on the
// calling thread and each other on a thread of its own; returns when all
// have ended.  Where the system gives no thread, that part runs on the
// calling thread after the others were started.  Every caller runs parts
// that share nothing but what they only read.
#pragma once

#include <algorithm>
#include <functional>

namespace orvex {

void RunOnThreads(int n, const std::function<void(int)>& work);

// The cores this process may run on (at least 1).
int CoreCount();

// Independent rows or columns spread over the cores: [0, n) is cut into one
// contiguous block a core (at least `grain` items a block) and each block
// runs on a thread of its own.  The results are those of one pass in order
// wherever no item depends on another.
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
