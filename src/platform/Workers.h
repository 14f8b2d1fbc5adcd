// Work spread over threads: work(i) for every i in [0, n), work(0) on the
// calling thread and each other on a thread of its own; returns when all
// have ended.  Where the system gives no thread, that part runs on the
// calling thread after the others were started.  Every caller runs parts
// that share nothing but what they only read.
#pragma once

#include <functional>

namespace orvex {

void RunOnThreads(int n, const std::function<void(int)>& work);

// The machine's cores (at least 1).
int CoreCount();

}  // namespace orvex
