#include "fitting/FitBatch.h"

namespace orvex {

namespace {

template <typename F>
void ForEachParameter(const CFitModel& m, F f) {
    for (int p = 0; p < m.peaks; ++p)
        for (int k = 0; k < m.paraNum; ++k) f(ParamIndex(p, k), k);
}

void Step(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& b,
          const std::function<void(int)>& report) {
    ForEachParameter(model, [&](int i, int) { b.prev[i] = s.a[i]; });
    LmStep(data, model, s);  // with nothing free it leaves everything as it is
    ++b.steps;
    if (b.j % ReportInterval(model.peaks * model.paraNum) == 0 && report) report(b.j);
    ForEachParameter(model, [&](int i, int) {
        if (s.a[i] < b.prev[i])
            b.trend[i] -= 1;
        else if (s.a[i] > b.prev[i])
            b.trend[i] += 1;
    });
}

// The check's first piece: chi2 here, then the extrapolated point.
void Extrapolate(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& b, double* scratch) {
    b.ok = true;
    ComputeCurvature(data, model, s, scratch);
    s.ochisq = s.chisq;
    ForEachParameter(model, [&](int i, int k) {
        b.prev[i] = s.a[i];
        if (b.trend[i] >= 100 || b.trend[i] <= -100) s.a[i] += 20.0 * (s.a[i] - b.anchor[i]);
        if (s.a[i] < model.paraMin[k] || s.a[i] > model.paraMax[k]) b.ok = false;
        b.trend[i] = 0;
        b.anchor[i] = s.a[i];
    });
}

// The check's second piece: chi2 at the extrapolated point decides.
void JudgeExtrapolation(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& b, double* scratch) {
    ComputeCurvature(data, model, s, scratch);
    if (s.chisq > s.ochisq) b.ok = false;
    if (!b.ok) ForEachParameter(model, [&](int i, int) { s.a[i] = b.prev[i]; });
}

}  // namespace

bool RunBatch(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& b, double* scratch,
              const std::function<void(int)>& report, const std::function<bool()>& moreTime) {
    if (!b.running) {
        ForEachParameter(model, [&](int i, int) {
            b.trend[i] = 0;
            b.anchor[i] = s.a[i];
        });
        b.running = true;
        b.j = 0;
        b.phase = 0;
    }
    for (bool first = true; b.j < kBatchSteps; first = false) {
        if (!first && moreTime && !moreTime()) return false;
        if (b.phase == 0) {
            Step(data, model, s, b, report);
            if (b.j % kExtrapolationEvery == 0)
                b.phase = 1;
            else
                ++b.j;
        } else if (b.phase == 1) {
            Extrapolate(data, model, s, b, scratch);
            b.phase = 2;
        } else {
            JudgeExtrapolation(data, model, s, b, scratch);
            b.phase = 0;
            ++b.j;
        }
    }
    b.running = false;
    return true;
}

}  // namespace orvex
