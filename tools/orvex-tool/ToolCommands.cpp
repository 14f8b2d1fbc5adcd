#include "ToolCommands.h"

#include <filesystem>
#include <memory>

#include "SampleData.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

// Texts are shown with Windows line ends inside the program; on a terminal
// they are printed with plain ones.
std::string PlainLines(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

// Opens one file through the Open command with the dialog answered by the
// path; true when its data were read without a message.
bool OpenOne(COrvexDoc& doc, CBatchUi& ui, const std::string& path) {
    const int messagesBefore = ui.MessageCount();
    ui.QueueOpenPaths({path});
    const int read = doc.OnFileOpen();
    return read == 1 && ui.MessageCount() == messagesBefore;
}

}  // namespace

int ToolInfo(const std::vector<std::string>& files, std::FILE* out, std::FILE* err) {
    int status = 0;
    for (const auto& path : files) {
        CBatchUi ui(err);
        auto doc = std::make_unique<COrvexDoc>(ui);
        if (!OpenOne(*doc, ui, path)) {
            std::fprintf(err, "orvex-tool: %s: not read\n", path.c_str());
            status = 1;
            continue;
        }
        doc->ShowDataSummary();
        std::fprintf(out, "== %s\n%s\n\n%s\n", path.c_str(), PlainLines(ui.FileInfo()).c_str(),
                     PlainLines(ui.DataSummary()).c_str());
    }
    return status;
}

int ToolConvert(const std::string& in, const std::string& outPath, std::FILE* err) {
    CBatchUi ui(err);
    auto doc = std::make_unique<COrvexDoc>(ui);
    if (!OpenOne(*doc, ui, in)) {
        std::fprintf(err, "orvex-tool: %s: not read\n", in.c_str());
        return 1;
    }
    // A name without extension gets the default one, as the save dialog
    // gives it.
    const std::string target = Extension(outPath).empty() ? outPath + ".orx" : outPath;
    const int messagesBefore = ui.MessageCount();
    ui.QueueSavePath(target);
    doc->OnFileSaveAs();
    if (ui.MessageCount() != messagesBefore) {
        std::fprintf(err, "orvex-tool: %s: not written\n", target.c_str());
        return 1;
    }
    return 0;
}

int ToolSamples(const std::string& dir, std::FILE* out, std::FILE* err) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(err, "orvex-tool: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    CBatchUi ui(err);
    const auto written = WriteSampleFiles(dir, ui);
    for (const auto& path : written) std::fprintf(out, "%s\n", path.c_str());
    return written.size() == 4 ? 0 : 1;
}

}  // namespace orvex
