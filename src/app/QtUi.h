// The core's Ui on Qt: message boxes with the program's caption, file
// dialogs, the form dialog, the colour chooser, the error sound, and the
// texts of the main window's panes and bars.
#pragma once

#include <QString>
#include <functional>

#include "ErrorSound.h"
#include "platform/Ui.h"

namespace orvex {

class CMainFrame;

class CQtUi : public Ui {
public:
    CQtUi() = default;
    void Attach(CMainFrame* frame) { m_frame = frame; }
    void SetRecentFileSink(std::function<void(const std::string&)> sink) { m_recentSink = std::move(sink); }

    MsgResult MessageBox(const std::string& text, MsgButtons buttons) override;
    std::vector<std::string> OpenFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> SaveFileDialog(const FileDialogOptions& options) override;
    bool RunDialog(DialogForm& form) override;
    std::optional<COLORREF> ChooseColour(COLORREF initial) override;
    void ErrorSound() override { m_sound.Play(); }
    void SetMessageLog(const std::string& text) override;
    void SetStatusLine(const std::string& text) override;
    void SetStatusBarText(const std::string& text) override;
    void SetDataSummary(const std::string& text) override;
    void SetFileInfo(const std::string& text) override;
    void SetTitle(const std::string& title) override;
    void RedrawAllViews() override;
    void AddToRecentFiles(const std::string& path) override;
    void ShowFileInfoPane(bool visible) override;
    void LayoutInfoPane() override;
    bool RunWithProgress(const std::string& text, const ProgressWork& work) override;

private:
    CMainFrame* m_frame = nullptr;
    CErrorSound m_sound;
    QString m_lastFolder;
    std::function<void(const std::string&)> m_recentSink;
};

// The window caption for a document title.
QString CaptionFor(const std::string& title);

}  // namespace orvex
