// The automatic fit's side of the document: its dialogs, why a curve cannot
// take it, the search's problem under its settings, and its result into the
// working copy.
#include <algorithm>
#include <cmath>

#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "fitting/AutoPeaks.h"
#include "fitting/FitBackground.h"
#include "platform/Format.h"

namespace orvex {

namespace {

FitLoss LossOf(int loss) { return loss == 1 ? FitLoss::L1 : loss == 2 ? FitLoss::Poisson : FitLoss::L2; }

}  // namespace

DialogForm AutoFitForm(CAutoFit& d) {
    return {170,
            "自动拟合",
            {RadioField(1064, "峰数:", {"自动（按信息准则 BIC）", "指定"}, d.m_countChoice),
             Beside(IntFieldIn(1024, "", d.m_peaks, 1, kMaxPeaks)),
             RadioField(1065, "背景:", {"无", "指数 a+b·exp(T/c)", "线性 a+b·T"}, d.m_background),
             RadioField(1066, "拟合方式:", {"最小二乘（按权重）", "最小绝对偏差", "泊松最大似然"}, d.m_loss),
             IntFieldIn(1025, "起点数:", d.m_starts, 1, 64)}};
}

DialogForm FitManyForm(CFitMany& d, int curves) {
    const double last = std::max(curves - 1, 0);
    return {171,
            "拟合多条曲线",
            {RadioField(1064, "", {"逐条往返拟合（当前的峰和参数）", "自动拟合所选曲线"}, d.m_mode),
             IntFieldIn(1024, "自动拟合的曲线:", d.m_first, 0, last), Beside(IntFieldIn(1025, "至", d.m_last, 0, last)),
             Beside(LabelField("（曲线数）"))}};
}

std::string AutoFitRefusal(const CFitProblem& p) {
    if (!HasInitialPeaks(p.model)) return "自动拟合只适用于TL一般级动力学、TL一级动力学和高斯函数!";
    if (UsesHeatingRate(p.model) && !(p.beta > 0)) return kNoHeatRateMessage;
    if (p.last - p.first + 1 < 5) return "数据区内的数据点太少，至少需要5个!";
    bool positive = false;
    for (int t = p.first; t <= p.last; ++t) {
        const float x = p.x[static_cast<std::size_t>(t)], y = p.y[static_cast<std::size_t>(t)];
        if (!std::isfinite(x) || !std::isfinite(y)) return Format("数据区的第 %d 个点不是有限的数，无法拟合!", t);
        positive = positive || y > 0;
        if (y < 0 && p.loss == FitLoss::Poisson)
            return "数据区内有负的计数，泊松最大似然要求计数不小于零：请改用最小二乘或最小绝对偏差，"
                   "或者不扣除本底而在拟合中加背景项。";
    }
    if (!positive) return "数据区内没有大于零的计数，无法拟合!";
    return {};
}

// The sigma of every point of p under its loss and the document's weights;
// the background term's start values from its curve where asked for (by
// the search, FitSearch.h).
void COrvexDoc::WeighAutoFit(CFitProblem& p, bool placeBackground) const {
    const std::size_t n = p.x.size();
    p.sigma.resize(n);
    p.plainSigma.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        p.plainSigma[i] = WeightSigma(p.x[i], p.y[i], m_weightVar, m_weightExp);
        p.sigma[i] = p.loss == FitLoss::Poisson ? orvex::CountingSigma(p.y[i]) : p.plainSigma[i];
    }
    p.placeBackground = placeBackground && p.background != kNoBackground;
}

CFitProblem COrvexDoc::AutoFitProblem(const CAutoFit& d) const {
    CFitProblem p = FitProblem();
    p.loss = LossOf(d.m_loss);
    std::fill(p.free.begin(), p.free.end(), 1);
    p.background = IsBuiltInModel(m_fitFunc) && BackgroundParams(d.m_background) > 0 ? d.m_background : kNoBackground;
    // The curve's own term starts where it is; another from the curve.
    WeighAutoFit(p, p.background != m_fitBackground);
    return p;
}

CFitProblem COrvexDoc::AutoFitProblemOf(const CFitProblem& like, int slot) const {
    CFitProblem p = like;
    if (slot < 0 || slot >= StoredCurves()) {
        p.first = 0;
        p.last = -1;
        return p;
    }
    const int n = std::clamp(m_2DPoints[slot], 0, kMaxPoints);
    p.x.assign(m_2DX[slot], m_2DX[slot] + n);
    p.y.assign(m_2DY[slot], m_2DY[slot] + n);
    const CRange r = Inside(m_2DStartPoints[slot], m_2DEndPoints[slot], n);
    p.first = r.first;
    p.last = r.last;
    p.beta = StoredHeatRate(slot);
    WeighAutoFit(p, true);
    return p;
}

void COrvexDoc::TakeAutoFit(const CAutoFit& d, const CFitSearchResult& r) {
    if (!r.HasResult()) return;
    m_fitLoss = std::clamp(d.m_loss, 0, 2);
    // The term's values and limits come with the result.
    const int kind = IsBuiltInModel(m_fitFunc) && BackgroundParams(d.m_background) > 0 ? d.m_background : kNoBackground;
    if (kind != m_fitBackground) {
        m_fitBackground = kind;
        std::fill(m_step + kBackgroundSlot, m_step + kBackgroundSlot + kBackgroundParamsMax, kBackgroundStep);
    }
    std::fill(m_ia, m_ia + kMaxPeaks * kMaxParams, 1);
    TakeFitSearch(r);
    m_fitCurPeak = std::clamp(m_fitCurPeak, 0, std::max(m_fitpeaknum - 1, 0));
}

}  // namespace orvex
