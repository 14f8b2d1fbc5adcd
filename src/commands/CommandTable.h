// Every command of the program as data: number, menu text, prompt, key,
// handler and the enable and check rules; the menu tree, the toolbar
// layout and the keys that do nothing.  The shell builds its menus, toolbar
// and shortcuts from these tables and evaluates the rules; a number no
// handler serves is greyed.
#pragma once

#include <string>
#include <vector>

#include "analysis/AnalysisCommands.h"
#include "processing3d/Dialogs3D.h"

namespace orvex {

class COrvexDoc;
class COrvexView;

// What a command's handler and rules may reach.
struct CCommandContext {
    COrvexDoc& doc;
    COrvexView* view = nullptr;    // set once the view exists
    C3Ddefault pipeline{};         // "数据处理"'s settings, kept for the run of the program
    CAnalysisSettings analysis{};  // the analyses' settings, likewise
};

using CommandHandler = void (*)(CCommandContext&);
using CommandRule = bool (*)(const CCommandContext&);

struct CCommandInfo {
    int id;
    const char* menuText;    // exactly as the menu shows it ("\t" before the key); nullptr: no menu item
    const char* prompt;      // status-bar prompt "\n" tool tip; nullptr: none
    const char* keys;        // accelerators, comma-separated ("Ctrl+N", "Alt+PgUp", ">"); "" none
    CommandHandler handler;  // the core's handler; nullptr for the shell's own commands and
                             // for commands not served yet
    CommandRule enabled;     // nullptr: always enabled while served
    CommandRule checked;     // nullptr: never checked
};

const std::vector<CCommandInfo>& CommandTable();
const CCommandInfo* FindCommand(int id);

// The name of a command (or of one of the view's actions without a command
// of its own) as the undo history's menu items show it: its menu text
// without key, "&" and "...", else its tool tip.
std::string CommandName(int id);
// Menu texts that follow the document: Undo and Redo name the command they
// would act on ("撤消 数据平滑\tCtrl+Z").  Empty for every other command.
std::string DynamicMenuText(int id, const CCommandContext& c);

// Status-bar part and tool-tip part of a prompt.
std::string PromptStatusText(const CCommandInfo& c);
std::string PromptToolTip(const CCommandInfo& c);

// The menu tree of the menu bar.
struct CMenuEntry {
    enum class Kind { Command, Separator, Popup, RecentFiles };
    Kind kind;
    int id;                         // Command: its number; RecentFiles: the first number
    const char* text;               // Popup: its title
    std::vector<CMenuEntry> items;  // Popup: its entries
};
const std::vector<CMenuEntry>& MenuBar();

// The toolbar's entries from left to right; 0 stands for a separator.
const std::vector<int>& ToolbarLayout();

// Keys bound to numbers that nothing handles: they do nothing.
const std::vector<const char*>& InertAccelerators();

// Numbers of the recent-file entries (four).
inline constexpr int kFirstRecentFile = 57616;
inline constexpr int kRecentFileCount = 4;

}  // namespace orvex
