/*
 * Runs a fit from one or several start parameter sets and keeps the result with the lowest
 * measure. RunStart carries one start to its end on its own copy of the parameters; RunStarts
 * spreads the given start and its perturbed variants over threads, and ScreenedStart calls
 * RunStarts on a short budget first, going on only where that run beats an earlier result. The
 * random starts depend on their index alone, not on which thread takes them.
 */
#include "fitting/FitStarts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>

#include "fitting/FitBatch.h"
#include "fitting/FitRun.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

constexpr int kParameters = kFitPeaks * kParamStride;

}  // namespace

CStartResult RunStart(const CFitData& data, const CFitModel& model, const double* a0, int maxSteps,
                      const CStartResult* lead, const std::atomic<bool>* cancel) {
    // The whole array of kParameters values is copied whatever model.peaks is, so a0 must hold
    // that many; it is left unchanged.
    std::vector<double> a(a0, a0 + kParameters);
    CLmScratch lm;
    CLmState s = lm.State(a.data());
    CFitBatch batch;
    CFitRun run(maxSteps, lead, cancel);
    run.Finish(data, model, s, batch);
    return run.Result();
}

std::vector<double> PerturbedStart(const CFitModel& model, const double* a0, int k) {
    std::vector<double> a(a0, a0 + kParameters);
    std::mt19937_64 random(0x5747u + static_cast<std::uint64_t>(k));
    std::normal_distribution<double> normal;
    // Scales a free parameter by a random factor and keeps it within its limits; a locked one
    // keeps its value and draws no random number.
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
            // E must move first: the next step scales v[1] by new E over old, so E going from 1.0
            // to 1.05 takes 20 to 21.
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
            // Shifted by a share of v[3] rather than of its own value, and before v[3] itself is
            // moved.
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
        // Each index is claimed once and has its own slot in results, so the threads need no lock.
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
    // Written as a negation so that a NaN measure also returns here. Going on needs a lower
    // measure, a screen budget used up, and steps left beyond it.
    if (!(other.measure < first.measure) || other.steps < screen.maxSteps || screen.maxSteps >= o.maxSteps)
        return other;
    // With a limit of 5000 and 800 steps screened, 4200 remain, spent from where the screen
    // stopped and without a lead to be held against.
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
    // The second run knew only the remaining steps, so the stop is restated against the whole
    // limit.
    if (other.steps >= o.maxSteps) {
        other.stop = Format("the step limit %d reached", o.maxSteps);
        other.stepLimit = true;
    }
    return other;
}

}  // namespace orvex
