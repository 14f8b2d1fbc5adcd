// The automatic fit (32929) of the current curve, and of many curves from
// "拟合多条曲线": the core's fit search on a worker over a copy of each
// curve, its stage in the progress box, the result stored as the fit of the
// current curve stores it, one undo step.
#include <algorithm>
#include <cmath>

#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "fitting/FitBackground.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"
#include "platform/Workers.h"
#include "view/COrvexView.h"

namespace orvex {

// Turns the dialog's settings into search options and log texts, and takes a fit from the dialog
// to the stored result. OnAutoFit copies the problem out of the document before the worker starts;
// the worker fills only two locals, and the document is written again once RunWithProgress has
// returned. The walk over many curves, started from OnFitMany, goes through the same AskAutoFit,
// StoreAutoFit and FinishAutoFitDisplay. The undo snapshot has to precede StoreAutoFit, which
// overwrites the fit state.
CSearchOptions AutoFitSearchOptions(const CAutoFit& d, const std::atomic<bool>* cancel) {
    CSearchOptions o;
    o.anyCount = d.m_countChoice == 0;
    o.peaks = o.anyCount ? 0 : std::clamp(d.m_peaks, 1, kMaxPeaks);
    o.starts = {kWindowFitSteps, std::clamp(d.m_starts, 1, 64), CoreCount(), cancel};
    return o;
}

// The first-order note appears only when the search has left the requested model; a problem that
// was first-order from the start does not mention it. Until a finite FOM exists, a dash stands in
// its place.
std::string AutoFitStageText(const std::string& curve, const CSearchProgress& p, int model) {
    std::string text = curve + Format("正在拟合 %d 个峰（最多 %d 个）", p.peaks, p.counts);
    if (p.model == kFirstOrder && model != kFirstOrder) text += "，一级动力学";
    text += Format("，第 %d 次尝试", p.attempt);
    if (p.starts > 1) text += Format("（每次 %d 个起点）", p.starts);
    text += std::isfinite(p.bestFom) ? Format("\n目前最佳 FOM：%.4g%%", p.bestFom) : std::string("\n目前最佳 FOM：—");
    return text;
}

std::string AutoFitSettingsText(const CAutoFit& d) {
    static const char* const kBackground[] = {"无", "指数", "线性"};
    static const char* const kLoss[] = {"最小二乘（按权重）", "最小绝对偏差", "泊松最大似然"};
    std::string text =
        d.m_countChoice == 0 ? std::string("峰数自动（BIC）") : Format("%d 个峰", std::clamp(d.m_peaks, 1, kMaxPeaks));
    // The clamps keep both table lookups within 0..2, and give the number of starts the same
    // bounds as the search options, so the log names what really ran: a setting of 100 is logged,
    // and searched, as 64.
    return text + Format("，背景%s，%s，起点 %d 个", kBackground[std::clamp(d.m_background, 0, 2)],
                         kLoss[std::clamp(d.m_loss, 0, 2)], std::clamp(d.m_starts, 1, 64));
}

namespace {

// What the search tried and noticed beside the fit itself.
std::string SearchNotes(const CFitSearchResult& r, int model) {
    std::string text;
    if (!r.counts.empty()) {
        text += "已试峰数：";
        for (std::size_t i = 0; i < r.counts.size(); ++i) {
            const CSearchCount& c = r.counts[i];
            text += Format("%s%d（BIC=%.6g，FOM=%.3g%%", i == 0 ? "" : "，", c.peaks, c.criterion, c.fom);
            if (c.model == kFirstOrder && model != kFirstOrder) text += "，一级动力学";
            if (c.status != FitStatus::Fitted) text += std::string("，") + StatusName(c.status);
            if (c.screened) text += "，仅筛选";
            text += "）";
        }
        text += Format("；选 %d 个峰（BIC 最低）。\r\n", r.peaks);
    }
    if (r.capped) text += "峰数在 10 个峰处停止，信息准则仍在下降。\r\n";
    if (r.model != model) text += "每个一般级峰的 b 都在下限：改用一级动力学模型，信息准则更优。\r\n";
    if (r.negativeCounts > 0) text += Format("数据区内有 %d 个负计数（按原值拟合）。\r\n", r.negativeCounts);
    return text;
}

}  // namespace

// On cancel m_autoFit keeps its old values, but `settings` has already been overwritten, so a
// caller must not use it after false.
bool COrvexView::AskAutoFit(CAutoFit& settings) {
    // Shown: the count and starts last used, the curve's own background
    // term and loss.
    settings = m_autoFit;
    // Taken from the document at each call, so that the choice made for one curve does not carry
    // over to the next. A background kind without parameters is shown as none.
    settings.m_background = BackgroundParams(m_doc.m_fitBackground) > 0 ? m_doc.m_fitBackground : kNoBackground;
    settings.m_loss = std::clamp(m_doc.m_fitLoss, 0, 2);
    DialogForm form = AutoFitForm(settings);
    if (!m_doc.GetUi().RunDialog(form)) return false;
    m_autoFit = settings;
    return true;
}

void COrvexView::OnAutoFit() {  // 32929
    COrvexDoc& d = m_doc;
    CAutoFit dialog;
    if (!AskAutoFit(dialog)) return;
    const CFitProblem problem = d.AutoFitProblem(dialog);
    const std::string refusal = AutoFitRefusal(problem);
    if (!refusal.empty()) {
        d.GetUi().MessageBox(refusal);
        return;
    }
    // The worker writes these through references; they are read here only after RunWithProgress
    // has returned.
    CFitSearchResult result;
    CFitOutcome end;
    const bool finished = d.GetUi().RunWithProgress(
        "正在自动拟合，请稍候...", [&](const std::atomic<bool>& cancel, const ProgressLink& link) {
            result = RunFitSearch(problem, AutoFitSearchOptions(dialog, &cancel),
                                  [&](const CSearchProgress& p) { link.say(AutoFitStageText("", p, problem.model)); });
            end = OutcomeOfResult(problem, result);
        });
    if (!finished) {
        d.m_strInfo += "\r\n自动拟合已取消，曲线未改变。\r\n";
        d.RefreshInfoPane(0);
        return;
    }
    d.m_strInfo += "\r\n自动拟合：" + AutoFitSettingsText(dialog) + "\r\n";
    if (!result.HasResult()) {
        d.m_strInfo += Format("自动拟合失败：%s\r\n拟合状态：%s\r\n", result.error.c_str(), StatusName(result.status));
        d.RefreshInfoPane(0);
        d.GetUi().MessageBox("自动拟合失败，曲线未改变：" + result.error);
        return;
    }
    // Taken only now, so a refused, cancelled or failed search leaves no undo step behind.
    const bool undoable = d.TakeUndoSnapshot(32929, d.CurveScope());
    const std::string report = StoreAutoFit(dialog, problem.model, result, end);
    // No question in three cases: nothing was stored (the unused snapshot is dropped), the fit is
    // good, or there is no snapshot to go back to, in which case the result stays.
    if (report.empty() || result.status == FitStatus::Fitted || !undoable) {
        if (report.empty() && undoable) d.CancelUndoSnapshot();
        FinishAutoFitDisplay();
        return;
    }
    // A degenerate or not-converged fit is kept only if the user takes it.
    const MsgResult keep = d.GetUi().MessageBox(
        Format("自动拟合的结果是 %s：\n", StatusName(result.status)) + report + "\n是否保存这个结果？",
        MsgButtons::YesNo);
    if (keep != MsgResult::Yes) {
        d.CancelUndoSnapshot();
        d.m_strInfo += "自动拟合的结果未保存，曲线未改变。\r\n";
    }
    FinishAutoFitDisplay();
}

std::string COrvexView::StoreAutoFit(const CAutoFit& dialog, int model, const CFitSearchResult& r,
                                     const CFitOutcome& end) {
    COrvexDoc& d = m_doc;
    // Tested before the fit state is touched; the empty string tells the caller that nothing was
    // stored.
    if (!end.finite) {
        d.m_strInfo += Format("拟合失败：卡方或拟合参数不是有限的数，结果未保存。\r\n拟合状态：%s\r\n",
                              StatusName(FitStatus::Failed));
        return {};
    }
    d.TakeAutoFit(dialog, r);
    d.PrepareFit();
    d.TakeFitOutcome(end);
    // The report lines read the document, so they must follow TakeFitOutcome.
    d.m_strInfo += PeakResultLines(d) + FitQualityReport(d, end.quality, r.steps) + SearchNotes(r, model);
    std::string status = FitEndReport(d, end, r.status, "");
    d.m_strInfo += status;
    return status;
}

void COrvexView::FinishAutoFitDisplay() {
    m_doc.RefreshFitCurves();
    m_doc.RefreshInfoPane(0);
    m_doc.GetUi().RedrawAllViews();
}

void COrvexView::OnFitMany() {  // 32881
    COrvexDoc& d = m_doc;
    if (m_bFitMany != 0) return;
    const int curves = std::max(d.StoredCurves(), 1);
    CFitMany dialog{0, 0, curves - 1};
    DialogForm form = FitManyForm(dialog, curves);
    if (!d.GetUi().RunDialog(form)) return;
    // This mode fits nothing here: it sets the flag that marks the walk as on.
    if (dialog.m_mode == 0) {
        if (d.m_fitpeaknum <= 0) {
            d.GetUi().MessageBox("当前曲线没有拟合峰：请先设置初始峰，或选择“自动拟合所选曲线”。");
            return;
        }
        d.TakeUndoSnapshot(32881, d.StoreScope(true));
        m_bFitMany = 1;
        return;
    }
    // Swapped first, then clamped, which keeps the order: with 5 curves, 9 and 3 become 3 and 9,
    // then 3..4.
    if (dialog.m_first > dialog.m_last) std::swap(dialog.m_first, dialog.m_last);
    CAutoFit settings;
    if (!AskAutoFit(settings)) return;
    AutoFitCurves(settings, std::clamp(dialog.m_first, 0, curves - 1), std::clamp(dialog.m_last, 0, curves - 1));
}

}  // namespace orvex
