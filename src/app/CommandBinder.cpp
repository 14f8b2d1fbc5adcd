/*
 * Turns the command table into Qt actions and sends their triggers to handlers. The constructor
 * makes an action for each table entry and recent-file slot, and menus and toolbar then share
 * these actions, so a change of state shows in both. Menu clicks, buttons and shortcuts all end in
 * Dispatch, which tries the table's handler before the shell's and then emits Dispatched.
 * UpdateCommandUi pulls the enabled, text and check states from the rules and is run whenever a
 * menu is about to open.
 */
#include "CommandBinder.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "ImageSets.h"

namespace orvex {

QList<QKeySequence> KeySequences(const char* keys) {
    QList<QKeySequence> out;
    // Split at the commas first, because Qt would read "Ctrl+A,F2" as one sequence of two strokes;
    // here they are two alternatives. An empty string gives an empty list.
    for (const QString& k : QString::fromLatin1(keys).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (k == QLatin1String("<")) {
            out << QKeySequence(Qt::Key_Less) << QKeySequence(Qt::SHIFT | Qt::Key_Less);
        } else if (k == QLatin1String(">")) {
            out << QKeySequence(Qt::Key_Greater) << QKeySequence(Qt::SHIFT | Qt::Key_Greater);
        } else {
            out << QKeySequence::fromString(k, QKeySequence::PortableText);
        }
    }
    return out;
}

// The actions must exist before the menus or the toolbar are built, since those look them up by
// number.
CCommandBinder::CCommandBinder(CCommandContext& context, QMainWindow* window)
    : QObject(window), m_context(context), m_window(window) {
    for (const CCommandInfo& info : CommandTable()) m_actions[info.id] = CreateAction(info);
    for (int i = 0; i < kRecentFileCount; ++i) {
        auto* a = new QAction(this);
        const int id = kFirstRecentFile + i;
        a->setStatusTip(QString::fromUtf8("打开此文档"));
        connect(a, &QAction::triggered, this, [this, id] { Dispatch(id); });
        m_actions[id] = a;
    }
    // Keys bound to numbers nothing handles: taken by the window, doing
    // nothing (text boxes still get their own copy and paste keys).
    for (const char* keys : InertAccelerators())
        for (const QKeySequence& seq : KeySequences(keys)) {
            new QShortcut(seq, window);
            m_accelerators << seq;
        }
    for (const CCommandInfo& info : CommandTable()) m_accelerators << KeySequences(info.keys);
}

// Compares against one-stroke sequences, modifiers included. The list holds the inert keys as well
// as the table's.
bool CCommandBinder::IsAccelerator(QKeyCombination key) const { return m_accelerators.contains(QKeySequence(key)); }

QAction* CCommandBinder::CreateAction(const CCommandInfo& info) {
    auto* a = new QAction(this);
    const QString menuText = info.menuText != nullptr ? QString::fromUtf8(info.menuText) : QString();
    const QString tip = QString::fromStdString(PromptToolTip(info));
    a->setText(!menuText.isEmpty() ? menuText : tip);
    // Without a prompt the tip comes from the menu text, less the key after the tab and the
    // mnemonic mark: "&Open\tCtrl+O" gives "Open".
    a->setToolTip(!tip.isEmpty() ? tip : menuText.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')));
    a->setStatusTip(QString::fromStdString(PromptStatusText(info)));
    a->setShortcuts(KeySequences(info.keys));
    a->setCheckable(info.checked != nullptr);
    const int id = info.id;
    // Captures the number, not the table entry; Dispatch looks the entry up again.
    connect(a, &QAction::triggered, this, [this, id] { Dispatch(id); });
    // Actions outside menus and toolbar (F2, the quick print) still take
    // their keys.
    m_window->addAction(a);
    return a;
}

// A handler given here for a number the table already handles is not reached, as Dispatch takes
// the table's first. Setting one again replaces the earlier one.
void CCommandBinder::SetShellHandler(int id, std::function<void()> handler, std::function<bool()> checked) {
    m_shellHandlers[id] = std::move(handler);
    if (checked) {
        m_shellChecks[id] = std::move(checked);
        // CreateAction makes an action checkable only for a rule in the table, so a shell rule has
        // to switch it on here.
        if (QAction* a = Action(id)) a->setCheckable(true);
    }
}

QAction* CCommandBinder::Action(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Tells whether Dispatch would find a handler; the enable rule is not consulted.
bool CCommandBinder::IsServed(int id) const {
    const CCommandInfo* info = FindCommand(id);
    return (info != nullptr && info->handler != nullptr) || m_shellHandlers.count(id) != 0;
}

void CCommandBinder::Dispatch(int id) {
    const CCommandInfo* info = FindCommand(id);
    if (info != nullptr && info->handler != nullptr) {
        // A command whose rule greys it is not run, also when its key is
        // pressed while the toolbar has not been refreshed yet.
        if (info->enabled != nullptr && !info->enabled(m_context)) return;
        info->handler(m_context);
    } else if (auto it = m_shellHandlers.find(id); it != m_shellHandlers.end()) {
        it->second();
    } else {
        return;
    }
    // Reached only after a handler has run: a greyed command or an unserved number returns earlier
    // and emits nothing.
    emit Dispatched(id);
}

void CCommandBinder::UpdateCommandUi() {
    for (const CCommandInfo& info : CommandTable()) {
        QAction* a = m_actions[info.id];
        const bool served = IsServed(info.id);
        // An unserved command is greyed whatever its rule says; a served one without a rule is
        // enabled.
        a->setEnabled(served && (info.enabled == nullptr || info.enabled(m_context)));
        const std::string text = DynamicMenuText(info.id, m_context);
        // The text is set only when it differs, which spares needless change signals to menus and
        // buttons.
        if (!text.empty() && a->text() != QString::fromStdString(text)) a->setText(QString::fromStdString(text));
        if (info.checked != nullptr) {
            // setChecked emits toggled, not triggered, so refreshing a mark does not run the
            // command. It also corrects the flip Qt makes itself when a checkable action is
            // clicked.
            a->setChecked(info.checked(m_context));
        } else if (auto it = m_shellChecks.find(info.id); it != m_shellChecks.end()) {
            a->setChecked(it->second());
        }
    }
    for (int i = 0; i < kRecentFileCount; ++i) Action(kFirstRecentFile + i)->setEnabled(IsServed(kFirstRecentFile + i));
}

// Recurses into popups, so menus nest to the depth of the table.
void CCommandBinder::FillMenu(QMenu* menu, const std::vector<CMenuEntry>& items) {
    for (const CMenuEntry& e : items) {
        switch (e.kind) {
        case CMenuEntry::Kind::Command: menu->addAction(Action(e.id)); break;
        case CMenuEntry::Kind::Separator: menu->addSeparator(); break;
        case CMenuEntry::Kind::Popup: {
            QMenu* sub = menu->addMenu(QString::fromUtf8(e.text));
            // Submenus refresh on their own opening too.
            connect(sub, &QMenu::aboutToShow, this, &CCommandBinder::UpdateCommandUi);
            FillMenu(sub, e.items);
            break;
        }
        case CMenuEntry::Kind::RecentFiles:
            m_recentMenu = menu;
            m_recentEmptyItem = menu->addAction(QString::fromUtf8(e.text));
            m_recentEmptyItem->setEnabled(false);
            for (int i = 0; i < kRecentFileCount; ++i) menu->addAction(Action(kFirstRecentFile + i));
            // Applies a list that was set before this menu existed; until now there was no
            // placeholder item to show or hide.
            SetRecentFiles(m_recentFiles);
            break;
        }
    }
}

void CCommandBinder::BuildMenuBar(QMenuBar* bar) {
    for (const CMenuEntry& popup : MenuBar()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(popup.text));
        connect(menu, &QMenu::aboutToShow, this, &CCommandBinder::UpdateCommandUi);
        FillMenu(menu, popup.items);
    }
}

void CCommandBinder::BuildToolbar(CTrueColorToolBar* toolbar) {
    for (int id : ToolbarLayout()) {
        if (id == 0)
            toolbar->addSeparator();
        else
            toolbar->AddButton(Action(id));
    }
}

// Names past kRecentFileCount are not shown, and unused slots are hidden. The placeholder is
// visible only while the list is empty.
void CCommandBinder::SetRecentFiles(const QStringList& files) {
    m_recentFiles = files;
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* a = Action(kFirstRecentFile + i);
        const bool used = i < files.size();
        a->setVisible(used);
        // The name is put in last, so a "%1" within it is not replaced. The first file reads "&1
        // name", with the digit as its mnemonic.
        if (used) a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]));
    }
    if (m_recentEmptyItem != nullptr) m_recentEmptyItem->setVisible(files.isEmpty());
}

}  // namespace orvex
