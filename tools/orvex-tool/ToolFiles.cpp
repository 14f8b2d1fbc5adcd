/*
 * Runs the document's own Open and Save as commands by queueing the path that their dialog will
 * ask for, then takes any new message in the ui as failure.
 */
#include "ToolFiles.h"

#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"
#include "platform/PathNames.h"

namespace orvex {

bool OpenWithCommand(COrvexDoc& doc, CBatchUi& ui, const std::string& path) {
    const int messagesBefore = ui.MessageCount();
    ui.QueueOpenPaths({path});
    const int read = doc.OnFileOpen();
    return read == 1 && ui.MessageCount() == messagesBefore;
}

bool SaveWithCommand(COrvexDoc& doc, CBatchUi& ui, const std::string& path, std::FILE* err) {
    const std::string target = Extension(path).empty() ? path + ".orx" : path;
    // Counted before the command, since the ui may already hold messages from opening the input.
    const int messagesBefore = ui.MessageCount();
    ui.QueueSavePath(target);
    doc.OnFileSaveAs();
    if (ui.MessageCount() == messagesBefore) return true;
    std::fprintf(err, "orvex-tool: %s: not written\n", target.c_str());
    return false;
}

std::string PlainLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace orvex
