// One run of the engine from its start until it ends, by the one rule of
// the fit search's starts and the window's fit of the current curve:
//
// - batches (FitBatch.h) with the parameters held at their limits and the
//   kinetics peaks differentiated in closed form; a batch ends early once
//   its damping runs past the point where steps still move anything (l1:
//   where the weighted fit of one set of weights has settled);
// - l2 and Poisson: converged when a batch lowers the measure by less than
//   1e-10 of itself (a damping past kStuckLambda starts the engine again
//   first);
// - l1: the weights sigma_t^2 = max(|r_t|, 5 % of the mean |r|) follow the
//   residuals after every batch of at most 20 steps, so that chi-square is
//   about sum |y - f|; converged when five batches in a row lower
//   sum |y - f| by less than 1 % of one mean absolute residual;
// - or at the step limit, when behind a lead (FitStarts.h), or cancelled.
//
// The run keeps its own state (the measure's history, the best parameters,
// the l1 weights) and works on the engine state and batch it is given each
// time, so that the window can run it in pieces across idle calls on the
// document's arrays and the search on a state of its own.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fitting/FitBatch.h"
#include "fitting/FitConvergence.h"
#include "fitting/LmEngine.h"

namespace orvex {

struct CStartResult {
    std::vector<double> a;  // the parameters at the best point of this run
    double measure = 0;     // chi-square, the deviance or sum |y - f| there
    int steps = 0;
    int start = 0;           // which start it was
    std::string stop;        // why it ended
    bool stepLimit = false;  // ended at its step limit, not converged
    bool rejected = false;   // every step rejected at a trial point that is not finite
    // The best measure after each batch: (steps made, measure), for a later
    // start to be held against.
    std::vector<std::pair<int, double>> trace;
};

// A start's run is behind a lead after a batch, from its kRaceFrom-th step
// on, whose best measure is more than kBehind above the lead's best after as
// many steps (its final best once past its steps).  Its first two batches
// are not judged: a start far from the curve can spend its first batch stuck
// at a high damping before a restart moves it.
inline constexpr double kBehind = 0.02;
inline constexpr int kRaceFrom = 2 * kBatchSteps;

class CFitRun {
public:
    explicit CFitRun(int maxSteps, const CStartResult* lead = nullptr, const std::atomic<bool>* cancel = nullptr)
        : m_maxSteps(maxSteps), m_lead(lead), m_cancel(cancel) {}

    // The run's engine model: the given one with the parameters held at
    // their limits and the kinetics peaks in closed form.
    static CFitModel EngineModel(const CFitModel& model);

    // Runs pieces of the run on the engine state s (its parameters s.a) and
    // batch, while moreTime(next piece) allows (between pieces), each
    // report(j) after the steps a batch reports; the data's sigma is
    // replaced by the run's own under l1.  Returns when moreTime said stop
    // (Paused: the next call goes on), after a batch has ended (BatchEnded),
    // or once the run has ended (Ended: Result() then holds its outcome).
    // The data and model may be given anew each time (the same curve and
    // fit).
    enum class Progress { Paused, BatchEnded, Ended };
    Progress Continue(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& batch,
                      const std::function<bool(BatchPiece)>& moreTime = {},
                      const std::function<void(int)>& report = {});
    // Continue until the run has ended.
    void Finish(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& batch);
    // Under l1 the best point of the run may lie behind the last: its
    // parameters into s.a where they fit better (a run stopped before its
    // end, or ended).
    void TakeBest(const CFitData& data, const CFitModel& model, CLmState& s);

    bool Ended() const { return m_ended; }
    // Batches ended so far (whole, or early where the damping ran past).
    int Batches() const { return m_batches; }
    // Its best parameters so far, the measure there and how it ended.
    const CStartResult& Result() const { return m_result; }

private:
    void Begin(const CFitData& data, const CFitModel& model, const double* a);
    void BeforeBatch(const CFitData& data, CLmState& s);
    void AfterBatch(const CFitData& data, const CFitModel& model, const CLmState& s, const CFitBatch& batch);

    int m_maxSteps;
    const CStartResult* m_lead;
    const std::atomic<bool>* m_cancel;
    int m_batchStart = 0;  // the steps made before the batch under way
    bool m_begun = false, m_inBatch = false, m_ended = false;
    int m_batches = 0;
    FitLoss m_loss = FitLoss::L2;
    double m_eps = 1e-300;
    CFitConvergence m_converged;
    std::vector<double> m_sigma, m_residuals;  // l1: its weights, the residuals they follow
    double m_scratch[kFitPeaks * kParamStride] = {};
    CStartResult m_result;
};

}  // namespace orvex
