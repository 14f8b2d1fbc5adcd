/*
 * Ties document, window, view and commands together and drives the work done between events.
 * InitInstance creates them in order of need: the document, the context that refers to it, the
 * frame, the binder, and then the view, which needs both the document and the created frame. Each
 * dispatched command starts a zero-interval timer whose ticks run the fit scheduler until it
 * returns 0. Command states are refreshed on those ticks and also by a separate single-shot call
 * after user input.
 */
#include "OrvexApp.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <vector>

#include "AboutDialog.h"
#include "CommandBinder.h"
#include "ControlBinder.h"
#include "FitDialogBar.h"
#include "MainFrame.h"
#include "Printing.h"
#include "picture/ExportCommand.h"
#include "Settings.h"
#include "ViewWidget.h"
#include "view/COrvexView.h"
#include "document/COrvexDoc.h"

namespace orvex {

COrvexApp::COrvexApp() {
    // An interval of 0 fires once the waiting events have been handled, so a running fit leaves
    // the window responsive.
    m_idleTimer.setInterval(0);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        if (OnIdle(m_idleCount++) == 0) m_idleTimer.stop();
    });
}

COrvexApp::~COrvexApp() {
    // The application object may already be gone when this one is destroyed.
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool COrvexApp::InitInstance(const QStringList& files) {
    m_doc = std::make_unique<COrvexDoc>(m_ui);
    m_doc->SetUndoBudget(UndoBudgetSetting());
    m_context = std::make_unique<CCommandContext>(CCommandContext{*m_doc});
    m_frame = std::make_unique<CMainFrame>(m_ui);
    m_commands = new CCommandBinder(*m_context, m_frame.get());
    m_ui.Attach(m_frame.get());
    m_ui.SetRecentFileSink([this](const std::string& path) {
        m_recent.Add(QString::fromStdString(path));
        m_commands->SetRecentFiles(m_recent.Files());
    });

    QScreen* screen = QGuiApplication::primaryScreen();
    // The height is wanted in device pixels: 720 logical pixels at a ratio of 1.5 give 1080.
    // Without a screen it is 0.
    const int screenHeight =
        screen != nullptr ? static_cast<int>(screen->size().height() * screen->devicePixelRatio()) : 0;
    if (!m_frame->Create(*m_commands, screenHeight)) return false;
    m_view = std::make_unique<COrvexView>(*m_doc, *m_frame->View());
    m_frame->View()->AttachView(m_view.get());
    m_frame->View()->SetAcceleratorTest([this](QKeyCombination k) { return m_commands->IsAccelerator(k); });
    // The context was made before the view existed; its view is filled in here, before the dialog
    // bar is bound to it.
    m_context->view = m_view.get();
    BindDialogBar(*m_frame->FitBar(), *m_frame->View(), *m_context, [this] { ScheduleCommandUi(); });
    BindAppCommands();
    m_commands->SetRecentFiles(m_recent.Files());
    connect(m_commands, &CCommandBinder::Dispatched, this, [this] {
        ScheduleCommandUi();
        RequestIdle();
    });
    qApp->installEventFilter(this);

    // Without a file the new document's untitled name; each named file is
    // opened as the recent-file list would open it.
    m_doc->OnNewDocument();
    m_ui.SetTitle("无标题");
    // The settings store is written once for all of them.
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(QFileInfo(f).absoluteFilePath().toStdString());
    m_recent.HoldSaving(true);
    // Without files the count is taken as 1, so start-up goes on. With files it fails only if none
    // was opened; one success is enough.
    const int opened = paths.empty() ? 1 : m_doc->OpenNamedFiles(paths);
    m_recent.HoldSaving(false);
    if (opened == 0) return false;
    m_commands->UpdateCommandUi();
    // Maximised; where no window manager maximises windows, the window
    // still takes the whole screen.
    if (screen != nullptr) m_frame->setGeometry(screen->availableGeometry());
    m_frame->showMaximized();
    m_frame->View()->setFocus();
    return true;
}

void COrvexApp::BindAppCommands() {
    m_commands->SetShellHandler(57664, [this] { CAboutDialog(m_frame.get()).exec(); });
    m_commands->SetShellHandler(57606, [this] { QPageSetupDialog(&Printer(), m_frame.get()).exec(); });
    m_commands->SetShellHandler(57607, [this] { PrintWithDialog(*m_view, Printer(), m_frame.get()); });
    m_commands->SetShellHandler(57608, [this] { PrintView(*m_view, Printer()); });
    m_commands->SetShellHandler(57609, [this] { PrintPreview(*m_view, Printer(), m_frame.get()); });
    m_commands->SetShellHandler(32922, [this] { OnExportPicture(*m_doc, *m_view, m_pictureSize); });
    // Each handler keeps its own copy of i, so command kFirstRecentFile + 2 opens entry 2 of the
    // list as it stands at that time.
    for (int i = 0; i < kRecentFileCount; ++i)
        m_commands->SetShellHandler(kFirstRecentFile + i, [this, i] { OpenRecentFile(i); });
}

QPrinter& COrvexApp::Printer() {
    // Made at first use and then kept, so what the page setup dialog sets holds for later
    // printing.
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void COrvexApp::OpenRecentFile(int index) {
    // There is a command for each possible entry, but the list may be shorter.
    if (index >= m_recent.Files().size()) return;
    // The path is copied because opening a file can change the list through the recent-file sink.
    const QString path = m_recent.Files()[index];
    // A file that fails to open but still exists keeps its entry.
    if (m_doc->OnOpenDocument(path.toStdString()) == 0 && !QFileInfo::exists(path)) {
        // A file that is gone leaves the list.
        m_recent.Remove(path);
        m_commands->SetRecentFiles(m_recent.Files());
    }
}

int COrvexApp::OnIdle(int) {
    // The framework's own idle work: the command states of menus and toolbar.
    m_commands->UpdateCommandUi();
    m_frame->UpdateKeyIndicators();
    return RunFitScheduler(*m_doc, *m_view, m_fitWalk, m_idleBudget);
}

void COrvexApp::RequestIdle() {
    // The count starts again with each request, even when the timer is already running.
    m_idleCount = 0;
    if (!m_idleTimer.isActive()) m_idleTimer.start();
}

void COrvexApp::ScheduleCommandUi() {
    // Several requests before the next pass of the event loop share one update. The flag is
    // cleared before the update runs, so a request made during it is not lost.
    if (m_commandUiPending) return;
    m_commandUiPending = true;
    QTimer::singleShot(0, this, [this] {
        m_commandUiPending = false;
        m_commands->UpdateCommandUi();
        m_frame->UpdateKeyIndicators();
    });
}

bool COrvexApp::eventFilter(QObject* watched, QEvent* event) {
    // After user input the states are brought up to date once the input has
    // been handled, as the framework does when its queue runs empty.
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        // The filter sits on the application and may see one release several times as it passes
        // from child to parent widget; the pending flag makes that one update. The event itself
        // goes on unchanged.
        if (m_commands != nullptr) ScheduleCommandUi();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orvex
