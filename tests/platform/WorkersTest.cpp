// Work spread over threads: every part runs once, the caller's part on the
// calling thread, and the call returns when all have ended.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Workers.h"

namespace orvex {
namespace {

TEST(Workers, EveryPartRunsOnceAndTheFirstOnTheCaller) {
    for (int n : {0, 1, 2, 7}) {
        SCOPED_TRACE(n);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(n));
        std::thread::id first;
        RunOnThreads(n, [&](int i) {
            runs[static_cast<std::size_t>(i)] += 1;
            if (i == 0) first = std::this_thread::get_id();
        });
        for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
        if (n > 0) {
            EXPECT_EQ(first, std::this_thread::get_id());
        }
    }
    EXPECT_GE(CoreCount(), 1);
}

}  // namespace
}  // namespace orvex
