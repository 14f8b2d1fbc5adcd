// A held arrow key in the running window with a full 8192 x 2048 spectrum:
// the process's CPU time a key takes on the user's path (the key event to
// the view, the cursor drawn on the window, then the event loop with the
// command states brought up to date), and the command states' update alone.
#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "CommandBinder.h"
#include "MainFrame.h"
#include "OrvexApp.h"
#include "ProcessingBench.h"
#include "ViewWidget.h"
#include "document/COrvexDoc.h"

namespace {

using namespace orvex;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void Settle() {
    const auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(300)) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    COrvexApp app;
    if (!app.InitInstance({})) return 1;
    bench::FullSpectrum(app.Doc());
    app.Doc().m_3DCurCol = 100;
    Settle();
    CViewWidget* view = app.MainFrame()->View();
    view->setFocus();
    auto press = [view](Qt::Key key, bool autoRepeat) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(view, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(view, &up);
        QApplication::processEvents();
    };
    press(Qt::Key_Return, false);  // the cursor
    Settle();
    const int keys = 200;
    for (int pass = 0; pass < 2; ++pass) {
        const double t0 = CpuMs();
        for (int i = 0; i < keys; ++i) {
            app.Doc().m_3DCurCol = 100;  // the cursor goes back: every press moves it
            press(pass == 0 ? Qt::Key_Right : Qt::Key_Left, true);
        }
        std::printf("a held arrow key (%s), full spectrum, in the window: %.3f ms of CPU a key\n",
                    pass == 0 ? "right" : "left", (CpuMs() - t0) / keys);
    }
    const double t0 = CpuMs();
    for (int i = 0; i < keys; ++i) app.Commands().UpdateCommandUi();
    std::printf("  the command states' update alone: %.3f ms of CPU\n", (CpuMs() - t0) / keys);
    return 0;
}
