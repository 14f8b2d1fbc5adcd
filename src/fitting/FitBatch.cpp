#include "fitting/FitBatch.h"

#include <algorithm>
#include <cmath>

namespace orvex {

namespace {

// f(entry of a[], linear index) for the peaks' parameters and the
// background's.
template <typename F>
void ForEachParameter(const CFitModel& m, F f) {
    for (int j = 0; j < m.Count(); ++j) f(m.ValueIndex(j), j);
}

// LmStep and the trends (the report between them reads neither).
void Step(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& b) {
    ForEachParameter(model, [&](int i, int) { b.prev[i] = s.a[i]; });
    LmStep(data, model, s);  // with nothing free it leaves everything as it is
    ++b.steps;
    bool moved = false;
    ForEachParameter(model, [&](int i, int) {
        if (s.a[i] < b.prev[i])
            b.trend[i] -= 1;
        else if (s.a[i] > b.prev[i])
            b.trend[i] += 1;
        moved = moved || s.a[i] != b.prev[i];
    });
    if (moved)
        ++b.accepted;
    else if (!std::isfinite(s.trial))
        ++b.notFinite;
}

// The check's first piece: chi2 here, then the extrapolated point.
void Extrapolate(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& b, double* scratch) {
    b.ok = true;
    ComputeCurvature(data, model, s, scratch);
    s.ochisq = s.chisq;
    ForEachParameter(model, [&](int i, int j) {
        b.prev[i] = s.a[i];
        if (b.trend[i] >= 100 || b.trend[i] <= -100) s.a[i] += 20.0 * (s.a[i] - b.anchor[i]);
        if (s.a[i] < model.Min(j) || s.a[i] > model.Max(j)) b.ok = false;
        b.trend[i] = 0;
        b.anchor[i] = s.a[i];
    });
    // Nor may the background fall below zero.
    if (model.background != kNoBackground) {
        double low, high, kept[kBackgroundParamsMax];
        RegionXRange(data, low, high);
        std::copy(s.a + kBackgroundSlot, s.a + kBackgroundSlot + kBackgroundParamsMax, kept);
        if (KeepBackgroundNonNegative(model.background, kept, low, high)) b.ok = false;
    }
}

// The check's second piece: chi2 at the extrapolated point decides; one
// that is not a number does not pass.  An extrapolation undone leaves the
// curvature, gradient and chi2 of the point it went back to (those of the
// extrapolated point would steer the next steps, and a curvature that is
// not a number would stop every one of them).
void JudgeExtrapolation(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& b, double* scratch) {
    ComputeCurvature(data, model, s, scratch);
    if (!(s.chisq <= s.ochisq)) b.ok = false;
    if (b.ok) return;
    ForEachParameter(model, [&](int i, int) { s.a[i] = b.prev[i]; });
    ComputeCurvature(data, model, s, s.beta);
    s.ochisq = s.chisq;
}

}  // namespace

bool RunBatch(const CFitData& data, const CFitModel& model, CLmState& s, CFitBatch& b, double* scratch,
              const std::function<void(int)>& report, const std::function<bool(BatchPiece)>& moreTime) {
    if (!b.running) {
        ForEachParameter(model, [&](int i, int) {
            b.trend[i] = 0;
            b.anchor[i] = s.a[i];
        });
        b.running = true;
        b.j = 0;
        b.next = BatchPiece::Step;
    }
    // After step j: its report if one is due, then the check if one is due.
    const auto afterReport = [&b] {
        if (b.j % kExtrapolationEvery == 0) {
            b.next = BatchPiece::Extrapolate;
        } else {
            b.next = BatchPiece::Step;
            ++b.j;
        }
    };
    for (bool first = true; b.j < kBatchSteps; first = false) {
        if (!first && moreTime && !moreTime(b.next)) return false;
        switch (b.next) {
        case BatchPiece::Step:
            Step(data, model, s, b);
            if (b.j % ReportInterval(model.PeakParams()) == 0)
                b.next = BatchPiece::Report;
            else
                afterReport();
            break;
        case BatchPiece::Report:
            if (report) report(b.j);
            afterReport();
            break;
        case BatchPiece::Extrapolate:
            Extrapolate(data, model, s, b, scratch);
            b.next = BatchPiece::Judge;
            break;
        case BatchPiece::Judge:
            JudgeExtrapolation(data, model, s, b, scratch);
            b.next = BatchPiece::Step;
            ++b.j;
            break;
        }
    }
    b.running = false;
    return true;
}

}  // namespace orvex
