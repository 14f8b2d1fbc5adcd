// The fit dialog bar in the running window at the largest fit (10 peaks x
// 4 parameters on an 8,192-point curve): RefreshFitBar alone (with the
// change handlers its texts go through), and a row spin pressed as the user
// presses it, until the view has redrawn.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "FitDialogBar.h"
#include "MainFrame.h"
#include "OrvexApp.h"
#include "SpinArrows.h"
#include "TenPeakFit.h"
#include "ViewWidget.h"
#include "view/COrvexView.h"

namespace {

using namespace orvex;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents();
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    COrvexApp app;
    if (!app.InitInstance({})) return 1;
    Settle(500);
    COrvexDoc& d = app.Doc();
    bench::SetTenGeneralOrderPeaks(d);
    d.m_fitCurPeak = 9;
    d.UpdateRanges();
    d.RefreshFitCurves();
    CViewWidget* view = app.MainFrame()->View();
    view->RequestRedraw();
    Settle(300);

    std::vector<double> refresh, spin;
    for (int r = 0; r < 30; ++r) {
        const auto t0 = Clock::now();
        app.View().RefreshFitBar();
        refresh.push_back(Ms(t0));
    }
    CSpinArrows* rowSpin = app.MainFrame()->FitBar()->Spin(1059);  // row 2: the amplitude
    for (int r = 0; r < 20; ++r) {
        const int before = view->Redraws();
        const auto t0 = Clock::now();
        if (r % 2 == 0)
            rowSpin->StepUp();
        else
            rowSpin->StepDown();
        // Until the view has redrawn.
        QElapsedTimer guard;
        guard.start();
        while (view->Redraws() < before + 1 && guard.elapsed() < 2000) QApplication::processEvents();
        spin.push_back(Ms(t0));
    }
    std::printf("RefreshFitBar at 10 peaks: median %.3f ms, longest %.3f ms (aim 30 ms)\n", Median(refresh),
                *std::max_element(refresh.begin(), refresh.end()));
    std::printf("row spin with its redraws, 8192 points, 10 peaks: median %.1f ms, longest %.1f ms (aim 30 ms)\n",
                Median(spin), *std::max_element(spin.begin(), spin.end()));
    return 0;
}
