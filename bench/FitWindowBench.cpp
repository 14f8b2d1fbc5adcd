// A fit in the running window at the largest size (10 general-order peaks
// x 4 parameters over 8,192 points), started and stopped through its
// commands: the longest time the event loop was held (the longest wait of
// an event posted to the loop, as input waits), the longest idle call, the
// steps made, and one LmStep's time in a plain process and inside the
// window.  Then "自动拟合..." on the same curve of 8,192 points with three
// peaks and an exponential background, its dialog answered as a user does:
// its time and the longest event-loop wait while it ran (the aim: 20 ms).
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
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

// Answers the automatic fit's dialog once it is up: three peaks, the
// exponential background.
void AnswerAutoFitDialog() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog->windowTitle() != QString::fromUtf8("自动拟合")) {
        QTimer::singleShot(20, AnswerAutoFitDialog);
        return;
    }
    for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
        if (b->text() == QString::fromUtf8("指定") || b->text().startsWith(QString::fromUtf8("指数"))) b->click();
    if (auto* count = dialog->findChild<QLineEdit*>(QStringLiteral("ctl1024"))) count->setText(QStringLiteral("3"));
    dialog->accept();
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
    // The stop, its end of the fit and its report, still watched.
    const double beforeStop = longest;
    longest = 0;
    const auto s0 = Clock::now();
    app.Commands().Dispatch(32891);
    const double stopMs = std::chrono::duration<double, std::milli>(Clock::now() - s0).count();
    QApplication::processEvents();
    probe.Stop();
    QApplication::processEvents();
    const double stopStall = longest;
    longest = beforeStop;

    settle.restart();
    while (settle.elapsed() < 300) QApplication::processEvents();

    // "自动拟合..." through its command: the dialog, the worker and its
    // progress box, the result stored.
    double longestAuto = 0;
    CProbe autoProbe(longestAuto);
    QTimer::singleShot(20, AnswerAutoFitDialog);
    QCoreApplication::postEvent(&autoProbe, new CProbeEvent);
    const auto a0 = Clock::now();
    app.Commands().Dispatch(32929);
    const double autoSeconds = std::chrono::duration<double>(Clock::now() - a0).count();
    autoProbe.Stop();
    const bool stored = d.m_strInfo.rfind("拟合状态：") != std::string::npos &&
                        d.m_strInfo.rfind("拟合状态：") > d.m_strInfo.rfind("自动拟合：");

    std::printf("LmStep, 10 peaks x 4 parameters x 8192 points, plain process: %.1f ms (median)\n", plain);
    std::printf("the same inside the running window: %.1f ms (%.2fx)\n", inWindow, inWindow / plain);
    std::printf("fit in the window for %.1f s: %d steps (%.1f ms a step with reports and redraws)\n", seconds, steps,
                1000.0 * seconds / std::max(steps, 1));
    std::printf(
        "longest event-loop stall during the fit: %.1f ms; 停止拟合 (the fit's end and report) %.1f ms, "
        "the longest stall in it %.1f ms\n",
        longest, stopMs, stopStall);
    std::printf(
        "自动拟合 of 3 peaks with a background on 8192 points: %.1f s, %s; longest event-loop wait %.1f ms "
        "(aim 20 ms)\n",
        autoSeconds, stored ? "stored" : "NOT stored", longestAuto);
    return stored ? 0 : 1;
}
