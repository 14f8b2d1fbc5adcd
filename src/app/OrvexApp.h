// The application object: creates the one document with its main window
// and view, opens the files named on the command line, keeps the
// recent-file list, serves the application's commands and hands idle time
// to the fit scheduler.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "CommandTable.h"
#include "QtUi.h"
#include "RecentFiles.h"
#include "view/Figure.h"
#include "view/FitScheduler.h"

class QPrinter;

namespace orvex {

class CCommandBinder;
class CMainFrame;
class COrvexDoc;
class COrvexView;

class COrvexApp : public QObject {
    Q_OBJECT
public:
    COrvexApp();
    ~COrvexApp() override;

    // Start-up; false when a file named on the command line could not be
    // opened (the program then ends without showing its window).
    bool InitInstance(const QStringList& files);
    // One idle call; non-zero while the fit scheduler wants more.
    int OnIdle(int count);
    // Starts the idle calls (after every command: a command may start a fit).
    void RequestIdle();
    bool IdleRunning() const { return m_idleTimer.isActive(); }

    COrvexDoc& Doc() { return *m_doc; }
    COrvexView& View() { return *m_view; }
    CCommandContext& Context() { return *m_context; }
    CMainFrame* MainFrame() { return m_frame.get(); }
    CCommandBinder& Commands() { return *m_commands; }
    CQtUi& GetUi() { return m_ui; }
    CRecentFiles& RecentFiles() { return m_recent; }

    // The many-curves walk of the fit scheduler.
    CFitWalk m_fitWalk;
    // Each idle call's share of the fit: 15 ms at most, so that the event
    // loop never waits more than that and one step (under 30 ms in all).
    CIdleBudget m_idleBudget{15.0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindAppCommands();
    void OpenRecentFile(int index);
    QPrinter& Printer();
    void ScheduleCommandUi();

    CQtUi m_ui;
    std::unique_ptr<COrvexDoc> m_doc;
    std::unique_ptr<CCommandContext> m_context;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<COrvexView> m_view;
    CCommandBinder* m_commands = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    CPictureSize m_pictureSize;  // the last picture exported
    CRecentFiles m_recent;
    QTimer m_idleTimer;
    int m_idleCount = 0;
    bool m_commandUiPending = false;
};

}  // namespace orvex
