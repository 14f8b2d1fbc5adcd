/*
 * Carries out the info, convert and samples commands without a window, the file dialogs being
 * answered in advance through a CBatchUi. Input to convert goes first to OpenInstrumentRecord,
 * which makes one record current, and falls back to the ordinary Open command when that returns
 * -1. ToolInfo instead asks for the kind of each file and lists BIN and XSYG records without
 * opening a document. Reasons for failure go to err and the status becomes 1.
 */
#include "ToolCommands.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "SampleData.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"
#include "ToolInstrumentFiles.h"
#include "ToolFiles.h"

namespace orvex {

// A file that fails sets the status to 1 and the loop goes on, so the remaining files are still
// shown. The option is looked for before the loop, so it counts wherever it stands among the
// arguments.
int ToolInfo(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    int status = 0;
    const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
    nlohmann::json all;
    all["files"] = nlohmann::json::array();
    for (const auto& path : args) {
        if (path == "--json") continue;
        // A BIN/BINX or XSYG file: its list of records; a text curve file
        // is opened as the window opens it.
        const InstrumentKind kind = InstrumentFileKind(path);
        if (kind == InstrumentKind::Bin || kind == InstrumentKind::Xsyg) {
            nlohmann::json listing;
            if (ListInstrumentRecords(path, kind, json, listing, out, err) != 0) status = 1;
            all["files"].push_back(listing);
            continue;
        }
        // A fresh ui and document for each file, so that no curve, message or summary of the file
        // before shows up under this one.
        CBatchUi ui(err);
        auto doc = std::make_unique<COrvexDoc>(ui);
        if (!OpenWithCommand(*doc, ui, path)) {
            std::fprintf(err, "orvex-tool: %s: not read\n", path.c_str());
            status = 1;
            continue;
        }
        doc->ShowDataSummary();
        if (json)
            all["files"].push_back({{"file", path},
                                    {"fileInformation", PlainLines(ui.FileInfo())},
                                    {"dataSummary", PlainLines(ui.DataSummary())}});
        else
            std::fprintf(out, "== %s\n%s\n\n%s\n", path.c_str(), PlainLines(ui.FileInfo()).c_str(),
                         PlainLines(ui.DataSummary()).c_str());
    }
    // The replace handler turns bytes that are not valid UTF-8, as a path can hold, into U+FFFD;
    // the default handler would throw.
    if (json) std::fprintf(out, "%s\n", all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return status;
}

// FILE#N of a BIN/BINX, XSYG or text curve file (or the file of one TL
// record): that record's curve, or its spectrum, made current.  0 done, 1 refused (said on err), -1 not
// such a file.
int OpenInstrumentRecord(COrvexDoc& doc, CBatchUi& ui, const std::string& in, std::FILE* err) {
    std::string file;
    int record = RecordSuffix(in, file);
    if (!std::filesystem::exists(file) || InstrumentFileKind(file) == InstrumentKind::None) return -1;
    ui.QueueOpenPaths({file});
    doc.OnFileOpen();
    // A file of one glow curve, or of one spectrum only, needs no N.
    if (record == 0 && (doc.m_2DFiles == 1 || (doc.m_2DFiles == 0 && doc.m_b3D != 0))) return 0;
    if (record == 0) {
        std::fprintf(err, "orvex-tool: %s holds %d TL records: name one as %s#N\n", file.c_str(), doc.m_2DFiles,
                     file.c_str());
        return 1;
    }
    const std::string name = file + "#" + std::to_string(record);
    if (doc.m_strTitle3D == name) {  // the TL spectrum record
        doc.StoreCurve();
        doc.m_b3D = 1;
        return 0;
    }
    // Looked up by name and not by index, since N counts the records of the file and s the curves
    // the document holds: record 5 may be curve 0.
    for (int s = 0; s < doc.m_2DFiles; ++s)
        if (doc.m_2DFileName[s] == name) {
            doc.StoreCurve();
            doc.m_2DPrevCurve = s;
            doc.LoadCurve(s);
            return 0;
        }
    std::fprintf(err, "orvex-tool: %s: not a TL record read from the file\n", name.c_str());
    return 1;
}

bool OpenInput(COrvexDoc& doc, CBatchUi& ui, const std::string& in, std::FILE* err) {
    const int record = OpenInstrumentRecord(doc, ui, in, err);
    // Only -1 leads on to the ordinary Open; 1 means that a record was refused and the reason
    // already printed, so nothing else is tried.
    if (record != -1) return record == 0;
    if (!OpenWithCommand(doc, ui, in)) {
        std::fprintf(err, "orvex-tool: %s: not read\n", in.c_str());
        return false;
    }
    return true;
}

int ToolConvert(const std::string& in, const std::string& outPath, std::FILE* err) {
    CBatchUi ui(err);
    auto doc = std::make_unique<COrvexDoc>(ui);
    if (!OpenInput(*doc, ui, in, err)) return 1;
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
    // Four files are the complete set; with fewer, the paths written are still printed but the
    // status is 1.
    return written.size() == 4 ? 0 : 1;
}

}  // namespace orvex
