#include "fitting/FitRun.h"

#include <algorithm>
#include <cmath>

#include "fitting/FitBatch.h"
#include "platform/Format.h"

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
constexpr double kSettledL1 = 1e8;  // a damping at which the weighted fit of one set of l1 weights has settled
// Steps of one set of l1 weights at most: the weights follow the residuals
// again after that many rather than after the weighted fit has settled (a
// third of the steps for the same sum |y - f|), and the run has converged
// after five stale batches in a row.
constexpr int kL1WeightSteps = 20;
constexpr int kL1Patience = 5;
constexpr int kParameters = kFitPeaks * kParamStride;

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

CFitModel CFitRun::EngineModel(const CFitModel& model) {
    CFitModel m = model;
    m.holdAtLimits = true;
    m.analyticDerivatives = true;
    return m;
}

void CFitRun::Begin(const CFitData& data, const CFitModel& model, const double* a) {
    m_loss = data.loss;
    m_result.a.assign(a, a + kParameters);
    const auto points = static_cast<std::size_t>(std::max(data.last + 1, 0));
    if (m_loss == FitLoss::L1) {
        // l1 weighs with sigma of its own, over the points up to the
        // region's end (the caller's arrays need hold no more).
        m_sigma.assign(data.sigma, data.sigma + points);
        m_residuals.assign(points, 0.0);
        for (int t = data.first; t <= data.last; ++t)
            m_eps = std::max(m_eps, std::fabs(static_cast<double>(data.y[t])) * 1e-9);
        m_converged = {kConvergedL1 / (data.last - data.first + 1), kL1Patience};
        m_converged.best = AbsoluteResiduals(data, model, a, m_residuals);
    }
    m_result.measure = m_converged.best;  // l2 and poisson: none yet
}

void CFitRun::BeforeBatch(const CFitData& data, CLmState& s) {
    if (m_loss == FitLoss::L1) {
        const double floor = std::max(m_eps, kL1WeightFloor * m_converged.best / (data.last - data.first + 1));
        for (int t = data.first; t <= data.last; ++t)
            m_sigma[static_cast<std::size_t>(t)] =
                std::sqrt(std::max(std::fabs(m_residuals[static_cast<std::size_t>(t)]), floor));
        s.alamda = -1;
    } else if (s.alamda > kStuckLambda) {
        s.alamda = -1;
    }
}

void CFitRun::AfterBatch(const CFitData& data, const CFitModel& model, const CLmState& s, const CFitBatch& batch) {
    const double now = m_loss == FitLoss::L1 ? AbsoluteResiduals(data, model, s.a, m_residuals) : s.chisq;
    if (now < m_converged.best) {
        m_result.a.assign(s.a, s.a + kParameters);
        m_result.measure = now;
    }
    m_result.trace.emplace_back(batch.steps, m_result.measure);
    const bool limit = batch.steps >= m_maxSteps;
    if (!limit && m_converged.AfterBatch(now)) {
        m_result.stop = StopText(m_loss);
    } else if (m_lead != nullptr && Behind(*m_lead, batch.steps, m_result.measure)) {
        m_result.stop = "behind the first start";
    } else if (limit) {
        m_result.stop = Format("the step limit %d reached", m_maxSteps);
        m_result.stepLimit = true;
    } else if (m_cancel != nullptr && m_cancel->load(std::memory_order_relaxed)) {
        m_result.stop = "cancelled";
    } else {
        return;
    }
    m_ended = true;
    m_result.steps = batch.steps;
    m_result.rejected = EveryStepRejected(batch);
}

CFitRun::Progress CFitRun::Continue(const CFitData& given, const CFitModel& model, CLmState& s, CFitBatch& batch,
                                    const std::function<bool(BatchPiece)>& moreTime,
                                    const std::function<void(int)>& report) {
    if (m_ended) return Progress::Ended;
    const CFitModel engine = EngineModel(model);
    if (!m_begun) {
        Begin(given, engine, s.a);
        m_begun = true;
    }
    CFitData data = given;
    if (m_loss == FitLoss::L1) data.sigma = m_sigma.data();
    // A batch ends early once its damping has run past the point where steps
    // still move anything (l1: where the weighted fit has settled and the
    // weights are due again); the batch then goes on after the next weights
    // or restart.  The step limit cuts a batch short.
    const double settled = m_loss == FitLoss::L1 ? kSettledL1 : kStuckLambda;
    if (!m_inBatch) {
        BeforeBatch(data, s);
        m_inBatch = true;
        m_batchStart = batch.steps;
    }
    const bool l1 = m_loss == FitLoss::L1;
    const auto running = [&] {
        return s.alamda <= settled && batch.steps < m_maxSteps && (!l1 || batch.steps - m_batchStart < kL1WeightSteps);
    };
    RunBatch(data, engine, s, batch, m_scratch, report,
             [&](BatchPiece next) { return running() && (!moreTime || moreTime(next)); });
    if (batch.running && running()) return Progress::Paused;  // out of time: the batch goes on at the next call
    m_inBatch = false;
    ++m_batches;
    AfterBatch(data, engine, s, batch);
    return m_ended ? Progress::Ended : Progress::BatchEnded;
}

void CFitRun::Finish(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& batch) {
    while (Continue(data, model, s, batch) != Progress::Ended) {
    }
}

void CFitRun::TakeBest(const CFitData& data, const CFitModel& model, CLmState& s) {
    if (!m_begun || m_loss != FitLoss::L1) return;
    const CFitModel engine = EngineModel(model);
    if (m_result.measure < AbsoluteResiduals(data, engine, s.a, m_residuals))
        std::copy(m_result.a.begin(), m_result.a.end(), s.a);
}

}  // namespace orvex
