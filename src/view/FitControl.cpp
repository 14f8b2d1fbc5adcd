// The fit control: starting a fit of the current curve, its batches with
// their progress reports, and its end with the peak results.
#include <algorithm>
#include <cmath>

#include "document/COrvexDoc.h"
#include "fitting/FitJudgement.h"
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
    m_fitRun = CFitRun(kWindowFitSteps);
    m_bFitCurrent = 1;
    return true;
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
    return m_fitRun.Continue(m_doc.FitData(), m_doc.FitModel(), s, m_fitBatch, moreTime,
                             [this](int) { ReportFitProgress(); }) != CFitRun::Progress::Paused;
}

void COrvexView::RunFitBatch() { RunFitBatchSlice(nullptr); }

bool COrvexView::EndFitIfConverged() {
    if (!m_fitRun.Ended()) return false;
    const CStartResult& r = m_fitRun.Result();
    const FitLoss loss = m_doc.CurveLoss();
    // A measure that is not a number has not converged: FinishFit says what it is.
    if (std::isfinite(m_doc.m_chisq))
        m_doc.m_strInfo +=
            r.stepLimit ? Format("拟合达到步数上限 %d，未收敛，拟合停止。\r\n", kWindowFitSteps)
            : loss == FitLoss::L1
                ? std::string("拟合已收敛：绝对偏差之和连续三批下降不到一个平均残差的 1%，拟合自动结束。\r\n")
                : Format("拟合已收敛：一批使%s下降不到其 1e-10，拟合自动结束。\r\n",
                         loss == FitLoss::Poisson ? "泊松偏差" : "卡方");
    FinishFit();
    return true;
}

void COrvexView::StopFitForCurveSwitch() {
    if (m_bFitCurrent == 0 && m_bFitMany == 0) return;
    m_doc.m_strInfo += Format("切换曲线：拟合在第 %d 步停止（R=%g）。\r\n", m_fitBatch.steps, m_doc.m_fitR);
    FinishFit();
}

void COrvexView::FinishFit() {  // 32891
    COrvexDoc& d = m_doc;
    m_bFitMany = 0;
    m_bFitCurrent = 0;
    m_fitBatch.running = false;
    // A curve that cannot be fitted (a walk's visit that was left out) has
    // no results to store.
    if (!d.FitRefusal().empty()) {
        RedrawLive();
        return;
    }
    // Under least absolute deviations the best point may lie behind the last.
    CLmState s = d.LmState();
    m_fitRun.TakeBest(d.FitData(), d.FitModel(), s);
    RedrawLive();
    // A fit that ended with a chi-square or parameters that are not finite
    // numbers gave no result: the log says so and nothing is stored (Undo
    // brings the start back).
    const auto failed = [&d](const char* why) {
        d.m_strInfo += why;
        d.m_strInfo += Format("拟合状态：%s\r\n", StatusName(FitStatus::Failed));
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
    d.m_strInfo += PeakResultLines(d) + FitQualityReport(d, end.quality, m_fitBatch.steps);
    // How it ended: converged (sound or degenerate), at the step limit, or
    // stopped before it converged.
    const CStartResult& r = m_fitRun.Result();
    const FitStatus status = !m_fitRun.Ended() || r.stepLimit ? FitStatus::NotConverged : FitStatus::Fitted;
    d.m_strInfo += FitEndReport(d, end, status, m_fitRun.Ended() ? "" : "拟合在收敛前被停止");
    d.RefreshInfoPane(0);
}

std::string FaultReasons(const std::vector<CPeakShape>& shapes, const std::vector<CPeakFault>& faults) {
    std::string reason;
    for (const CPeakFault& f : faults) {
        if (!reason.empty()) reason += "；";
        const double tm = shapes[static_cast<std::size_t>(f.peak)].tm;
        switch (f.kind) {
        case PeakFault::NoHeight: reason += Format("%.1f K 处的峰没有高度", tm); break;
        case PeakFault::AtLimits: reason += Format("%.1f K 处的峰每个自由参数都在限值上", tm); break;
        case PeakFault::TooClose:
            reason += Format("%.1f K 与 %.1f K 处的两峰相距不到较窄一峰半高宽的一半（%.3g K）", tm,
                             shapes[static_cast<std::size_t>(f.other)].tm, f.value);
            break;
        }
    }
    return reason;
}

std::string FitEndReport(const COrvexDoc& d, const CFitOutcome& end, FitStatus status, const std::string& why) {
    const CFitData data = d.FitData();
    const CFitModel model = d.FitModel();
    const std::vector<CPeakShape> shapes = PeakShapes(data, model, d.m_a);
    const std::vector<CPeakFault> faults = DegenerateFaults(data, model, d.m_a, shapes);
    if (status == FitStatus::Fitted && !faults.empty()) status = FitStatus::Degenerate;
    std::string reason = why;
    if (status == FitStatus::NotConverged && reason.empty()) reason = Format("达到步数上限 %d", kWindowFitSteps);
    const std::string faultText = FaultReasons(shapes, faults);
    if (!reason.empty() && !faultText.empty()) reason += "；";
    reason += faultText;
    std::string text = Format("拟合状态：%s", StatusName(status));
    if (!reason.empty()) text += "（" + reason + "）";
    text += "\r\n";
    for (int p = 0; p < model.peaks; ++p)
        if (end.tmOutside[p]) text += Format("第 %d 峰的最大值在数据区之外：%.1f K。\r\n", p, d.m_peakPos[p]);
    return text;
}

std::string PeakResultLines(const COrvexDoc& d) {
    std::string text;
    for (int p = 0; p < std::clamp(d.m_fitpeaknum, 0, kMaxPeaks); ++p) {
        text += Format("第 %d 峰位:  %g\t", p, d.m_peakPos[p]);
        text += Format("峰高:  %g\t", d.m_peakHeight[p]);
        text += Format("峰面积:  %g", d.m_peakArea[p]);
        text += "\r\n";
    }
    return text;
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
