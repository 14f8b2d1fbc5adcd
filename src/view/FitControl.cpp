// The fit control: starting a fit of the current curve, its batches with
// their progress reports, and its end with the peak results.
#include <algorithm>
#include <cmath>

#include "document/COrvexDoc.h"
#include "fitting/FitQuality.h"
#include "platform/Format.h"
#include "view/COrvexView.h"

namespace orvex {

bool COrvexView::StartFit() {  // 32875
    COrvexDoc& d = m_doc;
    const std::string refusal = d.FitRefusal();
    if (!refusal.empty()) {
        // Nothing a step could change, or more than the engine holds.
        d.GetUi().MessageBox(refusal);
        return false;
    }
    // A fit is one step of the history from its start to its end; the
    // many-curves walk took its own at its start.
    if (m_bFitMany == 0) d.TakeUndoSnapshot(32875, d.CurveScope());
    m_fitNorm = d.PrepareFit();
    m_fitBatch = CFitBatch{};
    m_fitConvergence = CFitConvergence{};
    m_bFitCurrent = 1;
    return true;
}

void COrvexView::OnFitMany() {  // 32881
    if (m_bFitMany == 0) m_doc.TakeUndoSnapshot(32881, m_doc.StoreScope(true));
    m_bFitMany = 1;
}

void COrvexView::RedrawLive() {
    // The fit's redraws keep the cursor the user set: the arrow keys go on
    // moving it while the fit runs and after it stops.
    const bool cursor = m_doc.m_bCursorSet != 0;
    Surface& s = m_window.BeginLiveDrawing();
    Redraw(s);
    m_window.EndLiveDrawing();
    if (!cursor || m_doc.m_b3D != 0) return;
    m_doc.m_bCursorSet = 1;
    DrawCursor(std::clamp(m_doc.m_2DPrevPoint, 0, std::max(m_doc.Points() - 1, 0)), false);
}

void COrvexView::ReportFitProgress() {
    COrvexDoc& d = m_doc;
    RedrawLive();
    d.m_fitR = 1.0 - d.m_chisq / m_fitNorm;
    d.m_strInfo += Format("\r\nR=%g\r\n", d.m_fitR) + d.ParameterLines();
    d.RefreshInfoPane(0);
}

bool COrvexView::RunFitBatchSlice(const std::function<bool(BatchPiece)>& moreTime) {
    CLmState s = m_doc.LmState();
    return RunBatch(
        m_doc.FitData(), m_doc.FitModel(), s, m_fitBatch, m_fitScratch, [this](int) { ReportFitProgress(); }, moreTime);
}

void COrvexView::RunFitBatch() { RunFitBatchSlice(nullptr); }

bool COrvexView::EndFitIfConverged() {
    if (m_fitConvergence.AfterBatch(m_doc.m_chisq)) {
        m_doc.m_strInfo += Format("拟合已收敛：一批 %d 步使卡方下降不到其 %g，拟合自动结束。\r\n", kBatchSteps,
                                  m_fitConvergence.tolerance);
        FinishFit();
        return true;
    }
    // A damping that no longer moves anything: the next batch starts the
    // engine again, as orvex-tool does.
    if (m_doc.m_alamda > kStuckLambda) m_doc.m_alamda = -1;
    return false;
}

void COrvexView::FinishFit() {  // 32891
    COrvexDoc& d = m_doc;
    m_bFitMany = 0;
    m_bFitCurrent = 0;
    m_fitBatch.running = false;
    RedrawLive();
    // A curve that cannot be fitted (a walk's visit that was left out) has
    // no results to store.
    if (!d.FitRefusal().empty()) return;
    // A fit that ended with a chi-square or parameters that are not finite
    // numbers gave no result: the log says so and nothing is stored (Undo
    // brings the start back).
    const auto failed = [&d](const char* why) {
        d.m_strInfo += why;
        d.RefreshInfoPane(0);
    };
    const char* notFinite = "拟合失败：卡方或拟合参数不是有限的数，结果未保存。\r\n";
    if (!FiniteFit(d.FitModel(), d.m_a, d.m_chisq)) return failed(notFinite);
    // Nor did one whose every step was rejected at a trial point that is
    // not finite: the parameters are still the start values.
    if (EveryStepRejected(m_fitBatch))
        return failed("拟合失败：每一步都被拒绝（模型在初值附近不是有限的数），参数仍是初值，结果未保存。\r\n");
    const CFitOutcome end = d.FinishFitResults();
    if (!end.finite) return failed(notFinite);
    for (int p = 0; p < d.m_fitpeaknum; ++p) {
        d.m_strInfo += Format("第 %d 峰位:  %g\t", p, d.m_peakPos[p]);
        d.m_strInfo += Format("峰高:  %g\t", d.m_peakHeight[p]);
        d.m_strInfo += Format("峰面积:  %g", d.m_peakArea[p]);
        d.m_strInfo += "\r\n";
    }
    d.m_strInfo += FitQualityReport(d, end.quality, m_fitBatch.steps);
    d.RefreshInfoPane(0);
}

std::string FitQualityReport(const COrvexDoc& d, const CFitQuality& q, int steps) {
    const CFitModel model = d.FitModel();
    // Under the Poisson loss chi-square is its deviance.
    const bool poisson = d.FitData().loss == FitLoss::Poisson;
    std::string text = Format("FOM=%g%%\t约化卡方=%g\t步数=%d\r\n", q.fom, q.reducedChisq, steps);
    if (poisson) text += Format("泊松偏差=%g（不确定度来自费希尔信息，未按残差缩放）\r\n", q.chisq);
    for (int p = 0; p < model.peaks; ++p) {
        std::string line;
        for (int k = 0; k < model.paraNum; ++k) {
            const int j = FreeIndex(p, k, model.paraNum);
            if (model.free[j] == 0) continue;
            // One held at a limit, and one that cannot be told from the
            // curve, are said to be so.
            if (AtLimit(model, d.m_a, p, k))
                line += Format("\tParameter %d: at limit", k);
            else
                line += std::isfinite(q.uncertainty[j]) ? Format("\tParameter %d: ±%g", k, q.uncertainty[j])
                                                        : Format("\tParameter %d: ±无法确定", k);
        }
        if (!line.empty()) text += Format("第 %d 峰不确定度:", p) + line + "\r\n";
    }
    if (model.background != kNoBackground) {
        text += model.background == kExpBackground ? "背景 a+b·exp(T/c):" : "背景 a+b·T:";
        for (int i = 0; i < BackgroundParams(model.background); ++i) {
            const int j = kBackgroundSlot + i;
            text += Format("\t%c=%g", "abc"[i], d.m_a[j]);
            if (model.free[j] == 0) continue;
            text += BackgroundAtLimit(d.FitData(), model, d.m_a, i) ? std::string(" (at limit)")
                    : std::isfinite(q.uncertainty[j])               ? Format(" ±%g", q.uncertainty[j])
                                                                    : std::string(" ±无法确定");
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace orvex
