/*
 * Answers requests for user input at once from state set beforehand. Messages are counted and
 * remembered, and printed if there is a stream. File dialogs take one queued answer per call and
 * report no choice when their queue is empty.
 */
#include "BatchUi.h"

namespace orvex {

MsgResult CBatchUi::MessageBox(const std::string& text, MsgButtons buttons) {
    ++m_messageCount;
    m_lastMessage = text;
    if (m_messages != nullptr) std::fprintf(m_messages, "%s\n", text.c_str());
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    // With only two buttons, the default answer Cancel comes back as No.
    case MsgButtons::YesNo: return m_answer == MsgResult::Yes ? MsgResult::Yes : MsgResult::No;
    case MsgButtons::YesNoCancel: return m_answer;
    }
    return MsgResult::Cancel;
}

std::vector<std::string> CBatchUi::OpenFileDialog(const FileDialogOptions&) {
    if (m_openPaths.empty()) return {};
    auto paths = std::move(m_openPaths.front());
    m_openPaths.pop_front();
    return paths;
}

std::optional<std::string> CBatchUi::SaveFileDialog(const FileDialogOptions&) {
    if (m_savePaths.empty()) return std::nullopt;
    auto path = std::move(m_savePaths.front());
    m_savePaths.pop_front();
    return path;
}

bool CBatchUi::RunDialog(DialogForm&) { return false; }

std::optional<COLORREF> CBatchUi::ChooseColour(COLORREF) { return std::nullopt; }

}  // namespace orvex
