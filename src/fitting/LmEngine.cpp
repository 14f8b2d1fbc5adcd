#include "fitting/LmEngine.h"

#include <vector>

#include "fitting/LinearSystem.h"
#include "platform/VectorState.h"

namespace orvex {

namespace {

constexpr double kPerturbation = 1.0000001;  // the relative step of the derivatives
constexpr double kAbsoluteStep = 1e-7;       // the step of a parameter that is 0

double& At(double* m, int r, int c) { return m[r * kLmMatrix + c]; }

int CountFree(const CFitModel& model) {
    int n = 0;
    for (int j = 0; j < model.peaks * model.paraNum; ++j)
        if (model.free[j] != 0) ++n;
    return n;
}

// Parameter value of linear index j in the ParamIndex layout.
double& Param(double* a, const CFitModel& m, int j) { return a[ParamIndex(j / m.paraNum, j % m.paraNum)]; }

}  // namespace

void EvaluateDerivatives(const CFitModel& model, double* a, double x, double& total, double* dyda) {
    total = 0;
    for (int p = 0; p < model.peaks; ++p) {
        const double f = model.peak(a, p, x);
        total += f;
        for (int k = 0; k < model.paraNum; ++k) {
            double& entry = a[ParamIndex(p, k)];
            double fh, h;
            if (entry == 0.0) {
                entry = kAbsoluteStep;
                fh = model.peak(a, p, x);
                entry = 0.0;
                h = kAbsoluteStep;
            } else {
                entry *= kPerturbation;
                fh = model.peak(a, p, x);
                entry /= kPerturbation;  // put back by the same factor
                h = entry * 1e-7;
            }
            dyda[p * model.paraNum + k] = (fh - f) / h;
        }
    }
}

void ComputeCurvature(const CFitData& data, const CFitModel& model, CLmState& s, double* g) {
    ClearUpperVectorState();
    const int n = model.peaks * model.paraNum;
    std::vector<double> dyda(static_cast<std::size_t>(n > 0 ? n : 1));
    for (int i = 0; i < s.mfit; ++i) {
        for (int m = 0; m <= i; ++m) At(s.alpha, i, m) = 0.0;
        g[i] = 0.0;
    }
    s.chisq = 0.0;
    for (int t = data.first; t <= data.last; ++t) {
        double ymod;
        EvaluateDerivatives(model, s.a, data.x[t], ymod, dyda.data());
        const double w = 1.0 / (data.sigma[t] * data.sigma[t]);
        const double dy = data.y[t] - ymod;
        for (int j = 0, i = 0; j < n; ++j) {
            if (model.free[j] == 0) continue;
            const double wt = dyda[static_cast<std::size_t>(j)] * w;
            for (int l = 0, m = 0; l <= j; ++l)
                if (model.free[l] != 0) At(s.alpha, i, m++) += wt * dyda[static_cast<std::size_t>(l)];
            g[i] += dy * wt;
            ++i;
        }
        s.chisq += dy * dy * w;
    }
    for (int i = 1; i < s.mfit; ++i)
        for (int m = 0; m < i; ++m) At(s.alpha, m, i) = At(s.alpha, i, m);
}

bool LmStep(const CFitData& data, const CFitModel& model, CLmState& s) {
    const int n = model.peaks * model.paraNum;
    const int free = model.paraNum > 0 ? CountFree(model) : 0;
    if (free < 1 || free > kLmMatrix || data.first > data.last) return false;
    s.mfit = free;
    if (s.alamda < -0.5) {
        s.alamda = 0.001;
        ComputeCurvature(data, model, s, s.beta);
        s.ochisq = s.chisq;
    }
    for (int j = 0; j < n; ++j) s.aSave[j] = Param(s.a, model, j);
    for (int i = 0; i < s.mfit; ++i) {
        for (int m = 0; m < s.mfit; ++m) At(s.work, i, m) = At(s.alpha, i, m);
        At(s.work, i, i) = At(s.alpha, i, i) * (1.0 + s.alamda);
        s.vec[i] = s.beta[i];
    }
    const int solved = SolveLinearSystem(s.work, kLmMatrix, s.vec, s.mfit, s.da);
    for (int i = 0; i < s.mfit; ++i)
        for (int m = 0; m < s.mfit; ++m) {
            At(s.alphaSave, i, m) = At(s.alpha, i, m);
            At(s.work, i, m) = 0.0;
        }
    if (solved == 0) {
        // No step from a singular system: more damping, and the next call
        // tries again from the same point.
        s.alamda *= 10.0;
        return true;
    }
    for (int j = 0, i = 0; j < n; ++j) {
        if (model.free[j] == 0) continue;
        const int k = j % model.paraNum;
        double& entry = Param(s.a, model, j);
        const double t = entry + s.da[i++];
        entry = t;
        if (model.paraMax[k] < t)
            entry = model.paraMax[k];
        else if (model.paraMin[k] > t)
            entry = model.paraMin[k];
    }
    ComputeCurvature(data, model, s, s.da);
    if (s.chisq < s.ochisq) {
        s.alamda *= 0.1;
        s.ochisq = s.chisq;
        for (int i = 0; i < s.mfit; ++i) s.beta[i] = s.da[i];
    } else {
        s.alamda *= 10.0;
        s.chisq = s.ochisq;
        for (int i = 0; i < s.mfit; ++i)
            for (int m = 0; m < s.mfit; ++m) At(s.alpha, i, m) = At(s.alphaSave, i, m);
        for (int j = 0; j < n; ++j) Param(s.a, model, j) = s.aSave[j];
    }
    return true;
}

}  // namespace orvex
