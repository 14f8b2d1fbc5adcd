// A Ui for work without a window (command-line tools): messages go to a
// stream, questions get fixed answers, dialogs take preset paths and never
// wait for a person.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "Ui.h"

namespace orvex {

class CBatchUi : public Ui {
public:
    explicit CBatchUi(std::FILE* messages = stderr) : m_messages(messages) {}

    // Answers queued for the next file dialogs, in order.
    void QueueOpenPaths(std::vector<std::string> paths) { m_openPaths.push_back(std::move(paths)); }
    void QueueSavePath(std::string path) { m_savePaths.push_back(std::move(path)); }
    // Yes/No questions are answered No, Yes/No/Cancel questions Cancel,
    // unless this is changed.
    void SetQuestionAnswer(MsgResult answer) { m_answer = answer; }

    int MessageCount() const { return m_messageCount; }
    const std::string& LastMessage() const { return m_lastMessage; }
    const std::string& FileInfo() const { return m_fileInfo; }
    const std::string& DataSummary() const { return m_summary; }
    const std::string& Title() const { return m_title; }

    MsgResult MessageBox(const std::string& text, MsgButtons buttons) override;
    std::vector<std::string> OpenFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> SaveFileDialog(const FileDialogOptions& options) override;
    bool RunDialog(DialogForm& form) override;
    std::optional<COLORREF> ChooseColour(COLORREF initial) override;
    void ErrorSound() override {}
    void SetMessageLog(const std::string&) override {}
    void SetStatusLine(const std::string&) override {}
    void SetStatusBarText(const std::string&) override {}
    void SetDataSummary(const std::string& text) override { m_summary = text; }
    void SetFileInfo(const std::string& text) override { m_fileInfo = text; }
    void SetTitle(const std::string& title) override { m_title = title; }
    void RedrawAllViews() override {}
    void AddToRecentFiles(const std::string&) override {}
    void ShowFileInfoPane(bool) override {}
    void LayoutInfoPane() override {}

private:
    std::FILE* m_messages;
    MsgResult m_answer = MsgResult::Cancel;
    std::deque<std::vector<std::string>> m_openPaths;
    std::deque<std::string> m_savePaths;
    int m_messageCount = 0;
    std::string m_lastMessage, m_fileInfo, m_summary, m_title;
};

}  // namespace orvex
