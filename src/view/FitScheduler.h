// The idle scheduler of the fit: one batch per idle call for the current
// curve, or the many-curves walk (two batches per visited curve, forwards
// to the last curve, back to the first and forwards again, 2N + 1 visits).
// A batch is run in pieces across idle calls, each call within its time
// budget; the scheduler's counts advance when a batch ends, so the walk
// is the one that whole batches per call would give.
#pragma once

#include <chrono>

namespace orvex {

class COrvexDoc;
class COrvexView;

// The application's walk state.
struct CFitWalk {
    int m_idleFitCalls = 0;   // batches spent on the curve being visited
    int m_fitWalkVisits = 0;  // curves visited so far
    int m_fitWalkCurve = 0;
    int m_bFitWalkForward = 1;
};

// Whether another piece of work fits into an idle call: the time spent so
// far plus the longest piece seen must stay within the budget.
class CIdleBudget {
public:
    explicit CIdleBudget(double milliseconds);
    bool operator()();

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start, m_last;
    double m_budget;
    double m_longest = 0;
};

// One idle call: 1 while a fit wants more idle time, 0 otherwise.
int RunFitScheduler(COrvexDoc& doc, COrvexView& view, CFitWalk& walk, CIdleBudget& budget);

}  // namespace orvex
