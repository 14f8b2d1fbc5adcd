// A fit in the running window at the largest size (10 general-order peaks
// x 4 parameters over 8,192 points), started and stopped through its
// commands: the longest time the event loop was held (the longest wait of
// an event posted to the loop, as input waits), the longest idle call, the
// steps made, and one LmStep's time in a plain process and inside the
// window.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "CommandBinder.h"
#include "OrvexApp.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"
#include "view/COrvexView.h"
#include "TenPeakFit.h"

namespace {

using namespace orvex;
using Clock = std::chrono::steady_clock;

struct CProbeEvent : QEvent {
    CProbeEvent() : QEvent(QEvent::User), posted(Clock::now()) {}
    Clock::time_point posted;
};

class CProbe : public QObject {
public:
    explicit CProbe(double& longest) : m_longest(longest) {}
    void Stop() { m_stopped = true; }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        const auto waited = Clock::now() - static_cast<CProbeEvent*>(e)->posted;
        m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(waited).count());
        if (!m_stopped) QCoreApplication::postEvent(this, new CProbeEvent);
        return true;
    }

private:
    double& m_longest;
    bool m_stopped = false;
};

// Median of 11 steps on the document's arrays.
double StepMs(COrvexDoc& d) {
    d.m_alamda = -1;
    d.LmStep();
    std::vector<double> ms;
    for (int r = 0; r < 11; ++r) {
        const auto t0 = Clock::now();
        d.LmStep();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::nth_element(ms.begin(), ms.begin() + 5, ms.end());
    return ms[5];
}

}  // namespace

int main(int argc, char** argv) {
    double plain;
    {
        CBatchUi ui(nullptr);
        auto doc = std::make_unique<COrvexDoc>(ui);
        bench::SetTenGeneralOrderPeaks(*doc);
        plain = StepMs(*doc);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    COrvexApp app;
    if (!app.InitInstance({})) return 1;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) QApplication::processEvents();
    COrvexDoc& d = app.Doc();
    bench::SetTenGeneralOrderPeaks(d);
    d.UpdateRanges();
    const double inWindow = StepMs(d);
    // What the changes above left to draw is drawn before the fit starts.
    settle.restart();
    while (settle.elapsed() < 300) QApplication::processEvents();

    // The fit through its command, watched by an event that is posted
    // again as soon as it arrives.
    double longest = 0;
    CProbe probe(longest);
    app.Commands().Dispatch(32875);
    QCoreApplication::postEvent(&probe, new CProbeEvent);
    const auto t0 = Clock::now();
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < 8000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    const int steps = app.View().m_fitBatch.steps;
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    app.Commands().Dispatch(32891);
    probe.Stop();

    std::printf("LmStep, 10 peaks x 4 parameters x 8192 points, plain process: %.1f ms (median)\n", plain);
    std::printf("the same inside the running window: %.1f ms (%.2fx)\n", inWindow, inWindow / plain);
    std::printf("fit in the window for %.1f s: %d steps (%.1f ms a step with reports and redraws)\n", seconds, steps,
                1000.0 * seconds / std::max(steps, 1));
    std::printf("longest event-loop stall during the fit: %.1f ms\n", longest);
    return 0;
}
