// Binds the core's command table to Qt: one QAction per command number with
// its text, prompts and keys; the menu bar and the toolbar built from the
// tables; the route view -> document -> main window -> application; and the
// enable and check rules, evaluated before a menu opens and on idle.
#pragma once

#include <QObject>
#include <QKeySequence>
#include <QStringList>
#include <functional>
#include <map>

#include "CommandTable.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace orvex {

class CTrueColorToolBar;

class CCommandBinder : public QObject {
    Q_OBJECT
public:
    CCommandBinder(CCommandContext& context, QMainWindow* window);

    // A command of the main window or the application, served by the shell.
    void SetShellHandler(int id, std::function<void()> handler, std::function<bool()> checked = {});

    void BuildMenuBar(QMenuBar* bar);
    void BuildToolbar(CTrueColorToolBar* toolbar);
    void SetRecentFiles(const QStringList& files);

    QAction* Action(int id) const;
    bool IsServed(int id) const;
    // Runs the first handler on the route; a number nobody serves does
    // nothing.
    void Dispatch(int id);
    // Evaluates every enable and check rule.
    void UpdateCommandUi();
    // Whether a key with its modifiers is one of the accelerators (served or
    // not): such keys are commands and never reach the view.
    bool IsAccelerator(QKeyCombination key) const;

signals:
    void Dispatched(int id);

private:
    QAction* CreateAction(const CCommandInfo& info);
    void FillMenu(QMenu* menu, const std::vector<CMenuEntry>& items);

    CCommandContext& m_context;
    QMainWindow* m_window;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_shellHandlers;
    std::map<int, std::function<bool()>> m_shellChecks;
    QMenu* m_recentMenu = nullptr;
    QAction* m_recentEmptyItem = nullptr;
    QStringList m_recentFiles;
    QList<QKeySequence> m_accelerators;
};

// Qt key sequences of a table entry's keys ("<" and ">" also with Shift,
// as the keyboard types them).
QList<QKeySequence> KeySequences(const char* keys);

}  // namespace orvex
