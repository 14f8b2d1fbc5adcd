/*
 * Runs the numbered parts of a job on threads and counts the cores open to the process. An index
 * whose thread cannot be started is noted and run by the caller after part 0 and before the joins,
 * so it is not lost.
 */
#include "Workers.h"

#include <algorithm>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace orvex {

void RunOnThreads(int n, const std::function<void(int)>& work) {
    std::vector<std::thread> threads;
    std::vector<int> inline_;
    for (int i = 1; i < n; ++i) {
        try {
            threads.emplace_back(work, i);
        } catch (const std::system_error&) {
            inline_.push_back(i);
        }
    }
    if (n > 0) work(0);
    for (int i : inline_) work(i);
    for (std::thread& t : threads) t.join();
}

int CoreCount() {
    // Those the process is bound to (taskset, a container's cpuset), else
    // the machine's.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace orvex
