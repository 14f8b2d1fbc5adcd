#include "fitting/FitSearch.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "fitting/AutoPeaks.h"
#include "fitting/FitBackground.h"
#include "fitting/FitQuality.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"

namespace orvex {

namespace {

constexpr double kAtMostAbove = 1e-3;  // the fit of n peaks may end this share above that of n - 1
constexpr int kExploreSteps = 4000;    // steps of a start while the search compares starts
constexpr int kScreenedSteps = 1500;   // steps of a screened count's fit (CCountSearch::Count)

bool Cancelled(const CStartOptions& o) { return o.cancel != nullptr && o.cancel->load(std::memory_order_relaxed); }

// `count` peaks placed on the curve y (the problem's, or one of its own)
// with the weights sigma, over the background `background` of a's values,
// from a (a left as it is when none can be placed).  Only the region's
// points take part.
bool Place(const CFitProblem& p, const std::vector<float>& y, const std::vector<double>& sigma, int background,
           std::vector<double>& a, int count, bool bestOnly, const std::atomic<bool>* cancel, int rounds = 2) {
    if (p.first > p.last || !HasInitialPeaks(p.model)) return false;
    const int n = p.last - p.first + 1;
    CFitModel model = p.Model(0);  // peaks, locks and formula are not read
    model.free = nullptr;
    model.background = background;
    std::vector<double> placed = a;
    const CFitData data{p.x.data() + p.first, y.data() + p.first, sigma.data() + p.first, 0, n - 1};
    const bool ok = AutoInitialPeaks(data, model, placed.data(), count, cancel, bestOnly, rounds) == count;
    if (!ok) return false;
    a = std::move(placed);
    return true;
}

// One fit the search may keep: a run and what judging its peaks found.
struct CCandidate {
    CStartResult run;
    int peaks = 0;
    bool placed = false;    // its peaks could be placed
    bool screened = false;  // the screened fit of its count
    std::string error;
    std::vector<CPeakShape> shapes;
    std::vector<CPeakFault> faults;

    bool Usable() const { return placed && !run.rejected && std::isfinite(run.measure); }
};

FitStatus StatusOf(const CCandidate& c) {
    if (!c.Usable()) return FitStatus::Failed;
    if (c.run.stepLimit) return FitStatus::NotConverged;
    return c.faults.empty() ? FitStatus::Fitted : FitStatus::Degenerate;
}

// Whether every peak of a general-order fit ended with b at its lower limit.
bool EveryOrderAtItsLimit(const CFitProblem& p, const CCandidate& c) {
    if (p.model != kGeneralOrder || !c.Usable() || c.peaks < 1) return false;
    for (int q = 0; q < c.peaks; ++q)
        if (c.run.a[static_cast<std::size_t>(ParamIndex(q, 3))] > p.paraMin[3]) return false;
    return true;
}

// The counts of one model: the fit of n from its own placement, from the fit
// of n - 1 and by repair, as FitSearch.h says.
class CCountSearch {
public:
    CCountSearch(const CFitProblem& p, const CSearchOptions& o,
                 const std::function<void(const CSearchProgress&)>& progress, int counts)
        : m_p(p), m_o(o), m_progress(progress), m_counts(counts) {}

    // Another start for count n (the general order's fit, for the first order).
    std::vector<std::vector<double>> seeds;

    // The fit of n peaks, after those of 1 .. n - 1.  Screened: only the fit
    // of n - 1 with one more peak at the height of its rise (the own
    // placement where there is no fit of n - 1), within kScreenedSteps, for
    // a count that is not expected to win; asked for again unscreened, the
    // count is searched anew in full.
    const CCandidate& Count(int n, bool screened = false);
    // A fit from the start peaks given.
    CCandidate Given();
    const CFitProblem& Problem() const { return m_p; }

private:
    CCandidate Run(const std::vector<double>& a, int peaks, const CStartResult* lead = nullptr) const;
    CCandidate Own(int n, bool screened) const;
    std::vector<double> PlacedBare(int peaks, const std::vector<double>& sigma) const;
    void Chain(const CCandidate& prev, int n, const CCandidate* lead, std::vector<CCandidate>& into,
               bool screened) const;
    bool NoWorse(const CCandidate& prev, int n, CCandidate& out) const;
    bool Repair(const CCandidate& c, CCandidate& out) const;
    void Judge(CCandidate& c) const;
    void Finish(CCandidate& c) const;
    const CCandidate& Pick(std::vector<CCandidate>& candidates, double limit) const;

    const CFitProblem& m_p;
    const CSearchOptions& m_o;
    const std::function<void(const CSearchProgress&)>& m_progress;
    int m_counts;
    std::deque<CCandidate> m_results = std::deque<CCandidate>(1);  // by count; [0] unused
    double m_bestFom = NAN;
    mutable int m_attempt = 0;             // fits started for the count under way
    mutable int m_budget = kExploreSteps;  // steps of each while starts are compared
};

void CCountSearch::Judge(CCandidate& c) const {
    if (!c.Usable()) return;
    const CFitData data = m_p.Data();
    const CFitModel model = m_p.Model(c.peaks);
    c.shapes = PeakShapes(data, model, c.run.a.data());
    c.faults = DegenerateFaults(data, model, c.run.a.data(), c.shapes);
}

CCandidate CCountSearch::Run(const std::vector<double>& a, int peaks, const CStartResult* lead) const {
    CCandidate c;
    c.peaks = peaks;
    c.placed = true;
    if (m_progress) m_progress({peaks, m_counts, ++m_attempt, std::max(m_o.starts.starts, 1), m_p.model, m_bestFom});
    // While starts are compared each has a budget of its own; the one kept
    // goes on to the step limit (Finish).
    CStartOptions explore = m_o.starts;
    explore.maxSteps = std::min(explore.maxSteps, m_budget);
    c.run = lead != nullptr ? ScreenedStart(m_p.Data(), m_p.Model(peaks), a.data(), explore, *lead)
                            : RunStarts(m_p.Data(), m_p.Model(peaks), a.data(), explore);
    return c;
}

// Peaks placed on the curve as it is, without the background term, weighed
// by `sigma`, refining only the best candidate once; the background from
// its start values.  Empty when none can be placed.
std::vector<double> CCountSearch::PlacedBare(int peaks, const std::vector<double>& sigma) const {
    std::vector<double> a = m_p.a;
    if (!Place(m_p, m_p.y, sigma, kNoBackground, a, peaks, true, m_o.starts.cancel, 1)) return {};
    return a;
}

CCandidate CCountSearch::Own(int n, bool screened) const {
    std::vector<double> a = m_p.a;
    CCandidate best;
    best.peaks = n;
    // Every candidate of the placement is refined where it is the only one
    // (no background term: no second placement beside it), else the best.
    const bool background = m_p.Model(n).background != kNoBackground;
    if (!Place(m_p, m_p.y, m_p.sigma, m_p.background, a, n, background, m_o.starts.cancel)) {
        best.error = Cancelled(m_o.starts) ? "cancelled"
                                           : "no peaks can be placed: the model needs to be 0, 1 or 3 "
                                             "and the data region at least 5 points";
        return best;
    }
    best = Run(a, n);
    if (screened) return best;
    const auto another = [&](const std::vector<double>& start) {
        if (start.empty() || Cancelled(m_o.starts)) return;
        CCandidate other = Run(start, n, &best.run);
        if (other.run.measure < best.run.measure) best = std::move(other);
    };
    if (background) another(PlacedBare(n, m_p.sigma));
    if (m_p.loss == FitLoss::Poisson) another(PlacedBare(n, m_p.plainSigma));
    return best;
}

// From the fit of n - 1 peaks (prev) with one more: the new peak at the
// height of its rise, and (unless screened) the widest peak split in two,
// each raced against `lead` where one is given; the candidates into `into`.
void CCountSearch::Chain(const CCandidate& prev, int n, const CCandidate* lead, std::vector<CCandidate>& into,
                         bool screened) const {
    if (!prev.Usable()) return;
    const CStartResult* race = lead != nullptr ? &lead->run : nullptr;
    std::vector<double> full = prev.run.a, split = prev.run.a;
    if (AddInitialPeak(m_p.Data(), m_p.Model(n), full.data(), n - 1, 0, false)) into.push_back(Run(full, n, race));
    if (!screened && !Cancelled(m_o.starts) && SplitWidestPeak(m_p.Data(), m_p.Model(n - 1), split.data(), n - 1))
        into.push_back(Run(split, n, race));
}

// The new peak lowered until the start is no worse than the fit of n - 1
// (prev): no fit of n from it ends above that fit.
bool CCountSearch::NoWorse(const CCandidate& prev, int n, CCandidate& out) const {
    if (!prev.Usable()) return false;
    std::vector<double> a = prev.run.a;
    if (!AddInitialPeak(m_p.Data(), m_p.Model(n), a.data(), n - 1)) return false;
    out = Run(a, n);
    return true;
}

// The degenerate peaks of c taken out (of two too close, the lower) and
// placed again where the others leave the most; where one was taken out,
// also at the next two rises that keep apart from the others.  The best.
bool CCountSearch::Repair(const CCandidate& c, CCandidate& out) const {
    std::vector<char> drop(static_cast<std::size_t>(c.peaks), 0);
    for (const CPeakFault& f : c.faults) {
        int q = f.peak;
        if (f.kind == PeakFault::TooClose &&
            c.shapes[static_cast<std::size_t>(f.other)].im < c.shapes[static_cast<std::size_t>(f.peak)].im)
            q = f.other;
        drop[static_cast<std::size_t>(q)] = 1;
    }
    std::vector<double> a = c.run.a;
    int kept = 0;
    for (int q = 0; q < c.peaks; ++q) {
        if (drop[static_cast<std::size_t>(q)] != 0) continue;
        for (int k = 0; k < kParamStride; ++k)
            a[static_cast<std::size_t>(ParamIndex(kept, k))] = c.run.a[static_cast<std::size_t>(ParamIndex(q, k))];
        ++kept;
    }
    if (kept == c.peaks) return false;
    for (int q = kept; q < c.peaks - 1; ++q)
        if (!AddInitialPeak(m_p.Data(), m_p.Model(c.peaks), a.data(), q)) return false;
    std::vector<CCandidate> tried;
    for (int rank = 0; rank < (kept == c.peaks - 1 ? 3 : 1) && !Cancelled(m_o.starts); ++rank) {
        std::vector<double> start = a;
        if (!AddInitialPeak(m_p.Data(), m_p.Model(c.peaks), start.data(), c.peaks - 1, rank)) break;
        tried.push_back(Run(start, c.peaks));
        Judge(tried.back());
    }
    if (tried.empty()) return false;
    out = Pick(tried, HUGE_VAL);
    return true;
}

// The best that is not degenerate among the candidates at most `limit`
// (all of them where none is), else the lowest of those.
const CCandidate& CCountSearch::Pick(std::vector<CCandidate>& candidates, double limit) const {
    const auto within = [&](const CCandidate& c) { return c.Usable() && c.run.measure <= limit; };
    const bool any = std::any_of(candidates.begin(), candidates.end(), within);
    const CCandidate* best = nullptr;
    for (const bool sound : {true, false}) {
        for (const CCandidate& c : candidates) {
            if (!(any ? within(c) : c.Usable()) || (sound && !c.faults.empty())) continue;
            if (best == nullptr || c.run.measure < best->run.measure) best = &c;
        }
        if (best != nullptr) return *best;
    }
    return candidates.front();
}

const CCandidate& CCountSearch::Count(int n, bool screened) {
    if (!screened && static_cast<int>(m_results.size()) > n && m_results[static_cast<std::size_t>(n)].screened)
        m_results.resize(static_cast<std::size_t>(n));
    while (static_cast<int>(m_results.size()) <= n) {
        const int k = static_cast<int>(m_results.size());
        const bool screen = screened && k == n;
        m_attempt = 0;
        m_budget = screen ? kScreenedSteps : kExploreSteps;
        const CCandidate* prev = k >= 2 ? &m_results[static_cast<std::size_t>(k - 1)] : nullptr;
        const bool chained = prev != nullptr && prev->Usable();
        const double limit = chained ? prev->run.measure * (1 + kAtMostAbove) : HUGE_VAL;
        const auto within = [limit](const CCandidate& c) { return c.Usable() && c.run.measure <= limit; };
        std::vector<CCandidate> candidates;
        if (!screen || !chained) {
            candidates.push_back(Own(k, screen));
            Judge(candidates.front());
        }
        // The starts from the fit below race the placed fit where it is sound.
        const CCandidate* own = candidates.empty() ? nullptr : &candidates.front();
        const CCandidate lead = own != nullptr && within(*own) && own->faults.empty() ? *own : CCandidate{};
        const std::size_t chainFrom = candidates.size();
        if (prev != nullptr && !Cancelled(m_o.starts))
            Chain(*prev, k, lead.placed ? &lead : nullptr, candidates, screen);
        if (!screen && static_cast<int>(seeds.size()) > k && !seeds[static_cast<std::size_t>(k)].empty() &&
            !Cancelled(m_o.starts))
            candidates.push_back(Run(seeds[static_cast<std::size_t>(k)], k));
        for (std::size_t i = chainFrom; i < candidates.size(); ++i) Judge(candidates[i]);
        if (candidates.empty()) candidates.emplace_back().peaks = k;
        CCandidate other;
        if (!screen && prev != nullptr && std::none_of(candidates.begin(), candidates.end(), within) &&
            !Cancelled(m_o.starts) && NoWorse(*prev, k, other)) {
            Judge(other);
            candidates.push_back(std::move(other));
        }
        CCandidate kept = Pick(candidates, limit);
        if (!screen && !kept.faults.empty() && !Cancelled(m_o.starts) && Repair(kept, other)) {
            candidates = {kept, std::move(other)};
            kept = Pick(candidates, limit);
        }
        m_budget = kExploreSteps;
        if (!screen) Finish(kept);
        kept.screened = screen;
        if (kept.Usable()) {
            const double fom = FigureOfMerit(m_p.Data(), m_p.Model(k), kept.run.a.data());
            if (!(fom >= m_bestFom)) m_bestFom = fom;
        }
        m_results.push_back(std::move(kept));
    }
    return m_results[static_cast<std::size_t>(n)];
}

CCandidate CCountSearch::Given() {
    CCandidate c = Run(m_p.a, m_p.peaks);
    Finish(c);
    Judge(c);
    return c;
}

// The start kept, stopped by its budget while starts were compared, goes on
// from where it stopped to the step limit.
void CCountSearch::Finish(CCandidate& c) const {
    if (!c.Usable() || !c.run.stepLimit || c.run.steps >= m_o.starts.maxSteps || Cancelled(m_o.starts)) return;
    CStartOptions rest = m_o.starts;
    rest.starts = 1;
    rest.maxSteps -= c.run.steps;
    CStartResult more = RunStarts(m_p.Data(), m_p.Model(c.peaks), c.run.a.data(), rest);
    if (!(more.measure <= c.run.measure)) return;
    more.steps += c.run.steps;
    more.start = c.run.start;
    if (more.stepLimit) more.stop = Format("the step limit %d reached", m_o.starts.maxSteps);
    c.run = std::move(more);
    Judge(c);
}

CFitProblem FirstOrderOf(const CFitProblem& p) {
    CFitProblem f = p;
    f.model = kFirstOrder;
    f.paraNum = 3;
    return f;
}

// The criterion of a count's fit.
double CriterionOf(const CFitProblem& p, const CCandidate& c) {
    const CFitData d = p.Data();
    return InformationCriterion(p.loss, c.run.measure, d.last - d.first + 1, CountFree(p.Model(c.peaks)));
}

// The result of candidate c of problem p.
CFitSearchResult ResultOf(const CFitProblem& p, const CCandidate& c) {
    CFitSearchResult r;
    r.status = StatusOf(c);
    r.model = p.model;
    r.paraNum = p.paraNum;
    r.paraMin = p.paraMin;
    r.paraMax = p.paraMax;
    r.peaks = c.peaks;
    if (!c.Usable()) {
        r.error = !c.error.empty() ? c.error
                  : c.run.rejected ? "every step of the fit was rejected: the model is not a finite number (or "
                                     "does not change) near the start values"
                                   : "the fit gave a measure that is not a finite number";
        return r;
    }
    r.a = c.run.a;
    r.steps = c.run.steps;
    r.start = c.run.start;
    r.measure = c.run.measure;
    r.stop = c.run.stop;
    r.faults = c.faults;
    if (r.status == FitStatus::NotConverged) r.error = c.run.stop;
    return r;
}

// Which of two results of one count to keep: the one that has a result, the
// fitted one over the degenerate, else the lower criterion.
bool Better(const CFitProblem& p, const CCandidate& c, const CFitProblem& q, const CCandidate& d) {
    const auto rank = [](FitStatus s) { return s == FitStatus::Fitted ? 0 : s == FitStatus::Failed ? 2 : 1; };
    if (rank(StatusOf(c)) != rank(StatusOf(d))) return rank(StatusOf(c)) < rank(StatusOf(d));
    return StatusOf(c) != FitStatus::Failed && CriterionOf(p, c) < CriterionOf(q, d);
}

// The fit of count n in the general order, and where every one of its peaks
// ended with b at its lower limit, in the first order too (from the general
// order's peaks among its starts): the better by the criterion.
struct CCountFit {
    const CFitProblem* problem;
    const CCandidate* fit;
};
class CModelsSearch {
public:
    CModelsSearch(const CFitProblem& p, const CSearchOptions& o,
                  const std::function<void(const CSearchProgress&)>& progress, int counts)
        : m_general(p, o, progress, counts),
          m_firstOrder(FirstOrderOf(p)),
          m_first(m_firstOrder, o, progress, counts),
          m_o(o) {}

    CCountFit Count(int n, bool screened = false) {
        const CFitProblem& p = m_general.Problem();
        const CCandidate& general = m_general.Count(n, screened);
        m_first.seeds.resize(std::max(m_first.seeds.size(), static_cast<std::size_t>(n + 1)));
        if (general.Usable()) m_first.seeds[static_cast<std::size_t>(n)] = general.run.a;
        if (!EveryOrderAtItsLimit(p, general) || Cancelled(m_o.starts)) return {&p, &general};
        for (int k = 1; k < n; ++k)  // the first order's seeds below n
            if (m_first.seeds[static_cast<std::size_t>(k)].empty() && m_general.Count(k).Usable())
                m_first.seeds[static_cast<std::size_t>(k)] = m_general.Count(k).run.a;
        const CCandidate& first = m_first.Count(n, screened);
        if (Better(m_firstOrder, first, p, general)) return {&m_firstOrder, &first};
        return {&p, &general};
    }
    CCandidate Given() { return m_general.Given(); }

private:
    CCountSearch m_general;
    CFitProblem m_firstOrder;
    CCountSearch m_first;
    const CSearchOptions& m_o;
};

// --auto any: count after count until two in a row did not lower the
// criterion; the fitted count of the lowest one, else the lowest of any.
// A count after one that did not lower the criterion, or lowered it by less
// than one peak's penalty, is screened first (most counts past the best
// cost most of the search), and searched in full only where its screened
// fit lowers the criterion.
struct CAnyCount {
    std::vector<CSearchCount> counts;
    CCountFit best{nullptr, nullptr};
};
CAnyCount AnyCount(CModelsSearch& search, const CFitProblem& p, const CSearchOptions& o) {
    CAnyCount any;
    CCountFit bestAny{nullptr, nullptr};
    double lowest = HUGE_VAL, lowestAny = HUGE_VAL, gain = HUGE_VAL;
    const CFitData data = p.Data();
    const double perPeak = std::max(p.paraNum, 1) * std::log(static_cast<double>(data.last - data.first + 1));
    for (int n = 1, worse = 0; n <= kFitPeaks && worse < 2 && !Cancelled(o.starts); ++n) {
        const bool screened = n > 1 && (worse > 0 || gain < perPeak);
        CCountFit f = search.Count(n, screened);
        const FitStatus first = StatusOf(*f.fit);
        if (screened && (first == FitStatus::Fitted || first == FitStatus::NotConverged) &&
            CriterionOf(*f.problem, *f.fit) < lowest)
            f = search.Count(n);
        const FitStatus status = StatusOf(*f.fit);
        if (status == FitStatus::Failed) {
            ++worse;
            continue;
        }
        const CFitProblem& q = *f.problem;
        const double ic = CriterionOf(q, *f.fit);
        any.counts.push_back(
            {n, ic, FigureOfMerit(q.Data(), q.Model(n), f.fit->run.a.data()), status, q.model, f.fit->screened});
        if (ic < lowestAny) {
            lowestAny = ic;
            bestAny = f;
        }
        if (status == FitStatus::Fitted && ic < lowest) {
            gain = lowest - ic;
            lowest = ic;
            any.best = f;
            worse = 0;
        } else {
            ++worse;
        }
    }
    if (any.best.fit == nullptr) any.best = bestAny;
    return any;
}

}  // namespace

CFitModel CFitProblem::Model(int count) const {
    CFitModel m{std::clamp(count, 0, kFitPeaks),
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
        m.formula = [this](const double* at, int p, double t) {
            return EvaluateFormula(formula, at + ParamIndex(std::clamp(p, 0, kFitPeaks - 1), 0), t);
        };
    }
    return m;
}

namespace {

// Why a curve cannot be searched; empty when it can.
std::string Refusal(const CFitProblem& p, int& negative) {
    negative = 0;
    if (p.first > p.last) return "the data region holds no point";
    bool positive = false;
    for (int t = p.first; t <= p.last; ++t) {
        positive = positive || p.y[static_cast<std::size_t>(t)] > 0;
        if (p.y[static_cast<std::size_t>(t)] < 0) ++negative;
    }
    if (!positive) return "no count of the data region is above zero";
    if (negative > 0 && p.loss == FitLoss::Poisson)
        return Format(
            "the Poisson loss needs counts of 0 or more, and %d points of the data region are negative: "
            "fit them by least squares or least absolute deviations, or with a background term instead "
            "of a subtracted background",
            negative);
    return {};
}

}  // namespace

CFitSearchResult RunFitSearch(const CFitProblem& given, const CSearchOptions& o,
                              const std::function<void(const CSearchProgress&)>& progress) {
    // The background term placed on the curve first, where asked for.
    CFitProblem placed;
    const bool place = given.placeBackground && given.background != kNoBackground && given.first <= given.last;
    if (place) {
        placed = given;
        const CBackgroundLimits limits = BackgroundLimits(placed.background);
        for (std::size_t i = 0; i < kBackgroundParamsMax; ++i) {
            placed.a[kBackgroundSlot + i] = 0;
            placed.paraMin[kBackgroundLimit + i] = limits.min[i];
            placed.paraMax[kBackgroundLimit + i] = limits.max[i];
        }
        StartBackground(placed.background, placed.Data(), placed.a.data() + kBackgroundSlot);
        placed.placeBackground = false;
    }
    const CFitProblem& p = place ? placed : given;
    int negative = 0;
    const std::string refusal = Refusal(p, negative);
    if (!refusal.empty()) {
        CFitSearchResult r;
        r.status = FitStatus::Refused;
        r.error = refusal;
        return r;
    }
    const auto finish = [&](CFitSearchResult r) {
        r.negativeCounts = negative;
        r.starts = std::max(o.starts.starts, 1);
        if (Cancelled(o.starts)) {
            r.status = FitStatus::Failed;
            r.error = "cancelled";
        }
        return r;
    };
    const int counts = o.anyCount ? kFitPeaks : o.peaks;
    CModelsSearch search(p, o, progress, counts);
    if (!o.anyCount && o.peaks <= 0) return finish(ResultOf(p, search.Given()));
    if (!o.anyCount) {
        const CCountFit f = search.Count(o.peaks);
        return finish(ResultOf(*f.problem, *f.fit));
    }
    CAnyCount any = AnyCount(search, p, o);
    if (any.best.fit == nullptr) {
        CFitSearchResult r;
        r.error = "no peak count could be fitted";
        r.counts = std::move(any.counts);
        return finish(r);
    }
    CFitSearchResult r = ResultOf(*any.best.problem, *any.best.fit);
    r.counts = std::move(any.counts);
    r.capped = r.peaks == kFitPeaks;
    return finish(r);
}

CFitProblem ProblemOfResult(const CFitProblem& p, const CFitSearchResult& r) {
    CFitProblem q = p;
    q.model = r.model;
    q.paraNum = r.paraNum;
    if (!r.paraMin.empty()) q.paraMin = r.paraMin;
    if (!r.paraMax.empty()) q.paraMax = r.paraMax;
    if (!r.a.empty()) q.a = r.a;
    q.peaks = r.peaks;
    q.placeBackground = false;
    return q;
}

CFitOutcome OutcomeOfResult(const CFitProblem& p, const CFitSearchResult& r) {
    if (!r.HasResult()) return {};
    const CFitProblem q = ProblemOfResult(p, r);
    return FitOutcomeOf(q.Data(), q.Model(r.peaks), q.a.data());
}

double InformationCriterion(FitLoss loss, double measure, int n, int m) {
    const double penalty = m * std::log(static_cast<double>(n));
    if (loss == FitLoss::Poisson) return measure + penalty;
    return (loss == FitLoss::L1 ? 2.0 : 1.0) * n * std::log(std::max(measure, 1e-300) / n) + penalty;
}

}  // namespace orvex
