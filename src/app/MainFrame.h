// The main window: menu, true-colour toolbar, status bar with the message
// pane and the CAP/NUM/SCRL indicators, the information pane at the bottom,
// the file-information pane and the fit dialog bar on the right, and the
// view filling the rest.  It asks before it closes.
#pragma once

#include <QMainWindow>

class QDockWidget;
class QLabel;

namespace orvex {

class CCommandBinder;
class CFileInfoPane;
class CFitDialogBar;
class CInfoPane;
class CTrueColorToolBar;
class CViewWidget;
class Ui;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(Ui& ui);
    // The window-creation steps; false when a bar could not be created.
    bool Create(CCommandBinder& commands, int screenHeight);

    CInfoPane* InfoPane() const { return m_infoPane; }
    CFileInfoPane* FileInfoPane() const { return m_fileInfoPane; }
    CFitDialogBar* FitBar() const { return m_fitBar; }
    CViewWidget* View() const { return m_view; }
    CTrueColorToolBar* ToolBar() const { return m_toolBar; }
    QDockWidget* FileInfoDock() const { return m_fileInfoDock; }
    QDockWidget* FitBarDock() const { return m_fitBarDock; }

    // The status bar's message pane.
    void SetMessagePane(const QString& text);
    QString MessagePane() const;
    void UpdateKeyIndicators();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QDockWidget* MakeDock(QWidget* content, const QString& title, Qt::DockWidgetArea area);

    Ui& m_ui;
    CTrueColorToolBar* m_toolBar = nullptr;
    QLabel* m_messagePane = nullptr;
    QLabel* m_indicators[3] = {};
    CInfoPane* m_infoPane = nullptr;
    CFileInfoPane* m_fileInfoPane = nullptr;
    CFitDialogBar* m_fitBar = nullptr;
    CViewWidget* m_view = nullptr;
    QDockWidget* m_infoDock = nullptr;
    QDockWidget* m_fileInfoDock = nullptr;
    QDockWidget* m_fitBarDock = nullptr;
};

}  // namespace orvex
