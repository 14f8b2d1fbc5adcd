// The peak list of the fit model: adding a peak scaled to the curve,
// deleting the current peak, and placing peaks automatically.
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/COrvexDoc.h"
#include "fitting/PeakModels.h"
#include "document/FitDialogs.h"
#include "fitting/AutoPeaks.h"
#include "platform/Format.h"

namespace orvex {

namespace {

// The amplitude-like parameter of each built-in model: the one a peak's
// height is proportional to.
int AmplitudeParameter(int model) {
    switch (model) {
    case kGeneralOrder:
    case kFirstOrder: return 2;
    case kDoseResponse: return 0;
    case kGaussian: return 1;
    default: return -1;
    }
}

}  // namespace

void COrvexDoc::OnAddFitPeak() {  // 32865
    if (m_fitpeaknum >= kMaxPeaks) return;
    if (NeedsHeatRate()) {
        m_ui.MessageBox(kNoHeatRateMessage);
        return;
    }
    // The first peak sets the model up, which every stored curve sees.
    TakeUndoSnapshot(32865, m_fitpeaknum <= 0 ? StoreScope(false) : CurveScope());
    if (m_fitpeaknum <= 0) {
        SetupFitModel();
        m_fitpeaknum = 0;
    }
    const int p = m_fitpeaknum;
    const int amplitude = AmplitudeParameter(m_fitFunc);
    if (amplitude >= 0) {
        // Scaled so that the peak's largest value over the curve, truncated
        // to a whole count, becomes the curve's largest Y.
        bool any = false;
        int largest = -99999999;
        for (int i = 0; i < Points(); ++i) {
            const double v = EvaluatePeak(m_x[i], p);
            if (std::isnan(v)) continue;
            any = true;
            largest = std::max(largest, static_cast<int>(std::clamp(v, -2e9, 2e9)));
        }
        // A largest value below one count truncates to 0, and a curve
        // without points has none: the peak then stays as its slot holds it.
        if (any && largest != 0) m_a[ParamIndex(p, amplitude)] *= m_2DViewYMax / static_cast<double>(largest);
    }
    m_fitpeaknum += 1;
    m_fitCurPeak = p;
    m_ui.RedrawAllViews();
}

void COrvexDoc::OnDeleteFitPeak() {  // 32866
    if (m_fitpeaknum <= 0) return;
    TakeUndoSnapshot(32866, CurveScope());
    const int peaks = std::min(m_fitpeaknum, kMaxPeaks);
    const int params = std::clamp(m_fitparanum, 0, kMaxParams);
    // The later peaks move down one slot; their lock flags stay where they
    // are, and the last slot keeps its values.
    for (int slot = std::max(m_fitCurPeak, 0); slot < peaks - 1; ++slot)
        for (int k = 0; k < params; ++k) {
            m_a[ParamIndex(slot, k)] = m_a[ParamIndex(slot + 1, k)];
            m_step[ParamIndex(slot, k)] = m_step[ParamIndex(slot + 1, k)];
        }
    m_fitpeaknum = peaks - 1;
    m_fitCurPeak = m_fitpeaknum > 0 ? m_fitpeaknum - 1 : 0;
    m_ui.RedrawAllViews();
}

int COrvexDoc::FindAutoPeaks(int count, double* a, PlacingWeights weights, bool bestOnly) {
    const CFitData all = FitData();
    if (all.first > all.last || !HasInitialPeaks(m_fitFunc)) return 0;
    // The worker sees copies only: the window keeps drawing (and a running
    // fit keeps stepping) on the document's arrays meanwhile.
    const int n = all.last - all.first + 1;
    const std::vector<float> x(all.x + all.first, all.x + all.last + 1), y(all.y + all.first, all.y + all.last + 1);
    std::vector<double> sigma(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) {
        const int i = all.first + t;
        sigma[static_cast<std::size_t>(t)] = weights == PlacingWeights::Counting ? CountingSigma(i)
                                             : weights == PlacingWeights::Plain  ? PlacingSigma(i)
                                                                                 : FitSigma(i);
    }
    const std::vector<double> paraMin(m_paraMin, m_paraMin + kMaxParams), paraMax(m_paraMax, m_paraMax + kMaxParams);
    std::vector<double> placed(m_a, m_a + kMaxPeaks * kMaxParams);
    CFitModel model = FitModel();  // peaks, locks and formula are not read
    model.free = nullptr;
    model.paraMin = paraMin.data();
    model.paraMax = paraMax.data();
    int found = 0;
    const bool finished = m_ui.RunWithProgress(
        "正在自动设置初始峰，请稍候...", [&](const std::atomic<bool>& cancel, const ProgressLink&) {
            found = AutoInitialPeaks({x.data(), y.data(), sigma.data(), 0, n - 1}, model, placed.data(), count, &cancel,
                                     bestOnly);
        });
    if (!finished || found == 0) return 0;
    std::copy(placed.begin(), placed.end(), a);
    return found;
}

void COrvexDoc::OnAutoFitPeaks() {  // 32920
    if (!HasInitialPeaks(m_fitFunc)) {
        m_ui.MessageBox("自动设置初始峰只适用于TL一般级动力学、TL一级动力学和高斯函数!");
        return;
    }
    if (NeedsHeatRate()) {
        m_ui.MessageBox(kNoHeatRateMessage);
        return;
    }
    CAutoPeaks dialog{std::clamp(m_fitpeaknum, 1, kMaxPeaks)};
    DialogForm form = AutoPeaksForm(dialog);
    if (!m_ui.RunDialog(form)) return;
    const CFitData data = FitData();
    if (data.last - data.first + 1 < 5) {
        m_ui.MessageBox("数据区内的数据点太少，至少需要5个!");
        return;
    }
    // The model is set up for the placement; a cancelled one takes it back.
    const bool setUp = m_fitpeaknum <= 0;
    const bool recorded = TakeUndoSnapshot(32920, setUp ? StoreScope(false) : CurveScope());
    if (setUp) SetupFitModel();
    std::vector<double> a(m_a, m_a + kMaxPeaks * kMaxParams);
    const int placed = FindAutoPeaks(dialog.m_peakCount, a.data());
    if (placed == 0) {
        if (recorded) CancelUndoSnapshot();
        return;
    }
    std::copy(a.begin(), a.end(), m_a);
    m_fitpeaknum = placed;
    m_fitCurPeak = 0;
    m_strInfo += Format("\r\n自动设置初始峰: %d 个峰\r\n", placed) + ParameterLines();
    RefreshInfoPane(0);
    m_ui.RedrawAllViews();
}

std::string COrvexDoc::ParameterLines() const {
    std::string text;
    for (int p = 0; p < std::clamp(m_fitpeaknum, 0, kMaxPeaks); ++p) {
        for (int k = 0; k < std::clamp(m_fitparanum, 0, kMaxParams); ++k)
            text += Format("Parameter %d: %g\t", k, m_a[ParamIndex(p, k)]);
        text += "\r\n";
    }
    const int background = FitModel().background;
    if (background != kNoBackground) {
        text += "Background:";
        for (int i = 0; i < BackgroundParams(background); ++i)
            text += Format("\t%c: %g", "abc"[i], m_a[kBackgroundSlot + i]);
        text += "\r\n";
    }
    return text;
}

DialogForm AutoPeaksForm(CAutoPeaks& d) {
    return {0, "自动设置初始峰", {IntFieldIn(1000, "峰的个数(1-10):", d.m_peakCount, 1, kMaxPeaks)}};
}

}  // namespace orvex
