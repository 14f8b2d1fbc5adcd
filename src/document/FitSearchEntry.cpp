// The document's side of the fit search and of the end of every fit: the
// working copy as the search's problem, the search's result back into it,
// and what a finished fit stores and reports (the window's fits and
// orvex-tool's alike).
#include <algorithm>
#include <cmath>

#include "document/COrvexDoc.h"
#include "fitting/FitBackground.h"
#include "fitting/PeakModels.h"

namespace orvex {

CFitProblem COrvexDoc::FitProblem() const {
    CFitProblem p;
    const int n = Points();
    const CRange region = Region2D();
    p.x.assign(m_x, m_x + n);
    p.y.assign(m_y, m_y + n);
    p.first = region.first;
    p.last = region.last;
    p.sigma.resize(static_cast<std::size_t>(n));
    p.plainSigma.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        p.sigma[static_cast<std::size_t>(i)] = FitSigma(i);
        p.plainSigma[static_cast<std::size_t>(i)] = PlacingSigma(i);
    }
    p.loss = CurveLoss();
    p.model = m_fitFunc;
    p.paraNum = std::clamp(m_fitparanum, 0, kMaxParams);
    p.beta = m_heatRate;
    p.background = FitModel().background;
    p.free.assign(m_ia, m_ia + kMaxPeaks * kMaxParams);
    p.paraMin.assign(m_paraMin, m_paraMin + kMaxParams);
    p.paraMax.assign(m_paraMax, m_paraMax + kMaxParams);
    p.formula = m_formula;
    p.a.assign(m_a, m_a + kMaxPeaks * kMaxParams);
    p.peaks = std::clamp(m_fitpeaknum, 0, kMaxPeaks);
    return p;
}

void COrvexDoc::TakeFitSearch(const CFitSearchResult& r) {
    if (!r.HasResult() || r.a.size() != std::size(m_a)) return;
    std::copy(r.a.begin(), r.a.end(), m_a);
    m_fitpeaknum = std::clamp(r.peaks, 0, kMaxPeaks);
    // A first-order result of a general-order search: the fit holds one
    // model (the curve's slot takes it when the working copy is stored).
    if (r.model != m_fitFunc && IsBuiltInModel(r.model)) {
        m_fitFunc = r.model;
        m_fitparanum = std::clamp(r.paraNum, 0, kMaxParams);
    }
    if (r.paraMin.size() == std::size(m_paraMin) && r.paraMax.size() == std::size(m_paraMax)) {
        std::copy(r.paraMin.begin(), r.paraMin.end(), m_paraMin);
        std::copy(r.paraMax.begin(), r.paraMax.end(), m_paraMax);
    }
}

CFitOutcome COrvexDoc::FinishFitResults() {
    PrepareFit();
    // Worked out on a copy on a worker, so that the window goes on drawing
    // (the largest fit's end takes about 60 ms); it is short, so the box's
    // Cancel (shown only after a while) does not stop it.
    const CFitProblem copy = FitProblem();
    const CFitModel model = copy.Model(copy.peaks);
    CFitOutcome out;
    m_ui.RunWithProgress("正在计算拟合结果...", [&](const std::atomic<bool>&, const ProgressLink&) {
        out = FitOutcomeOf(copy.Data(), model, copy.a.data());
    });
    TakeFitOutcome(out);
    return out;
}

}  // namespace orvex
