// The automatic fit of many stored curves ("拟合多条曲线", its second
// choice): each curve's problem is taken and its result stored on the
// window's thread between the searches of the worker, so that the worker
// never touches the document and the window never waits long.
#include <algorithm>

#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "platform/Format.h"
#include "view/COrvexView.h"

namespace orvex {

namespace {

// The peaks that make a result degenerate, on its own curve and model.
std::string DoubtText(const CFitProblem& curve, const CFitSearchResult& r) {
    const CFitProblem p = ProblemOfResult(curve, r);
    std::string why = r.status == FitStatus::NotConverged ? Format("达到步数上限 %d", kWindowFitSteps) : "";
    const CFitModel model = p.Model(r.peaks);
    const std::string faults = FaultReasons(PeakShapes(p.Data(), model, r.a.data()), r.faults);
    if (!why.empty() && !faults.empty()) why += "；";
    return why + faults;
}

}  // namespace

void COrvexView::TakeWalkResult(const CAutoFit& settings, const CFitProblem& like, CWalkResult r, CWalkCounts& counts) {
    COrvexDoc& d = m_doc;
    const int c = r.curve;
    d.m_strInfo += Format("\r\n拟合第 %d 条曲线：%s\r\n", c, d.m_2DFileName[c].c_str());
    // A curve whose result is not stored is not loaded either: its slot
    // keeps its own fit state.
    const CFitSearchResult& s = r.search;
    if (!s.HasResult()) {
        d.m_strInfo += Format("自动拟合失败：%s\r\n拟合状态：%s\r\n", s.error.c_str(), StatusName(s.status));
        ++counts.failed;
        return;
    }
    if (s.status != FitStatus::Fitted) {
        d.m_strInfo += Format("拟合状态：%s（%s），结果待确认后保存。\r\n", StatusName(s.status),
                              DoubtText(d.AutoFitProblemOf(like, c), s).c_str());
        counts.doubtful.push_back(std::move(r));
        return;
    }
    d.LoadCurveForFit(c);
    if (StoreAutoFit(settings, like.model, s, r.end).empty())
        ++counts.failed;
    else
        ++counts.fitted;
}

void COrvexView::AutoFitCurves(const CAutoFit& settings, int first, int last) {
    COrvexDoc& d = m_doc;
    const int start = d.m_2DPrevCurve;
    // Every curve is fitted in the current curve's model, weights and limits.
    const CFitProblem like = d.AutoFitProblem(settings);
    const bool undoable = d.TakeUndoSnapshot(32881, d.StoreScope(true));
    d.m_strInfo += Format("\r\n自动拟合第 %d 至 %d 条曲线：", first, last) + AutoFitSettingsText(settings) + "\r\n";
    CWalkCounts counts;
    const int total = last - first + 1;
    const bool finished = d.GetUi().RunWithProgress(
        "正在自动拟合多条曲线，请稍候...", [&](const std::atomic<bool>& cancel, const ProgressLink& link) {
            for (int c = first; c <= last && !cancel; ++c) {
                CFitProblem p;
                link.onMain([&] { p = d.AutoFitProblemOf(like, c); });
                const std::string refusal = AutoFitRefusal(p);
                if (!refusal.empty()) {
                    link.onMain([&] { d.m_strInfo += Format("第 %d 条曲线: ", c) + refusal + "\r\n"; });
                    ++counts.refused;
                    continue;
                }
                const std::string curve = Format("曲线 %d（第 %d 条，共 %d 条）：", c, c - first + 1, total);
                CWalkResult r{c, {}, {}};
                r.search = RunFitSearch(p, AutoFitSearchOptions(settings, &cancel), [&](const CSearchProgress& s) {
                    link.say(AutoFitStageText(curve, s, like.model));
                });
                if (cancel) break;
                r.end = OutcomeOfResult(p, r.search);
                link.onMain([&] { TakeWalkResult(settings, like, std::move(r), counts); });
            }
        });
    if (!finished && undoable) {
        d.CancelUndoSnapshot();
        d.m_strInfo += "自动拟合多条曲线已取消，所有曲线恢复原状。\r\n";
        FinishAutoFitDisplay();
        return;
    }
    if (finished && !counts.doubtful.empty() &&
        d.GetUi().MessageBox(Format("有 %d 条曲线的自动拟合结果不是 fitted（见信息栏）。\n是否也保存这些结果？",
                                    static_cast<int>(counts.doubtful.size())),
                             MsgButtons::YesNo) == MsgResult::Yes) {
        for (const CWalkResult& r : counts.doubtful) {
            d.LoadCurveForFit(r.curve);
            d.m_strInfo += Format("\r\n保存第 %d 条曲线的结果：\r\n", r.curve);
            if (StoreAutoFit(settings, like.model, r.search, r.end).empty())
                ++counts.failed;
            else
                ++counts.fitted;
        }
        counts.doubtful.clear();
    }
    // Back to the curve that was current, with its own fit state.
    d.StoreCurve();
    d.m_2DPrevCurve = start;
    d.UpdateTitle();
    d.BuildFileInfo(start);
    d.LoadCurve(start);
    d.m_strInfo += Format("\r\n自动拟合多条曲线%s：保存 %d 条，未保存 %d 条，无法拟合 %d 条，失败 %d 条。\r\n",
                          finished ? "结束" : "已取消（已拟合的曲线无法撤消，保留结果）", counts.fitted,
                          static_cast<int>(counts.doubtful.size()), counts.refused, counts.failed);
    if (counts.fitted == 0 && undoable) d.CancelUndoSnapshot();
    FinishAutoFitDisplay();
}

}  // namespace orvex
