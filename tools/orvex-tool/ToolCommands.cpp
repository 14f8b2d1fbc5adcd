#include "ToolCommands.h"

#include <filesystem>
#include <memory>

#include "SampleData.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"
#include "ToolFiles.h"

namespace orvex {

int ToolInfo(const std::vector<std::string>& files, std::FILE* out, std::FILE* err) {
    int status = 0;
    for (const auto& path : files) {
        CBatchUi ui(err);
        auto doc = std::make_unique<COrvexDoc>(ui);
        if (!OpenWithCommand(*doc, ui, path)) {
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
    if (!OpenWithCommand(*doc, ui, in)) {
        std::fprintf(err, "orvex-tool: %s: not read\n", in.c_str());
        return 1;
    }
    return SaveWithCommand(*doc, ui, outPath, err) ? 0 : 1;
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
