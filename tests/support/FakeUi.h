// The scripted Ui of the test suite: answers come from queues filled by the
// test, every call is recorded.  A question nobody scripted fails the test.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Ui.h"

namespace orvex::test {

class CFakeUi : public Ui {
public:
    struct Call {
        std::string kind;  // "message", "open", "save", "dialog", "colour"
        std::string text;  // message text, dialog caption, initial name
        MsgButtons buttons = MsgButtons::Ok;
        FileDialogOptions options;
    };

    // Scripted answers, used in order.
    std::deque<MsgResult> questionAnswers;  // Yes/No and Yes/No/Cancel boxes
    std::deque<std::vector<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<std::function<bool(DialogForm&)>> dialogAnswers;
    std::deque<std::optional<COLORREF>> colourAnswers;

    // What the core asked for.
    std::vector<Call> calls;
    std::string messageLog, statusLine, statusBar, summary, fileInfo, title;
    std::vector<std::string> recentFiles;
    bool fileInfoPaneVisible = true;
    int infoPaneLayouts = 0;
    int redraws = 0;
    int errorSounds = 0;
    // Long computations: their texts; cancelProgress answers with Cancel
    // (the work still runs, seeing cancel set).
    std::vector<std::string> progressTexts;
    std::vector<std::string> progressNotes;  // what the work said while it ran
    bool cancelProgress = false;

    std::vector<std::string> Messages() const;
    void ClearRecords();

    MsgResult MessageBox(const std::string& text, MsgButtons buttons) override;
    std::vector<std::string> OpenFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> SaveFileDialog(const FileDialogOptions& options) override;
    bool RunDialog(DialogForm& form) override;
    std::optional<COLORREF> ChooseColour(COLORREF initial) override;
    void ErrorSound() override { ++errorSounds; }
    void SetMessageLog(const std::string& text) override { messageLog = text; }
    void SetStatusLine(const std::string& text) override { statusLine = text; }
    void SetStatusBarText(const std::string& text) override { statusBar = text; }
    void SetDataSummary(const std::string& text) override { summary = text; }
    void SetFileInfo(const std::string& text) override { fileInfo = text; }
    void SetTitle(const std::string& text) override { title = text; }
    void RedrawAllViews() override { ++redraws; }
    void AddToRecentFiles(const std::string& path) override { recentFiles.push_back(path); }
    void ShowFileInfoPane(bool visible) override { fileInfoPaneVisible = visible; }
    void LayoutInfoPane() override { ++infoPaneLayouts; }
    bool RunWithProgress(const std::string& text, const ProgressWork& work) override {
        progressTexts.push_back(text);
        const std::atomic<bool> cancel{cancelProgress};
        ProgressLink link = ProgressLink::Direct();
        link.say = [this](const std::string& note) { progressNotes.push_back(note); };
        work(cancel, link);
        return !cancelProgress;
    }
};

}  // namespace orvex::test
