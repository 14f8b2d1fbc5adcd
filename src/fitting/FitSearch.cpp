#include "fitting/FitSearch.h"

#include <algorithm>
#include <cmath>

#include "fitting/AutoPeaks.h"
#include "fitting/FitQuality.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"

namespace orvex {

namespace {

constexpr int kParameters = kFitPeaks * kParamStride;

bool Cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }

// `count` peaks placed on the curve y (the problem's, or one of its own)
// with the weights sigma, over the background `background` of a's values,
// from a (a left as it is when none can be placed).  Only the region's
// points take part.
bool Place(const CFitProblem& p, const std::vector<float>& y, const std::vector<double>& sigma, int background,
           std::vector<double>& a, int count, bool bestOnly, const std::atomic<bool>* cancel) {
    if (p.first > p.last || !HasInitialPeaks(p.model)) return false;
    const int n = p.last - p.first + 1;
    CFitModel model = p.Model(0);  // peaks, locks and formula are not read
    model.free = nullptr;
    model.background = background;
    std::vector<double> placed = a;
    const CFitData data{p.x.data() + p.first, y.data() + p.first, sigma.data() + p.first, 0, n - 1};
    if (AutoInitialPeaks(data, model, placed.data(), count, cancel, bestOnly) != count) return false;
    a = std::move(placed);
    return true;
}

// The search's state from one count to the next: the parameters the last
// count ended with (where the next placement starts), and the kind of
// background the placement sees.
struct CCarry {
    std::vector<double> a;
    int background;
};

class CSearch {
public:
    CSearch(const CFitProblem& p, const CSearchOptions& o, const std::atomic<bool>* cancel)
        : m_p(p), m_o(o), m_cancel(cancel) {}

    // Count n from its own placement (the carry's a) and the second
    // placements; false with the reason when nothing could be fitted.
    bool FitCount(int n, CCarry& carry, CFitSearchResult& r);
    // The fit of n peaks from the fit of n - 1 (prevA) with one more
    // peak, kept in r when it is better.
    void FitFromFewerPeaks(std::vector<double> prevA, int n, CFitSearchResult& r);
    CFitSearchResult FitStarts(const std::vector<double>& a, int peaks, bool placed);

private:
    std::vector<double> PlacedAgain(const std::vector<double>& a, int peaks, bool overBackground);
    const CFitProblem& m_p;
    const CSearchOptions& m_o;
    const std::atomic<bool>* m_cancel;
};

void Take(const CStartResult& s, CFitSearchResult& r) {
    r.a = s.a;
    r.steps = s.steps;
    r.stop = s.stop;
    r.start = s.start;
    r.measure = s.measure;
}

// The placement as on a curve without a background (on the curve less
// the background term's start values where overBackground, weighed by
// counting statistics; else weighed by the weights alone), refining only
// the best candidate; empty when none can be placed.
std::vector<double> CSearch::PlacedAgain(const std::vector<double>& a, int peaks, bool overBackground) {
    std::vector<float> y = m_p.y;
    std::vector<double> sigma = m_p.plainSigma;
    if (overBackground) {
        for (std::size_t i = 0; i < y.size(); ++i) {
            y[i] -= static_cast<float>(BackgroundValue(m_p.background, a.data() + kBackgroundSlot, m_p.x[i]));
            sigma[i] = CountingSigma(y[i]);
        }
    }
    std::vector<double> placed = a;
    if (!Place(m_p, y, sigma, kNoBackground, placed, peaks, true, m_cancel)) return {};
    std::copy(a.begin() + kBackgroundSlot, a.begin() + kBackgroundSlot + kBackgroundParamsMax,
              placed.begin() + kBackgroundSlot);
    return placed;
}

// The starts from a, and for placed peaks from the second placements,
// each screened against the best so far.
CFitSearchResult CSearch::FitStarts(const std::vector<double>& a, int peaks, bool placed) {
    const CFitData data = m_p.Data();
    const CFitModel model = m_p.Model(peaks);
    CStartResult best = RunStarts(data, model, a.data(), m_o.starts);
    const auto another = [&](const std::vector<double>& start) {
        if (start.empty()) return;
        const CStartResult other = ScreenedStart(data, model, start.data(), m_o.starts, best);
        if (other.measure < best.measure) best = other;
    };
    if (placed && model.background != kNoBackground) another(PlacedAgain(a, peaks, true));
    if (placed && m_p.loss == FitLoss::Poisson) another(PlacedAgain(a, peaks, false));
    CFitSearchResult r;
    Take(best, r);
    r.peaks = peaks;
    r.starts = std::max(m_o.starts.starts, 1);
    r.fitted = !best.rejected;
    if (best.rejected)
        r.error = "every step of the fit was rejected: the model is not a finite number near the start values";
    return r;
}

bool CSearch::FitCount(int n, CCarry& carry, CFitSearchResult& r) {
    // The peaks are placed from the model's defaults, over the background
    // the count before ended with.
    std::vector<double> a = m_p.placingA;
    std::copy(carry.a.begin() + kBackgroundSlot, carry.a.begin() + kBackgroundSlot + kBackgroundParamsMax,
              a.begin() + kBackgroundSlot);
    if (!Place(m_p, m_p.y, m_p.sigma, carry.background, a, n, false, m_cancel)) {
        r.error = Cancelled(m_cancel) ? "cancelled" : "--auto needs a peak model (0, 1 or 3) and at least 5 points";
        return false;
    }
    // The fit's background starts from its own start values, or from
    // where the placement left the curve's own.
    if (m_p.restartBackground)
        std::copy(m_p.a.begin() + kBackgroundSlot, m_p.a.begin() + kBackgroundSlot + kBackgroundParamsMax,
                  a.begin() + kBackgroundSlot);
    carry.background = m_p.background;
    r = FitStarts(a, n, true);
    carry.a = r.a;
    return r.fitted;
}

void CSearch::FitFromFewerPeaks(std::vector<double> prevA, int n, CFitSearchResult& r) {
    if (!AddInitialPeak(m_p.Data(), m_p.Model(n), prevA.data(), n - 1)) return;
    const CStartResult s = RunStarts(m_p.Data(), m_p.Model(n), prevA.data(), m_o.starts);
    if (!s.rejected && s.measure < r.measure) Take(s, r);
}

CFitSearchResult AnyCount(const CFitProblem& p, const CSearchOptions& o,
                          const std::function<void(const CSearchProgress&)>& progress,
                          const std::atomic<bool>* cancel) {
    CSearch search(p, o, cancel);
    CCarry carry{p.placingA, p.placingBackground};
    CFitSearchResult kept;
    std::vector<CSearchCount> counts;
    int best = 0, worse = 0;
    double lowest = HUGE_VAL, bestFom = NAN;
    std::string tried;
    std::vector<double> prevA;  // the last count's parameters
    for (int n = 1; n <= kFitPeaks && worse < 2 && !Cancelled(cancel); ++n) {
        if (progress) progress({n, kFitPeaks, bestFom});
        CFitSearchResult trial;
        if (!search.FitCount(n, carry, trial)) {
            tried += Format("%s%d (%s)", tried.empty() ? "" : ", ", n, trial.error.c_str());
            ++worse;
            prevA.clear();
            continue;
        }
        if (!prevA.empty()) search.FitFromFewerPeaks(prevA, n, trial);
        carry.a = trial.a;
        prevA = trial.a;
        const CFitData d = p.Data();
        const CFitModel model = p.Model(n);
        const double ic = InformationCriterion(p.loss, trial.measure, d.last - d.first + 1, CountFree(model));
        const double fom = ComputeFitQuality(d, model, trial.a.data()).fom;
        counts.push_back({n, ic, fom});
        tried += Format("%s%d (BIC %.6g, FOM %.3g %%)", tried.empty() ? "" : ", ", n, ic, fom);
        worse = ic < lowest ? 0 : worse + 1;
        if (ic < lowest) {
            lowest = ic;
            best = n;
            kept = trial;
            bestFom = fom;
        }
    }
    if (Cancelled(cancel)) {
        CFitSearchResult r;
        r.error = "cancelled";
        return r;
    }
    if (best == 0) {
        CFitSearchResult r;
        r.error = "--auto any: no peak count could be fitted: " + tried;
        return r;
    }
    kept.counts = std::move(counts);
    kept.note = "--auto any: tried " + tried + Format("; chose %d peaks, the lowest BIC", best);
    return kept;
}

}  // namespace

CFitModel CFitProblem::Model(int peaks) const {
    CFitModel m{std::clamp(peaks, 0, kFitPeaks),
                std::clamp(paraNum, 0, kFitParams),
                free.data(),
                paraMin.data(),
                paraMax.data(),
                IsBuiltInModel(model) ? model : kUserFormula,
                beta,
                nullptr};
    if (IsBuiltInModel(model)) {
        m.background = BackgroundParams(background) > 0 ? background : kNoBackground;
    } else {
        m.formula = [this](const double* a, int p, double x) {
            return EvaluateFormula(formula, a + ParamIndex(std::clamp(p, 0, kFitPeaks - 1), 0), x);
        };
    }
    return m;
}

CFitSearchResult RunFitSearch(const CFitProblem& p, const CSearchOptions& o,
                              const std::function<void(const CSearchProgress&)>& progress,
                              const std::atomic<bool>* cancel) {
    if (o.anyCount) return AnyCount(p, o, progress, cancel);
    CSearch search(p, o, cancel);
    if (o.peaks <= 0) return search.FitStarts(p.a, p.peaks, false);
    if (progress) progress({o.peaks, o.peaks, NAN});
    CCarry carry{p.placingA, p.placingBackground};
    CFitSearchResult r;
    search.FitCount(o.peaks, carry, r);
    return r;
}

double InformationCriterion(FitLoss loss, double measure, int n, int m) {
    const double penalty = m * std::log(static_cast<double>(n));
    if (loss == FitLoss::Poisson) return measure + penalty;
    return (loss == FitLoss::L1 ? 2.0 : 1.0) * n * std::log(std::max(measure, 1e-300) / n) + penalty;
}

}  // namespace orvex
