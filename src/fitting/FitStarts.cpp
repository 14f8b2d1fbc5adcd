#include "fitting/FitStarts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>

#include "fitting/FitBatch.h"
#include "fitting/FitConvergence.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

// An l1 batch is stale when it lowers sum |y - f| by less than this share of
// one mean absolute residual: a change far below the data's own scatter,
// which the reweighting would otherwise creep through for thousands of
// steps.
constexpr double kConvergedL1 = 0.01;
// The l1 weights 1/|r| treat a residual below this share of the mean
// absolute residual as that large: the reweighting then converges in a few
// hundred steps instead of thousands, and sum |y - f| differs by less than
// 0.1 % of itself from that of the unfloored weights.
constexpr double kL1WeightFloor = 0.05;
constexpr int kParameters = kFitPeaks * kParamStride;
constexpr double kSettledL1 = 1e8;  // a damping at which the weighted fit of one set of l1 weights has settled

// Sum |y - f| over the data region, each residual into r.
double AbsoluteResiduals(const CFitData& d, const CFitModel& m, const double* a, std::vector<double>& r) {
    double sum = 0;
    for (int t = d.first; t <= d.last; ++t) {
        r[static_cast<std::size_t>(t)] = d.y[t] - ModelValue(m, a, d.x[t]);
        sum += std::fabs(r[static_cast<std::size_t>(t)]);
    }
    return sum;
}

const char* StopText(FitLoss loss) {
    return loss == FitLoss::L1        ? "sum |y - f| no longer falls"
           : loss == FitLoss::Poisson ? "the Poisson deviance no longer falls"
                                      : "chi-square no longer falls";
}

// Whether a best measure after `steps` steps (kRaceFrom at least) is more
// than kBehind above the lead's after as many: the last entry of its trace
// at or before them, its final measure past its trace (or without one).
bool Behind(const CStartResult& lead, int steps, double measure) {
    if (steps < kRaceFrom) return false;
    double ahead = lead.measure;
    const auto after = std::upper_bound(lead.trace.begin(), lead.trace.end(), steps,
                                        [](int s, const std::pair<int, double>& p) { return s < p.first; });
    if (after != lead.trace.end()) {
        if (after == lead.trace.begin()) return false;
        ahead = std::prev(after)->second;
    }
    return measure > ahead * (1 + kBehind);
}

}  // namespace

CStartResult RunStart(const CFitData& base, const CFitModel& given, const double* a0, int maxSteps,
                      const CStartResult* lead, const std::atomic<bool>* cancel) {
    const FitLoss loss = base.loss;
    CFitModel model = given;
    model.holdAtLimits = true;
    model.analyticDerivatives = true;
    CStartResult result;
    result.a.assign(a0, a0 + kParameters);
    std::vector<double> a = result.a;
    // l1 weighs with sigma of its own, over the points up to the region's
    // end (the caller's arrays need hold no more).
    const auto points = static_cast<std::size_t>(std::max(base.last + 1, 0));
    std::vector<double> sigma(base.sigma, base.sigma + points);
    CFitData data = base;
    data.sigma = sigma.data();
    std::vector<double> r(points, 0.0);
    double eps = 1e-300;
    CFitConvergence converged;
    if (loss == FitLoss::L1) {
        for (int t = data.first; t <= data.last; ++t)
            eps = std::max(eps, std::fabs(static_cast<double>(data.y[t])) * 1e-9);
        converged = {kConvergedL1 / (data.last - data.first + 1), 3};
        converged.best = AbsoluteResiduals(data, model, a.data(), r);
    }
    result.measure = converged.best;  // l2 and poisson: none yet
    CLmScratch lm;
    CFitBatch batch;
    const double settled = loss == FitLoss::L1 ? kSettledL1 : kStuckLambda;
    double scratch[kParameters];
    for (;;) {
        if (loss == FitLoss::L1) {
            const double floor = std::max(eps, kL1WeightFloor * converged.best / (data.last - data.first + 1));
            for (int t = data.first; t <= data.last; ++t)
                sigma[static_cast<std::size_t>(t)] =
                    std::sqrt(std::max(std::fabs(r[static_cast<std::size_t>(t)]), floor));
            lm.alamda = -1;
        } else if (lm.alamda > kStuckLambda) {
            lm.alamda = -1;
        }
        CLmState s = lm.State(a.data());
        // A batch ends early once its damping has run past the point where
        // steps still move anything (l1: where the weighted fit has settled
        // and the weights are due again); the batch then goes on after the
        // next weights or restart.  The step limit cuts a batch short.
        RunBatch(data, model, s, batch, scratch, nullptr,
                 [&](BatchPiece) { return lm.alamda <= settled && batch.steps < maxSteps; });
        const double now = loss == FitLoss::L1 ? AbsoluteResiduals(data, model, a.data(), r) : lm.chisq;
        if (now < converged.best) {
            result.a = a;
            result.measure = now;
        }
        result.trace.emplace_back(batch.steps, result.measure);
        const bool limit = batch.steps >= maxSteps;
        if (!limit && converged.AfterBatch(now)) {
            result.stop = StopText(loss);
            break;
        }
        if (lead != nullptr && Behind(*lead, batch.steps, result.measure)) {
            result.stop = "behind the first start";
            break;
        }
        if (limit) {
            result.stop = Format("the step limit %d reached", maxSteps);
            result.stepLimit = true;
            break;
        }
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            result.stop = "cancelled";
            break;
        }
    }
    result.steps = batch.steps;
    result.rejected = EveryStepRejected(batch);
    return result;
}

std::vector<double> PerturbedStart(const CFitModel& model, const double* a0, int k) {
    std::vector<double> a(a0, a0 + kParameters);
    std::mt19937_64 random(0x5747u + static_cast<std::uint64_t>(k));
    std::normal_distribution<double> normal;
    const auto move = [&](int p, int q, double by) {
        const int j = FreeIndex(p, q, model.paraNum);
        if (model.free[j] == 0) return;
        double& v = a[static_cast<std::size_t>(ParamIndex(p, q))];
        v = std::clamp(v * (1.0 + by * normal(random)), model.paraMin[q], model.paraMax[q]);
    };
    for (int p = 0; p < model.peaks; ++p) {
        double* v = a.data() + ParamIndex(p, 0);
        if (UsesHeatingRate(model.model)) {
            const double e = v[0];
            move(p, 0, 0.05);
            // log s with E, so that the peak stays near its temperature.
            if (model.free[FreeIndex(p, 1, model.paraNum)] != 0 && e != 0)
                v[1] = std::clamp(v[1] * v[0] / e, model.paraMin[1], model.paraMax[1]);
            move(p, 2, 0.2);
            if (model.model == kGeneralOrder && model.free[FreeIndex(p, 3, model.paraNum)] != 0)
                v[3] =
                    std::clamp(1.0 + (v[3] - 1.0) * std::exp(0.3 * normal(random)), model.paraMin[3], model.paraMax[3]);
        } else if (model.model == kGaussian) {
            move(p, 1, 0.2);
            if (model.free[FreeIndex(p, 2, model.paraNum)] != 0)
                v[2] = std::clamp(v[2] + 0.3 * v[3] * normal(random), model.paraMin[2], model.paraMax[2]);
            move(p, 3, 0.15);
        } else {
            for (int q = 0; q < model.paraNum; ++q) move(p, q, 0.05);
        }
    }
    return a;
}

CStartResult RunStarts(const CFitData& data, const CFitModel& model, const double* a0, const CStartOptions& o,
                       const CStartResult* lead) {
    const int starts = std::max(o.starts, 1);
    std::vector<CStartResult> results(static_cast<std::size_t>(starts));
    std::atomic<int> next{0};
    RunOnThreads(std::clamp(o.threads, 1, starts), [&](int) {
        for (int k = next++; k < starts; k = next++) {
            const std::vector<double> a =
                k == 0 ? std::vector<double>(a0, a0 + kParameters) : PerturbedStart(model, a0, k);
            results[static_cast<std::size_t>(k)] = RunStart(data, model, a.data(), o.maxSteps, lead, o.cancel);
            results[static_cast<std::size_t>(k)].start = k;
        }
    });
    // The lowest measure that is a number; a tie goes to the earlier start.
    std::size_t best = 0;
    for (std::size_t k = 1; k < results.size(); ++k)
        if (results[k].measure < results[best].measure ||
            (std::isnan(results[best].measure) && !std::isnan(results[k].measure)))
            best = k;
    return results[best];
}

CStartResult ScreenedStart(const CFitData& data, const CFitModel& model, const double* a0, const CStartOptions& o,
                           const CStartResult& first) {
    CStartOptions screen = o;
    screen.maxSteps = std::min(o.maxSteps, std::max(kScreenSteps, 4 * first.steps));
    CStartResult other = RunStarts(data, model, a0, screen, &first);
    if (!(other.measure < first.measure) || other.steps < screen.maxSteps || screen.maxSteps >= o.maxSteps)
        return other;
    CStartOptions rest = o;
    rest.starts = 1;
    rest.maxSteps = o.maxSteps - other.steps;
    const int done = other.steps;
    std::vector<std::pair<int, double>> trace = std::move(other.trace);
    other = RunStarts(data, model, other.a.data(), rest);
    other.steps += done;
    // One trace over both runs, for a later start to be held against.
    for (const auto& [steps, best] : other.trace) trace.emplace_back(steps + done, best);
    other.trace = std::move(trace);
    if (other.steps >= o.maxSteps) {
        other.stop = Format("the step limit %d reached", o.maxSteps);
        other.stepLimit = true;
    }
    return other;
}

}  // namespace orvex
