#include "view/FitScheduler.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "document/COrvexDoc.h"
#include "platform/Format.h"
#include "view/COrvexView.h"

namespace orvex {

void CIdleBudget::BeginCall(BatchPiece first) {
    m_start = m_last = Clock::now();
    m_running = first;
}

bool CIdleBudget::operator()(BatchPiece next) {
    const Clock::time_point now = Clock::now();
    double& done = m_expected[static_cast<int>(m_running)];
    // The latest duration, or a slowly fading memory of a longer one.
    done = std::max(std::chrono::duration<double, std::milli>(now - m_last).count(), 0.75 * done);
    m_last = now;
    const double spent = std::chrono::duration<double, std::milli>(now - m_start).count();
    // A kind not seen yet is taken to be as long as the longest seen.
    double expected = m_expected[static_cast<int>(next)];
    if (expected == 0) expected = *std::max_element(std::begin(m_expected), std::end(m_expected));
    if (spent + expected > m_budget) return false;
    m_running = next;
    return true;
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
    // The log says which curve each visit's report belongs to.
    doc.m_strInfo +=
        Format("\r\n拟合第 %d 条曲线：%s\r\n", w.m_fitWalkCurve, doc.m_2DFileName[doc.CurrentSlot()].c_str());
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
        budget.BeginCall(view.m_fitBatch.next);
        if (!view.RunFitBatchSlice(std::ref(budget))) return 1;
        // Two batches a visit, fewer where its run ended before.
        if (++w.m_idleFitCalls >= 2 || view.m_fitRun.Ended()) {
            view.FinishFit();
            view.m_bFitMany = 1;
            w.m_idleFitCalls = 0;
        }
        EndWalkAfterLastVisit(doc, view, w);
        return 1;
    }
    if (view.m_bFitCurrent != 0) {
        budget.BeginCall(view.m_fitBatch.next);
        if (!view.RunFitBatchSlice(std::ref(budget))) return 1;
        view.EndFitIfConverged();
        w.m_fitWalkCurve = doc.m_2DPrevCurve;
        w.m_fitWalkVisits = 0;
        return 1;
    }
    w.m_fitWalkCurve = doc.m_2DPrevCurve;
    w.m_fitWalkVisits = 0;
    return 0;
}

}  // namespace orvex
