// orvex: the desktop program.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "Fonts.h"
#include "MainFrame.h"
#include "OrvexApp.h"
#include "Translations.h"
#include "ViewWidget.h"
#include "platform/Ui.h"

namespace {

// The second field of statm is the resident size in pages. A file that cannot be opened gives -1
// and an unreadable line gives 0, so the report is printed either way.
double ResidentMiB() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    // Pages count as 4 KiB each: 25600 pages * 4 / 1024.0 = 100.0 MiB.
    return resident * 4 / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(orvex::kAppName));
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    orvex::InstallFonts();
    orvex::InstallQtTranslations();

    QStringList files = QApplication::arguments();
    // The first argument is the program's own name; only what follows it is passed on as files.
    files.removeFirst();
    orvex::COrvexApp orvexApp;
    if (!orvexApp.InitInstance(files)) return 1;

    // ORVEX_STARTUP_REPORT=1 prints the time to the first painted window and
    // the resident memory then; "quit" also ends the program there.
    const QByteArray report = qgetenv("ORVEX_STARTUP_REPORT");
    if (!report.isEmpty()) {
        QObject::connect(orvexApp.MainFrame()->View(), &orvex::CViewWidget::Painted, &app, [&, report] {
            // Painted can be emitted again by later paints; the static flag limits the report to
            // the first.
            static bool done = false;
            if (done) return;
            done = true;
            std::fprintf(stderr, "first paint after %lld ms, resident memory %.1f MiB\n",
                         static_cast<long long>(clock.elapsed()), ResidentMiB());
            // The zero timer lets the paint handler return before the process ends; _Exit then
            // skips destructors and exit handlers.
            if (report == "quit") QTimer::singleShot(0, [] { std::_Exit(0); });
        });
    }
    return QApplication::exec();
}
