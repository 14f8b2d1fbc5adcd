// One Levenberg-Marquardt step at the largest size (10 peaks x 4 parameters
// over 8,192 points, general-order kinetics) and at a small one (4 peaks x
// 256 points), in a plain process and after QGuiApplication exists.
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "fitting/LmEngine.h"
#include "fitting/PeakModels.h"

namespace {

using namespace orvex;
using Clock = std::chrono::steady_clock;

// Holds every array a step works on. StepMs passes raw pointers into them, so the vectors must
// keep their size while it runs.
struct CProblem {
    int peaks, points;
    std::vector<float> x, y;
    std::vector<double> sigma;
    int free[100];
    double paraMin[kFitParams], paraMax[kFitParams];
    double a[100] = {};
    CLmScratch lm;

    CProblem(int peakCount, int pointCount) : peaks(peakCount), points(pointCount) {
        x.resize(points);
        y.resize(points);
        sigma.assign(points, 1.0);
        // Runs from 300 to just under 700 whatever the size: the spacing is about 0.049 with 8192
        // points and 1.5625 with 256.
        for (int i = 0; i < points; ++i) x[i] = 300.0f + 400.0f * static_cast<float>(i) / points;
        for (int p = 0; p < peaks; ++p) {
            // The peaks differ only in this parameter, 1.00 for the first up to 1.45 for the
            // tenth.
            a[ParamIndex(p, 0)] = 1.0 + 0.05 * p;
            a[ParamIndex(p, 1)] = 11.5;
            a[ParamIndex(p, 2)] = 1e4;
            a[ParamIndex(p, 3)] = 1.5;
        }
        for (int i = 0; i < points; ++i) {
            double v = 0;
            for (int p = 0; p < peaks; ++p) v += PeakModelValue(0, a + ParamIndex(p, 0), 4.0, x[i]);
            // The curve lies 1 % above the model at the starting parameters, so the first step has
            // a misfit to work on.
            y[i] = static_cast<float>(v * 1.01);
        }
        std::fill(free, free + 100, 1);
        std::fill(paraMin, paraMin + kFitParams, -1e30);
        std::fill(paraMax, paraMax + kFitParams, 1e30);
    }

    double StepMs() {
        const CFitData data{x.data(), y.data(), sigma.data(), 0, points - 1};
        // The 0 and 4.0 repeat those y was computed with; change both places together.
        const CFitModel model{peaks, 4, free, paraMin, paraMax, 0, 4.0, nullptr};
        CLmState s = lm.State(a);
        std::vector<double> ms;
        for (int r = 0; r < 21; ++r) {
            const auto t0 = Clock::now();
            LmStep(data, model, s);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        // Of 21 times, index 10 has ten on either side.
        std::nth_element(ms.begin(), ms.begin() + 10, ms.end());
        return ms[10];
    }
};

}  // namespace

int main(int argc, char** argv) {
    CProblem large(10, 8192), small(4, 256);
    std::printf("LmStep, 10 peaks x 4 parameters x 8192 points: %.1f ms (median)\n", large.StepMs());
    std::printf("LmStep, 4 peaks x 4 parameters x 256 points: %.3f ms (median)\n", small.StepMs());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A new problem, since the first has already been stepped 21 times; both timings thus begin
    // from the same parameters.
    CProblem large2(10, 8192);
    std::printf("the large step after QGuiApplication: %.1f ms\n", large2.StepMs());
    return 0;
}
