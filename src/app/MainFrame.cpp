/*
 * Builds the main window in one pass and connects its bars to the command binder. Create makes the
 * menu and toolbar first, then the status bar, the docked panes and the central view, and last the
 * handlers that show, hide or close them. Afterwards the window reacts to three things: status
 * tips go to the message pane, lock keys to the indicators, and a request to close to a question.
 */
#include "MainFrame.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "CommandBinder.h"
#include "FitDialogBar.h"
#include "ImageSets.h"
#include "InfoPanes.h"
#include "KeyIndicators.h"
#include "ShellLayout.h"
#include "ViewWidget.h"
#include "platform/Ui.h"

namespace orvex {

namespace {
const char kReady[] = "Ready";  // the status bar's idle text
}

CMainFrame::CMainFrame(Ui& ui) : m_ui(ui) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(QIcon(QPixmap::fromImage(LoadBitmapResource(128))));
}

// The title also serves as the object name. It is not seen on screen, since an empty widget takes
// the place of the title bar.
QDockWidget* CMainFrame::MakeDock(QWidget* content, const QString& title, Qt::DockWidgetArea area) {
    auto* dock = new QDockWidget(title, this);
    dock->setObjectName(title);
    dock->setWidget(content);
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    dock->setTitleBarWidget(new QWidget(dock));  // dialog bars show no title
    addDockWidget(area, dock);
    return dock;
}

bool CMainFrame::Create(CCommandBinder& commands, int screenHeight) {
    const CToolbarChoice choice = ChooseToolbar(screenHeight);

    commands.BuildMenuBar(menuBar());

    m_toolBar = new CTrueColorToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);  // the toolbar is not dockable
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The buttons have to exist before the image sets are loaded below, because attaching a set
    // gives icons just to the buttons already there.
    commands.BuildToolbar(m_toolBar);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // The true-colour sets; without them the layout's own 16-colour images.
    if (!m_toolBar->LoadImageSets(choice.buttonSize, choice.normalId, choice.hotId, choice.disabledId))
        m_toolBar->AttachImageSet(CTrueColorToolBar::Role::Normal, choice.layoutId, choice.buttonSize);

    m_messagePane = new QLabel(QString::fromLatin1(kReady), this);
    // The stretch of 1 gives the message pane all the width the indicators leave.
    statusBar()->addWidget(m_messagePane, 1);
    const char* names[3] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        m_indicators[i] = new QLabel(QString::fromLatin1(names[i]), this);
        m_indicators[i]->setFrameShape(QFrame::Panel);
        m_indicators[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(m_indicators[i]);
    }
    UpdateKeyIndicators();

    m_infoPane = new CInfoPane(this);
    m_infoDock = MakeDock(m_infoPane, QStringLiteral("InfoPane"), Qt::BottomDockWidgetArea);
    // Takes back the movable feature that MakeDock gives, so the information pane stays at the
    // bottom.
    m_infoDock->setFeatures(QDockWidget::NoDockWidgetFeatures);

    m_fileInfoPane = new CFileInfoPane(this);
    m_fileInfoDock = MakeDock(m_fileInfoPane, QStringLiteral("FileInfoPane"), Qt::RightDockWidgetArea);
    m_fileInfoDock->setAllowedAreas(Qt::AllDockWidgetAreas);

    // The bar scrolls where the screen is lower than its template.
    m_fitBar = new CFitDialogBar(this);
    auto* fitScroll = new QScrollArea(this);
    fitScroll->setWidget(m_fitBar);
    fitScroll->setFrameShape(QFrame::NoFrame);
    fitScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click on the bar's background or buttons leaves the keyboard to the plot.
    fitScroll->setFocusPolicy(Qt::NoFocus);
    // With the horizontal scroll bar off, a narrower area would cut the bar's right side out of
    // reach; the width therefore includes room for the vertical scroll bar.
    fitScroll->setMinimumWidth(m_fitBar->sizeHint().width() + fitScroll->verticalScrollBar()->sizeHint().width());
    m_fitBarDock = MakeDock(fitScroll, QStringLiteral("FitDialogBar"), Qt::RightDockWidgetArea);
    m_fitBarDock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    // Both bars stand along the right edge side by side, the file
    // information outermost, as the bar created first.
    splitDockWidget(m_fitBarDock, m_fileInfoDock, Qt::Horizontal);

    m_view = new CViewWidget(this);
    // The lookup reads m_fitBar at each call, so the bar must be there whenever the view asks for
    // a control.
    m_view->SetControlLookup([this](int id) { return m_fitBar->Control(id); });
    setCentralWidget(m_view);

    // The bar toggles of the main window.
    auto toggle = [&commands](int id, QWidget* bar) {
        // The handlers outlive this function, so they hold the bar's pointer by value. The first
        // flips the visibility, the second reports it as the command's state.
        commands.SetShellHandler(
            id, [bar] { bar->setVisible(!bar->isVisible()); }, [bar] { return bar->isVisible(); });
    };
    toggle(59392, m_toolBar);
    toggle(59393, statusBar());
    toggle(103, m_fitBarDock);
    // Going through close() means that this command asks the same question as the window's close
    // button.
    commands.SetShellHandler(57665, [this] { close(); });
    return true;
}

void CMainFrame::SetMessagePane(const QString& text) { m_messagePane->setText(text); }

QString CMainFrame::MessagePane() const { return m_messagePane->text(); }

// The labels are null until Create has made them, so an earlier call changes nothing. An indicator
// that is off is shown as a disabled label.
void CMainFrame::UpdateKeyIndicators() {
    const CKeyLocks locks = ReadKeyLocks();
    const bool on[3] = {locks.caps, locks.num, locks.scroll};
    for (int i = 0; i < 3; ++i)
        if (m_indicators[i] != nullptr) m_indicators[i]->setEnabled(on[i]);
}

bool CMainFrame::event(QEvent* e) {
    // Fly-by prompts: a highlighted command's prompt, and "Ready" after it.
    if (e->type() == QEvent::StatusTip) {
        // The tip is handled here and not passed on: QMainWindow would show it as a temporary
        // status bar message, which hides the message pane.
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        SetMessagePane(tip.isEmpty() ? QString::fromLatin1(kReady) : tip);
        return true;
    }
    return QMainWindow::event(e);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Any answer other than Yes keeps the window open.
    const MsgResult answer = m_ui.MessageBox(" 检查数据是否保存。   \n\n   真的要退出吗？", MsgButtons::YesNo);
    if (answer == MsgResult::Yes)
        event->accept();
    else
        event->ignore();
}

}  // namespace orvex
