// Work on independent rows or columns spread over the machine's cores:
// [0, n) is cut into one contiguous block a core (at least `grain` items a
// block) and each block runs on a thread of its own.  The results are those
// of one pass in order, since no item depends on another.
#pragma once

#include <algorithm>
#include <thread>
#include <vector>

namespace orvex {

template <typename Block>  // void(int first, int end)
void ForBlocks(int n, int grain, const Block& block) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int blocks = std::clamp(n / std::max(grain, 1), 1, cores);
    if (blocks == 1) {
        block(0, n);
        return;
    }
    std::vector<std::thread> workers;
    for (int b = 1; b < blocks; ++b)
        workers.emplace_back([&block, n, blocks, b] { block(n * b / blocks, n * (b + 1) / blocks); });
    block(0, n / blocks);
    for (std::thread& t : workers) t.join();
}

}  // namespace orvex
