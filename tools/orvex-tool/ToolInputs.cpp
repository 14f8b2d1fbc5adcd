#include "ToolInputs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/Format.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

bool IsRecordOrPrn(const std::string& path) {
    std::string ext = Extension(path);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "orx" || ext == "prn";
}

// A text curve file's curves (or curve `only`): one curve is named by the
// file, several each "FILE#N"; a file refused as a whole is one fit that
// fails with the reason.  False when the file was read only in part.
bool TextCurves(const std::string& path, const std::string& file, int only, std::deque<CRecordCurve>& curves,
                std::string& error) {
    std::vector<std::uint8_t> bytes;
    CInstrumentFile text;
    if (ReadFileBytes(file, bytes))
        text = ReadInstrumentFile(InstrumentKind::Text, bytes.data(), bytes.size());
    else
        text.fault = "cannot be read";
    const std::size_t before = curves.size();
    for (CInstrumentRecord& r : text.records)
        if (only == 0 || r.number == only)
            curves.push_back(
                {text.records.size() == 1 && only == 0 ? file : Format("%s#%d", file.c_str(), r.number), std::move(r)});
    if (curves.size() > before) {
        if (!text.fault.empty()) error = file + ": read only in part: " + text.fault;
        return text.fault.empty();
    }
    CRecordCurve refused{path, {}};
    refused.record.error = !text.fault.empty() ? text.fault : Format("no curve %d in the file", only);
    curves.push_back(std::move(refused));
    return true;
}

}  // namespace

bool ExpandFiles(const char* command, const std::vector<std::string>& files, std::deque<CRecordCurve>& curves,
                 std::vector<CFitJob>& jobs, std::FILE* err) {
    bool whole = true;
    for (const std::string& path : files) {
        std::string file;
        const int only = RecordSuffix(path, file);
        const InstrumentKind kind = std::filesystem::exists(file) ? InstrumentFileKind(file) : InstrumentKind::None;
        if (kind == InstrumentKind::None && IsRecordOrPrn(file)) {
            jobs.push_back({path, nullptr});
            continue;
        }
        const std::size_t before = curves.size();
        std::string error;
        // Files of no kind known are read as text, for the line that is not.
        const bool read = kind == InstrumentKind::None || kind == InstrumentKind::Text
                              ? TextCurves(path, file, only, curves, error)
                              : InstrumentCurves(file, kind, only, curves, error);
        if (!read) {
            std::fprintf(err, "orvex-tool %s: %s\n", command, error.c_str());
            whole = false;
        }
        for (std::size_t i = before; i < curves.size(); ++i) jobs.push_back({curves[i].name, &curves[i]});
    }
    return whole;
}

}  // namespace orvex
