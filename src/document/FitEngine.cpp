// The document's side of the fit: the engine's functions on the document's
// arrays under the system's names, the results a finished fit stores, and
// what a fit needs before it may start.
#include <algorithm>
#include <cmath>

#include "document/COrvexDoc.h"
#include "fitting/FitBackground.h"
#include "document/FitDialogs.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"

namespace orvex {

static_assert(kLmSize == kLmMatrix, "the document's matrices are the engine's");

CFitData COrvexDoc::FitData() const {
    // Only the curve's own points; the region itself is not changed.
    const CRange r = Region2D();
    return {m_x, m_y, m_weight, r.first, r.last, CurveLoss()};
}

CFitModel COrvexDoc::FitModel() const {
    return FitModelFor(m_fitpeaknum, m_fitparanum, m_fitFunc, m_fitBackground, m_heatRate);
}

CFitModel COrvexDoc::FitModelFor(int peaks, int paraNum, int func, int background, double beta) const {
    CFitModel m{std::clamp(peaks, 0, kMaxPeaks),
                std::clamp(paraNum, 0, kMaxParams),
                m_ia,
                m_paraMin,
                m_paraMax,
                IsBuiltInModel(func) ? func : kUserFormula,
                beta,
                nullptr};
    if (IsBuiltInModel(func)) m.background = BackgroundParams(background) > 0 ? background : kNoBackground;
    if (!IsBuiltInModel(func))
        m.formula = [&formula = m_formula](const double* a, int p, double x) {
            return orvex::EvaluateFormula(formula, a + ParamIndex(std::clamp(p, 0, kMaxPeaks - 1), 0), x);
        };
    return m;
}

CLmState COrvexDoc::LmState() {
    return {m_a,     &m_alpha[0][0], &m_alphaSave[0][0], &m_lmWork[0][0], m_beta, m_lmVec, m_da,
            m_aSave, m_chisq,        m_ochisq,           m_alamda,        m_mfit};
}

bool COrvexDoc::LmStep() {
    CLmState s = LmState();
    return orvex::LmStep(FitData(), FitModel(), s);
}

std::string COrvexDoc::FitRefusal() const {
    const CFitData d = FitData();
    const CFitModel m = FitModel();
    if (m.paraNum == 0) return "无法拟合：拟合函数没有参数!";
    if (d.first > d.last) return "无法拟合：数据区内没有数据点!";
    const int free = CountFree(m);
    if (free == 0) return "无法拟合：所有拟合参数都已锁定!";
    if (free > kLmSize) return Format("无法拟合：未锁定的参数有%d个，最多%d个!", free, kLmSize);
    if (NeedsHeatRate()) return kNoHeatRateMessage;
    return {};
}

bool COrvexDoc::NeedsHeatRate() const { return UsesHeatingRate(m_fitFunc) && !(m_heatRate > 0); }

// sigma = A^-n, with A below 1 taken as 1: a count of 0 in a glow curve's
// tails (or a negative one after a background was subtracted) would give a
// sigma of 0 (an infinite chi-square), an infinite one or not a number.
double WeightSigma(float x, float y, int weightVar, float weightExp) {
    const double raw = weightVar != 0 ? y : x;
    const double a = raw < 1 ? 1.0 : raw;
    return static_cast<float>(std::pow(a, -static_cast<double>(weightExp)));
}

FitLoss COrvexDoc::CurveLoss() const {
    return m_fitLoss == 1 ? FitLoss::L1 : m_fitLoss == 2 ? FitLoss::Poisson : FitLoss::L2;
}

double COrvexDoc::CountingSigma(int i) const { return orvex::CountingSigma(m_y[i]); }

// The Poisson loss takes its variances from the model as it fits; its sigma
// = sqrt(max(y, 1)) serves only the norm of R.
double COrvexDoc::FitSigma(int i) const { return CurveLoss() == FitLoss::Poisson ? CountingSigma(i) : PlacingSigma(i); }

double COrvexDoc::PlacingSigma(int i) const { return WeightSigma(m_x[i], m_y[i], m_weightVar, m_weightExp); }

double COrvexDoc::PrepareFit() {
    for (int i = 0; i < kMaxPoints; ++i) m_weight[i] = FitSigma(i);
    const CFitData data = FitData();
    double norm = 0;
    for (int t = data.first; t <= data.last; ++t) norm += m_y[t] * m_y[t] / (m_weight[t] * m_weight[t]);
    m_alamda = -1;
    m_mfit = CountFree(FitModel());
    return norm;
}

void COrvexDoc::StoreFitResults(bool* outside) {
    const int peaks = std::clamp(m_fitpeaknum, 0, kMaxPeaks);
    for (int p = 0; p < peaks; ++p) {
        const bool beyond = ComputePeakProperties(p);
        if (outside != nullptr) outside[p] = beyond;
    }
    StorePeakResults();
}

void COrvexDoc::TakeFitOutcome(const CFitOutcome& out) {
    if (!out.finite) return;
    m_fitR = out.r;
    for (int p = 0; p < std::clamp(m_fitpeaknum, 0, kMaxPeaks); ++p) {
        m_peakPos[p] = out.pos[p];
        m_peakHeight[p] = out.height[p];
        m_peakArea[p] = out.area[p];
    }
    StorePeakResults();
}

void COrvexDoc::StorePeakResults() {
    const int peaks = std::clamp(m_fitpeaknum, 0, kMaxPeaks);
    const int c = m_2DPrevCurve;
    if (c < 0 || c >= kMaxCurves) return;
    m_2DFitR[c] = static_cast<float>(m_fitR);
    for (int p = 0; p < peaks; ++p) {
        m_2DPeakPos[c][p] = static_cast<float>(m_peakPos[p]);
        m_2DPeakHeight[c][p] = static_cast<float>(m_peakHeight[p]);
        m_2DPeakArea[c][p] = static_cast<float>(m_peakArea[p]);
        for (int k = 0; k < std::clamp(m_fitparanum, 0, kMaxParams); ++k)
            m_2DFitPara[c][p][k] = static_cast<float>(m_a[ParamIndex(p, k)]);
    }
}

void COrvexDoc::LoadCurveForFit(int index) {
    if (index < 0 || index >= kMaxCurves) return;
    StoreCurve();
    // The points, region and heating rate of the curve; the fit model,
    // locks and weights stay those of the curve fitted before.  A curve
    // that has peaks of this model starts from them (the walk refines each
    // curve's own fit); another one from the peaks of the curve before it.
    m_2DPrevCurve = index;
    CopyCurvePoints(index);
    const int peaks = m_2DFitPeakNum[index];
    if (peaks > 0 && peaks <= kMaxPeaks && m_2DFitFunc[index] == m_fitFunc && m_2DFitParaNum[index] == m_fitparanum) {
        m_fitpeaknum = peaks;
        for (int p = 0; p < peaks; ++p)
            for (int k = 0; k < kMaxParams; ++k) m_a[ParamIndex(p, k)] = m_2DFitPara[index][p][k];
    }
    RefreshFitCurves();
    UpdateChangedRanges();
}

}  // namespace orvex
