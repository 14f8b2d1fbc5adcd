#include "fitting/AutoPeaks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

#include "fitting/KineticsTerms.h"
#include "fitting/PeakModels.h"
#include "fitting/PeakProperties.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

constexpr double kBoltzmann = 1.0 / kKelvinPerEv;  // eV/K

std::vector<double> MovingAverage(const std::vector<double>& y, int half) {
    const int n = static_cast<int>(y.size());
    std::vector<double> out(y.size());
    for (int i = 0; i < n; ++i) {
        const int lo = std::max(0, i - half), hi = std::min(n - 1, i + half);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) sum += y[static_cast<std::size_t>(j)];
        out[static_cast<std::size_t>(i)] = sum / (hi - lo + 1);
    }
    return out;
}

// The temperature where y first falls below level walking from i in steps
// of dir, linearly interpolated; NaN when a clear rise (another peak) or
// the end of the curve comes first.
double HalfPoint(const float* x, const double* y, int n, int i, int dir, double level) {
    double lowest = y[i];
    for (int j = i + dir; j >= 0 && j < n; j += dir) {
        if (y[j] < level) {
            const double f = (y[j - dir] - level) / (y[j - dir] - y[j]);
            return x[j - dir] + f * (x[j] - x[j - dir]);
        }
        if (y[j] > lowest + 0.05 * (y[i] - level)) return std::nan("");
        lowest = std::min(lowest, y[j]);
    }
    return std::nan("");
}

// Levenberg-Marquardt steps on the peaks placed so far, until chi-square
// stops falling by 1e-6 of itself in 25 steps (lambda is started again where it
// ran away) or `steps` steps were made, or cancel was set.  Returns
// chi-square.
double FitPlaced(const CFitData& data, const CFitModel& model, double* a, int steps, const std::atomic<bool>* cancel) {
    CLmScratch scratch;
    CLmState s = scratch.State(a);
    const double& chisq = scratch.chisq;
    double& alamda = scratch.alamda;
    double previous = HUGE_VAL;
    for (int step = 1; step <= steps; ++step) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) break;
        if (!LmStep(data, model, s)) break;
        if (step % 25 == 0) {
            if (!(chisq < previous * (1 - 1e-6))) break;
            previous = chisq;
            if (alamda > 1e8) alamda = -1;
        }
    }
    return chisq;
}

// The maxima and widths of the first `peaks` peaks of a, from the region's
// points (refined between their neighbours).
struct CPlacedShape {
    double tm, fwhm;
};
std::vector<CPlacedShape> PlacedShapes(const CFitData& data, const CFitModel& model, const double* a, int peaks) {
    std::vector<CPlacedShape> shapes;
    if (data.first >= data.last) return shapes;
    const double span = std::fabs(static_cast<double>(data.x[data.last]) - data.x[data.first]);
    for (int p = 0; p < peaks; ++p) {
        const auto peak = [&](double x) { return model.PeakValue(a, p, x); };
        int best = data.first;
        for (int t = data.first; t <= data.last; ++t)
            if (peak(data.x[t]) > peak(data.x[best])) best = t;
        const double lo = data.x[std::max(best - 1, data.first)], hi = data.x[std::min(best + 1, data.last)];
        const double tm = MaximumIn(peak, std::min(lo, hi), std::max(lo, hi));
        shapes.push_back({tm, PeakFullWidth(peak, tm, peak(tm), span)});
    }
    return shapes;
}

// Whether two of the first `peaks` peaks of a break the separation rule.
bool BreaksSeparation(const CFitData& data, const CFitModel& model, const double* a, int peaks) {
    const std::vector<CPlacedShape> s = PlacedShapes(data, model, a, peaks);
    for (std::size_t p = 0; p < s.size(); ++p)
        for (std::size_t q = p + 1; q < s.size(); ++q)
            if (TooClose(s[p].tm, s[p].fwhm, s[q].tm, s[q].fwhm)) return true;
    return false;
}

// Where the smoothed rest of the curve, after the first `peaks` peaks of a,
// rises highest, away from the ends of the region: the rises in order of
// height, each set aside (the points within half its width, or the nearest
// peak's where it shows none) before the next is sought, up to eight of
// them.  With `separate` those too close to one of the peaks (fitted
// already: the separation rule of PeakProperties.h, with the rise's own
// width where it shows one) are passed over, and so are those below a
// quarter of the highest.  The first `count` of those left.
std::vector<CInitialPeak> Rises(const CFitData& data, const CFitModel& model, const double* a, int peaks, int smoothing,
                                bool separate, int count) {
    const int n = data.last - data.first + 1;
    const float* x = data.x + data.first;
    CFitModel placed = model;
    placed.peaks = peaks;
    std::vector<double> rest(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t)
        rest[static_cast<std::size_t>(t)] = data.y[data.first + t] - ModelValue(placed, a, x[t]);
    std::vector<double> smooth = MovingAverage(rest, smoothing);
    const int margin = std::max(2, n / 50);
    std::vector<CInitialPeak> rises;
    if (!separate) {
        rises.push_back(LargestPeak(x + margin, smooth.data() + margin, n - 2 * margin));
        return rises;
    }
    const std::vector<CPlacedShape> shapes = PlacedShapes(data, model, a, peaks);
    const double lowest = *std::min_element(smooth.begin(), smooth.end());
    double highest = 0;
    for (int attempt = 0; attempt < 8 && static_cast<int>(rises.size()) < count; ++attempt) {
        const CInitialPeak peak = LargestPeak(x + margin, smooth.data() + margin, n - 2 * margin);
        if (attempt == 0) highest = peak.im;
        if (!(peak.im >= 0.25 * highest)) break;
        const double width = peak.halfWidth > 0 ? 2 * peak.halfWidth : HUGE_VAL;
        const auto close = [&](const CPlacedShape& s) { return TooClose(peak.tm, width, s.tm, s.fwhm); };
        if (std::none_of(shapes.begin(), shapes.end(), close)) rises.push_back(peak);
        double nearest = HUGE_VAL, reach = width;
        for (const CPlacedShape& s : shapes)
            if (std::fabs(s.tm - peak.tm) < nearest) {
                nearest = std::fabs(s.tm - peak.tm);
                reach = std::min(width, s.fwhm);
            }
        reach *= 0.5;
        if (!std::isfinite(reach)) break;
        bool any = false;
        for (int t = 0; t < n; ++t)
            if (std::fabs(x[t] - peak.tm) <= reach) {
                smooth[static_cast<std::size_t>(t)] = lowest;
                any = true;
            }
        if (!any) break;
    }
    return rises;
}

CInitialPeak NextPeak(const CFitData& data, const CFitModel& model, const double* a, int peaks, int smoothing) {
    return Rises(data, model, a, peaks, smoothing, false, 1).front();
}

// Peak p of model into a, from its shape, inside the limits.
void PlacePeak(const CFitModel& model, const CInitialPeak& peak, double* a, int p) {
    double* pa = a + ParamIndex(p, 0);
    InitialPeakParameters(model.model, peak, model.beta, pa);
    for (int k = 0; k < model.paraNum; ++k) pa[k] = std::clamp(pa[k], model.paraMin[k], model.paraMax[k]);
}

// The means of the region's points over groups of consecutive points, for a
// region longer than kPlacingPoints: the start peaks need the curve's shape,
// not every channel of it, and a trial fit's time grows with the points.
// A mean's sigma is sqrt(sum sigma^2) / m for its m points.
constexpr int kPlacingPoints = 256;
struct CGroupedData {
    std::vector<float> x, y;
    std::vector<double> sigma;
    CFitData Data() const { return {x.data(), y.data(), sigma.data(), 0, static_cast<int>(x.size()) - 1}; }
};
CGroupedData GroupedMeans(const CFitData& data) {
    const int n = data.last - data.first + 1;
    const int g = (n + kPlacingPoints - 1) / kPlacingPoints;
    CGroupedData out;
    for (int start = data.first; start <= data.last; start += g) {
        const int m = std::min(g, data.last - start + 1);
        double x = 0, y = 0, var = 0;
        for (int t = start; t < start + m; ++t) {
            x += data.x[t];
            y += data.y[t];
            var += data.sigma[t] * data.sigma[t];
        }
        out.x.push_back(static_cast<float>(x / m));
        out.y.push_back(static_cast<float>(y / m));
        out.sigma.push_back(std::sqrt(var) / m);
    }
    return out;
}

constexpr int kFittingSteps = 300;
constexpr int kTrialSteps = 100;  // a refining trial only has to show that it is better

}  // namespace

CInitialPeak LargestPeak(const float* x, const double* y, int n) {
    CInitialPeak p;
    if (n < 1) return p;
    const int i = static_cast<int>(std::max_element(y, y + n) - y);
    p.tm = x[i];
    p.im = y[i];
    const double k = kBoltzmann;
    const double t1 = HalfPoint(x, y, n, i, -1, p.im / 2), t2 = HalfPoint(x, y, n, i, +1, p.im / 2);
    if (std::isfinite(t2) && t2 > p.tm) {
        p.halfWidth = t2 - p.tm;
        p.energy = 0.976 * k * p.tm * p.tm / p.halfWidth;
    } else if (std::isfinite(t1) && t1 < p.tm) {
        p.halfWidth = p.tm - t1;
        p.energy = 1.51 * k * p.tm * p.tm / p.halfWidth - 3.16 * k * p.tm;
    }
    if (!(p.energy > 0)) p.energy = p.tm / 500.0;
    return p;
}

bool InitialPeakParameters(int model, const CInitialPeak& peak, double beta, double* a) {
    const double k = kBoltzmann;
    if (UsesHeatingRate(model)) {
        const double e = peak.energy, tm = peak.tm;
        a[0] = e;
        a[1] = std::log10(beta * e / (k * tm * tm)) + e / (k * tm) / std::log(10.0);
        a[2] = 1.0;
        a[3] = 1.5;
        const double unit = PeakModelValue(model, a, beta, tm);
        a[2] = unit > 0 && std::isfinite(unit) ? peak.im / unit : peak.im;
        return true;
    }
    if (model == kGaussian) {
        a[0] = 0;
        a[1] = peak.im;
        a[2] = peak.tm;
        // A Gaussian falls to half at 1.1774 standard deviations.
        a[3] = peak.halfWidth > 0 ? peak.halfWidth / 1.1774 : peak.tm / 50.0;
        return true;
    }
    return false;
}

namespace {

struct CCandidate {
    int smoothing;
    std::vector<double> b;
    double chisq = HUGE_VAL;
    bool tooClose = false;  // two of its fitted peaks break the separation rule
    // Better than chi-square c2 of a fit that breaks the rule (tooClose2) or not.
    bool Beats(double c2, bool tooClose2) const { return tooClose != tooClose2 ? !tooClose : chisq < c2; }
};

bool Cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }

// From three smoothings of the rest (about 1, 2 and 4 % of the points), the
// peaks placed one after another (peak stripping: each peak where the peaks
// before it, as placed, leave the most); a smoothing that places the same
// peaks as one before adds nothing.
std::vector<CCandidate> Candidates(const CFitData& data, const CFitModel& model, const std::vector<double>& start,
                                   int count) {
    const int n = data.last - data.first + 1;
    std::vector<CCandidate> candidates;
    for (int smoothing : {std::max(1, n / 200), std::max(1, n / 100), std::max(1, n / 50)}) {
        std::vector<double> b = start;
        for (int p = 0; p < count; ++p) PlacePeak(model, NextPeak(data, model, b.data(), p, smoothing), b.data(), p);
        const bool seen =
            std::any_of(candidates.begin(), candidates.end(), [&b](const CCandidate& c) { return c.b == b; });
        if (!seen) candidates.push_back({smoothing, b});
    }
    return candidates;
}

// Each peak in turn taken out and placed again where the others leave the
// most; kept when the fit of all is better.  Another round only after a
// round that changed something.
void Refine(const CFitData& data, const CFitModel& model, const CFitModel& placed, int count, CCandidate& c,
            const std::atomic<bool>* cancel, int rounds) {
    std::vector<double>& b = c.b;
    std::vector<double> trial(b.size());
    bool changed = true;
    for (int round = 0; round < rounds && changed && !Cancelled(cancel); ++round) {
        changed = false;
        for (int p = 0; p < count && !Cancelled(cancel); ++p) {
            trial = b;
            // The peak to place again goes last.
            for (int k = 0; k < kParamStride; ++k) std::swap(trial[ParamIndex(p, k)], trial[ParamIndex(count - 1, k)]);
            PlacePeak(model, NextPeak(data, model, trial.data(), count - 1, c.smoothing), trial.data(), count - 1);
            const double tc = FitPlaced(data, placed, trial.data(), kTrialSteps, cancel);
            const bool close = BreaksSeparation(data, placed, trial.data(), count);
            if ((close == c.tooClose && tc < c.chisq) || (c.tooClose && !close)) {
                c.chisq = tc;
                c.tooClose = close;
                b = trial;
                changed = true;
            }
        }
    }
}

}  // namespace

bool AddInitialPeak(const CFitData& data, const CFitModel& model, double* a, int peaks, int rank, bool lower) {
    const int n = data.last - data.first + 1;
    if (!HasInitialPeaks(model.model) || n < 5 || peaks < 0 || peaks >= kFitPeaks || rank < 0) return false;
    const int smoothing = std::max(1, n / 50);
    std::vector<CInitialPeak> rises = Rises(data, model, a, peaks, smoothing, true, rank + 1);
    if (static_cast<int>(rises.size()) <= rank) {
        if (rank > 0) return false;
        rises = Rises(data, model, a, peaks, smoothing, false, 1);  // the highest, close or not
    }
    CFitModel with = model;
    auto deviation = [&](int count) {
        with.peaks = count;
        return LossMeasure(data, with, a);
    };
    const double without = deviation(peaks);
    PlacePeak(model, rises[static_cast<std::size_t>(rank < static_cast<int>(rises.size()) ? rank : 0)], a, peaks);
    if (!lower) return true;
    double& height = a[ParamIndex(peaks, model.model == kGaussian ? 1 : 2)];
    double withPeak = deviation(peaks + 1);
    for (int i = 0; i < 12 && withPeak > without; ++i) {
        height *= 0.25;
        withPeak = deviation(peaks + 1);
    }
    if (withPeak > without) height = 0;  // the fit grows it from nothing
    return true;
}

int AutoInitialPeaks(const CFitData& all, const CFitModel& model, double* a, int count, const std::atomic<bool>* cancel,
                     bool bestOnly, int rounds) {
    if (!HasInitialPeaks(model.model) || all.last - all.first + 1 < 5 || count < 1) return 0;
    CGroupedData grouped;
    if (all.last - all.first + 1 > kPlacingPoints) grouped = GroupedMeans(all);
    const CFitData data = grouped.x.empty() ? all : grouped.Data();
    count = std::min(count, kFitPeaks);
    std::vector<int> free(static_cast<std::size_t>(kFitPeaks * kFitParams), 1);
    CFitModel placed = model;
    placed.free = free.data();
    placed.holdAtLimits = true;
    placed.analyticDerivatives = true;
    placed.peaks = count;
    const std::vector<double> start(a, a + kFitPeaks * kParamStride);
    std::vector<CCandidate> candidates = Candidates(data, model, start, count);
    // Each candidate fitted, then refined, on a thread of its own (they
    // share only what they read); the results are those of one after
    // another.
    RunOnThreads(static_cast<int>(candidates.size()), [&](int i) {
        CCandidate& c = candidates[static_cast<std::size_t>(i)];
        c.chisq = FitPlaced(data, placed, c.b.data(), kFittingSteps, cancel);
        c.tooClose = BreaksSeparation(data, placed, c.b.data(), count);
    });
    if (bestOnly) {
        // The first of the best fitted candidates alone goes on.
        const auto first =
            std::min_element(candidates.begin(), candidates.end(),
                             [](const CCandidate& u, const CCandidate& v) { return u.Beats(v.chisq, v.tooClose); });
        candidates = {*first};
    }
    RunOnThreads(static_cast<int>(candidates.size()), [&](int i) {
        Refine(data, model, placed, count, candidates[static_cast<std::size_t>(i)], cancel, rounds);
    });
    // The first of the best, as a loop over the smoothings would keep it.
    const CCandidate* best = nullptr;
    for (const CCandidate& c : candidates)
        if (best == nullptr || c.Beats(best->chisq, best->tooClose)) best = &c;
    if (Cancelled(cancel) || best == nullptr) return 0;
    std::copy(best->b.begin(), best->b.end(), a);
    return count;
}

bool SplitWidestPeak(const CFitData& data, const CFitModel& model, double* a, int peaks) {
    if (!HasInitialPeaks(model.model) || data.last - data.first + 1 < 5 || peaks < 1 || peaks >= kFitPeaks)
        return false;
    const std::vector<CPlacedShape> shapes = PlacedShapes(data, model, a, peaks);
    double highest = 0;
    for (int p = 0; p < peaks; ++p)
        highest = std::max(highest, model.PeakValue(a, p, shapes[static_cast<std::size_t>(p)].tm));
    int widest = -1;
    for (int p = 0; p < peaks; ++p) {
        const CPlacedShape& s = shapes[static_cast<std::size_t>(p)];
        if (!std::isfinite(s.fwhm) || !(model.PeakValue(a, p, s.tm) >= 0.1 * highest)) continue;
        if (widest < 0 || s.fwhm > shapes[static_cast<std::size_t>(widest)].fwhm) widest = p;
    }
    if (widest < 0) return false;
    const CPlacedShape s = shapes[static_cast<std::size_t>(widest)];
    const double quarter = 0.25 * s.fwhm;
    // The side where the fit leaves more of the curve gets the second peak.
    CFitModel placed = model;
    placed.peaks = peaks;
    double low = 0, high = 0;
    for (int t = data.first; t <= data.last; ++t) {
        const double r = data.y[t] - ModelValue(placed, a, data.x[t]);
        if (r > 0 && data.x[t] > s.tm - s.fwhm && data.x[t] < s.tm) low += r;
        if (r > 0 && data.x[t] > s.tm && data.x[t] < s.tm + s.fwhm) high += r;
    }
    const double side = high >= low ? 1.0 : -1.0;
    std::vector<double> original(a + ParamIndex(widest, 0), a + ParamIndex(widest, 0) + kParamStride);
    const auto half = [&](double tm, double share) {
        CInitialPeak h;
        h.tm = tm;
        h.im = share * PeakModelValue(model.model, original.data(), model.beta, tm);
        h.halfWidth = quarter;
        h.energy = 0.976 * kBoltzmann * tm * tm / quarter;
        return h;
    };
    PlacePeak(model, half(s.tm - side * 0.5 * quarter, 0.8), a, widest);
    PlacePeak(model, half(s.tm + side * 1.5 * quarter, 0.5), a, peaks);
    return true;
}

}  // namespace orvex
