// Everything the core asks of the user interface.  The desktop shell
// implements it with Qt, the command-line tool answers from its arguments,
// and tests use a scripted fake.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Colour.h"
#include "DialogForm.h"

namespace orvex {

// The program's one name: the caption of every message box, the About box
// and the file filters.
inline constexpr const char* kAppName = "Orvex";
// The settings file's name, kept from the earlier versions so that users
// keep their settings.
inline constexpr const char* kSettingsName = "Zelbrin_Welcome you!";

enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

// Filters use the framework's notation "Text(*.ext)|*.ext|...||".
struct FileDialogOptions {
    std::string filter;
    std::string defaultExt;  // without the dot; empty for none
    std::string initialName;
    bool multiSelect = false;      // open dialogs
    bool overwritePrompt = false;  // save dialogs
};

// What a long computation may ask of the thread that waits for it: a new
// text for the progress box, and a short piece of work on the document run
// there (the worker waits for it), so that the worker never touches the
// document itself.
struct ProgressLink {
    std::function<void(const std::string& text)> say;
    std::function<void(const std::function<void()>& piece)> onMain;

    // Both run at once on the caller's thread (no window, or tests).
    static ProgressLink Direct() {
        return {[](const std::string&) {}, [](const std::function<void()>& piece) { piece(); }};
    }
};
using ProgressWork = std::function<void(const std::atomic<bool>& cancel, const ProgressLink& link)>;

class Ui {
public:
    virtual ~Ui() = default;

    // Modal message box with the caption kAppName.
    virtual MsgResult MessageBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok) = 0;
    // Selected full paths in dialog order; empty when cancelled.
    virtual std::vector<std::string> OpenFileDialog(const FileDialogOptions& options) = 0;
    // Chosen full path; nothing when cancelled.
    virtual std::optional<std::string> SaveFileDialog(const FileDialogOptions& options) = 0;
    // Shows a form dialog; true when closed with OK (values written back).
    virtual bool RunDialog(DialogForm& form) = 0;
    // Colour chooser; nothing when cancelled.
    virtual std::optional<COLORREF> ChooseColour(COLORREF initial) = 0;
    // The error sound of a refused command; never blocks.
    virtual void ErrorSound() = 0;

    // Texts of the panes and bars.
    virtual void SetMessageLog(const std::string& text) = 0;  // shown scrolled to its end
    virtual void SetStatusLine(const std::string& text) = 0;
    virtual void SetStatusBarText(const std::string& text) = 0;
    virtual void SetDataSummary(const std::string& text) = 0;
    virtual void SetFileInfo(const std::string& text) = 0;
    virtual void SetTitle(const std::string& title) = 0;

    // Asks every view to redraw from the document.
    virtual void RedrawAllViews() = 0;
    // Shows or hides the file-information pane; the view takes or gives
    // back its room.
    virtual void ShowFileInfoPane(bool visible) = 0;
    // Fits the information pane's three boxes to the pane's present size.
    virtual void LayoutInfoPane() = 0;
    // A file opened or saved under its name joins the recent-file list.
    virtual void AddToRecentFiles(const std::string& path) = 0;

    // Runs a long computation while the user waits, with text and a cancel
    // button, the window still drawing.  The desktop runs work on a worker
    // thread, so work must touch only data nothing else uses meanwhile; it
    // reads cancel between its steps, and may reach the waiting thread
    // through the link.  False when the user cancelled.  Without a window,
    // work simply runs.
    virtual bool RunWithProgress(const std::string& text, const ProgressWork& work) {
        (void)text;
        const std::atomic<bool> never{false};
        work(never, ProgressLink::Direct());
        return true;
    }
};

}  // namespace orvex
