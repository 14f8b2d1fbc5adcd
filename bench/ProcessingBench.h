// What the processing benchmarks share: a Ui whose dialogs are confirmed
// with queued entries (none: with the values they show), and the median
// time of repeated runs.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/BatchUi.h"

namespace orvex::bench {

class CEntryUi : public CBatchUi {
public:
    CEntryUi() : CBatchUi(nullptr) {}
    std::vector<FieldEntry> entries;
    bool RunDialog(DialogForm& form) override { return !ValidateForm(form, entries).has_value(); }
};

// Median of `runs` timings of `run` in ms, each after `prepare` (not timed).
inline double MedianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto t0 = Clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::nth_element(ms.begin(), ms.begin() + runs / 2, ms.end());
    return ms[static_cast<std::size_t>(runs / 2)];
}

inline double MedianMs(int runs, const std::function<void()>& run) {
    return MedianMs(
        runs, [] {}, run);
}

}  // namespace orvex::bench
