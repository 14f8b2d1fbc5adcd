/*
 * Logs a modal request in calls before looking for its answer at the front of the matching queue,
 * so an unscripted request is on record too. ADD_FAILURE does not stop the test, so that request
 * gets a cancelling answer and the caller runs on.
 */
#include "FakeUi.h"

#include <gtest/gtest.h>

namespace orvex::test {

// Questions are listed along with plain Ok boxes, in call order.
std::vector<std::string> CFakeUi::Messages() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.kind == "message") out.push_back(c.text);
    return out;
}

// Queued answers stay, as do the last texts, recentFiles and progressTexts.
void CFakeUi::ClearRecords() {
    calls.clear();
    redraws = errorSounds = 0;
}

MsgResult CFakeUi::MessageBox(const std::string& text, MsgButtons buttons) {
    calls.push_back({"message", text, buttons, {}});
    // An Ok box uses up no answer: with one Yes queued, an Ok message and then a question still
    // gives the question Yes.
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    if (questionAnswers.empty()) {
        ADD_FAILURE() << "unscripted question: " << text;
        return MsgResult::Cancel;
    }
    MsgResult r = questionAnswers.front();
    questionAnswers.pop_front();
    return r;
}

std::vector<std::string> CFakeUi::OpenFileDialog(const FileDialogOptions& options) {
    calls.push_back({"open", options.initialName, MsgButtons::Ok, options});
    if (openAnswers.empty()) {
        ADD_FAILURE() << "unscripted open-file dialog";
        return {};
    }
    auto r = openAnswers.front();
    openAnswers.pop_front();
    return r;
}

std::optional<std::string> CFakeUi::SaveFileDialog(const FileDialogOptions& options) {
    calls.push_back({"save", options.initialName, MsgButtons::Ok, options});
    if (saveAnswers.empty()) {
        ADD_FAILURE() << "unscripted save-file dialog";
        return std::nullopt;
    }
    auto r = saveAnswers.front();
    saveAnswers.pop_front();
    return r;
}

bool CFakeUi::RunDialog(DialogForm& form) {
    calls.push_back({"dialog", form.caption, MsgButtons::Ok, {}});
    if (dialogAnswers.empty()) {
        ADD_FAILURE() << "unscripted dialog: " << form.caption;
        return false;
    }
    auto answer = dialogAnswers.front();
    // Popped before it runs, so a dialog opened from within the answer takes the next entry.
    dialogAnswers.pop_front();
    return answer(form);
}

std::optional<COLORREF> CFakeUi::ChooseColour(COLORREF) {
    calls.push_back({"colour", "", MsgButtons::Ok, {}});
    if (colourAnswers.empty()) {
        ADD_FAILURE() << "unscripted colour chooser";
        return std::nullopt;
    }
    auto r = colourAnswers.front();
    colourAnswers.pop_front();
    return r;
}

}  // namespace orvex::test
