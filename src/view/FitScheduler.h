// The idle scheduler of the fit: one batch per idle call for the current
// curve, or the many-curves walk (two batches per visited curve, fewer where
// its run ended before, forwards to the last curve, back to the first and
// forwards again, 2N + 1 visits).
// A batch is run in pieces across idle calls, each call within its time
// budget; the scheduler's counts advance when a batch ends, so the walk
// is the one that whole batches per call would give.
#pragma once

#include <chrono>

#include "fitting/FitBatch.h"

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

// Whether another piece of a batch fits into the idle call: the time spent
// in the call so far plus what a piece of that kind took lately must stay
// within the budget.  Kept across calls, so that a slow kind of piece (a
// report with its redraw) is known before it comes.
class CIdleBudget {
public:
    explicit CIdleBudget(double milliseconds) : m_budget(milliseconds) {}
    // An idle call starts; its first piece will be of kind `first`.
    void BeginCall(BatchPiece first);
    // The piece before has ended; true when `next` may run in this call.
    bool operator()(BatchPiece next);

private:
    using Clock = std::chrono::steady_clock;
    double m_budget;
    Clock::time_point m_start, m_last;
    BatchPiece m_running = BatchPiece::Step;
    double m_expected[4] = {};
};

// One idle call: 1 while a fit wants more idle time, 0 otherwise.
int RunFitScheduler(COrvexDoc& doc, COrvexView& view, CFitWalk& walk, CIdleBudget& budget);

}  // namespace orvex
