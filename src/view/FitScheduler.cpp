#include "view/FitScheduler.h"

#include <algorithm>

#include "document/COrvexDoc.h"
#include "platform/Format.h"
#include "view/COrvexView.h"

namespace orvex {

CIdleBudget::CIdleBudget(double milliseconds) : m_start(Clock::now()), m_last(m_start), m_budget(milliseconds) {}

bool CIdleBudget::operator()() {
    const Clock::time_point now = Clock::now();
    m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_last).count());
    m_last = now;
    return std::chrono::duration<double, std::milli>(now - m_start).count() + m_longest <= m_budget;
}

namespace {

// The next curve of the walk becomes current and its fit starts; false
// when the curve cannot be fitted.
bool VisitNextCurve(COrvexDoc& doc, COrvexView& view, CFitWalk& w) {
    const int n = std::max(doc.m_2DFiles, 1);
    if (w.m_bFitWalkForward != 0) {
        if (++w.m_fitWalkCurve >= n) {
            w.m_fitWalkCurve = n - 1;
            w.m_bFitWalkForward = 0;
        }
    } else if (--w.m_fitWalkCurve < 0) {
        w.m_fitWalkCurve = 0;
        w.m_bFitWalkForward = 1;
    }
    doc.LoadCurveForFit(w.m_fitWalkCurve);
    doc.UpdateTitle();
    ++w.m_fitWalkVisits;
    const std::string refusal = doc.FitRefusal();
    if (refusal.empty()) return view.StartFit();
    // The walk goes on; the log says which curve was left out.
    view.m_bFitCurrent = 0;
    doc.m_strInfo += Format("第 %d 条曲线: ", w.m_fitWalkCurve) + refusal + "\r\n";
    doc.RefreshInfoPane(0);
    return false;
}

void EndWalkAfterLastVisit(COrvexDoc& doc, COrvexView& view, CFitWalk& w) {
    if (w.m_fitWalkVisits <= 2 * doc.m_2DFiles) return;
    view.FinishFit();
    w.m_fitWalkVisits = 0;
    view.m_bFitMany = 0;
    view.m_bFitCurrent = 0;
}

}  // namespace

int RunFitScheduler(COrvexDoc& doc, COrvexView& view, CFitWalk& w, CIdleBudget& budget) {
    if (view.m_bFitMany != 0) {
        if (!view.m_fitBatch.running && w.m_idleFitCalls == 0 && !VisitNextCurve(doc, view, w)) {
            EndWalkAfterLastVisit(doc, view, w);
            return 1;
        }
        if (!view.RunFitBatchSlice([&budget] { return budget(); })) return 1;
        if (++w.m_idleFitCalls >= 2) {
            view.FinishFit();
            view.m_bFitMany = 1;
            w.m_idleFitCalls = 0;
        }
        EndWalkAfterLastVisit(doc, view, w);
        return 1;
    }
    if (view.m_bFitCurrent != 0) {
        if (!view.RunFitBatchSlice([&budget] { return budget(); })) return 1;
        w.m_fitWalkCurve = doc.m_2DPrevCurve;
        w.m_fitWalkVisits = 0;
        return 1;
    }
    w.m_fitWalkCurve = doc.m_2DPrevCurve;
    w.m_fitWalkVisits = 0;
    return 0;
}

}  // namespace orvex
