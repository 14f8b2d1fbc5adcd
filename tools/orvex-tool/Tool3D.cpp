/*
 * Runs the 3D pipeline, or the summing of a column region into a glow curve, on one spectrum file
 * and saves the result to another. For the pipeline, option values are put as text into the
 * entries of the dialog's form and validated there, so the command line obeys the dialog's rules.
 * Both commands end with status 2 for bad arguments and 1 when a file is not read or not saved.
 */
#include "Tool3D.h"

#include <memory>

#include "ToolFiles.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"
#include "platform/Format.h"
#include "processing3d/Commands3D.h"

namespace orvex {

namespace {

struct COption {
    const char* name;
    int ids[2];  // the dialog fields it fills; a second 0: one value
};
// --correct is the one switch: the check box pipelinefield::kCorrect.
using namespace pipelinefield;
// Adding an option takes a row here and a field of the form with that id. The loop in
// ToolProcess3D stops at a second id of 0, and OptionOf uses the same rows to turn a field back
// into its option.
constexpr COption kOptions[] = {
    {"--compress-x", {kCompressX, 0}},  {"--compress-y", {kCompressY, 0}},   {"--smooth-x", {kSmoothX, 0}},
    {"--smooth-y", {kSmoothY, 0}},      {"--window-x", {kFromX, kToX}},      {"--window-y", {kFromY, kToY}},
    {"--background", {kBackground, 0}}, {"--spike-ratio", {kSpikeRatio, 0}}, {"--factor", {kZFactor, 0}},
};

int BadArguments(std::FILE* err, const std::string& problem) {
    std::fprintf(err, "orvex-tool: %s\n", problem.c_str());
    return 2;
}

// The pipeline dialog's entries as it opens with the initial settings.
std::vector<FieldEntry> InitialEntries(const DialogForm& form) {
    // Numbers travel as text, a check box as its choice. %g keeps six significant digits, so a
    // float 0.1 becomes "0.1" and not 0.10000000149. Fields of other kinds get no entry.
    std::vector<FieldEntry> entries;
    for (const DialogField& f : form.fields) {
        if (f.kind == FieldKind::Int) entries.push_back({f.id, std::to_string(*f.intValue), 0});
        if (f.kind == FieldKind::Float) entries.push_back({f.id, Format("%g", static_cast<double>(*f.floatValue)), 0});
        if (f.kind == FieldKind::Check) entries.push_back({f.id, std::string(), *f.intValue});
    }
    return entries;
}

// ToolProcess3D uses the result without a test for null, so kCorrect and every id in kOptions must
// belong to an Int, Float or Check field of the form. The pointer holds only while the vector is
// not resized.
FieldEntry* EntryOf(std::vector<FieldEntry>& entries, int id) {
    for (auto& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

// Either id of a window option leads to the same name: an error in kToX is reported under
// --window-x. A field without a row, such as kCorrect, gives an empty string.
const char* OptionOf(int id) {
    for (const auto& o : kOptions)
        if (o.ids[0] == id || o.ids[1] == id) return o.name;
    return "";
}

// Reads a spectrum for the tool; false, said on err, when it is not one.
bool OpenSpectrum(COrvexDoc& doc, CBatchUi& ui, const std::string& path, std::FILE* err) {
    if (!OpenWithCommand(doc, ui, path)) {
        std::fprintf(err, "orvex-tool: %s: not read\n", path.c_str());
        return false;
    }
    if (doc.m_b3D == 0) {
        std::fprintf(err, "orvex-tool: %s: a glow curve, not a spectrum\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int ToolProcess3D(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    C3Ddefault settings;
    const DialogForm form = Default3DForm(settings);
    std::vector<FieldEntry> entries = InitialEntries(form);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--correct") {
            EntryOf(entries, kCorrect)->choice = 1;
            continue;
        }
        const COption* option = nullptr;
        for (const auto& o : kOptions)
            if (a == o.name) option = &o;
        if (option == nullptr) {
            // A lone "-" passes as a file name because of the size test.
            if (a.size() > 1 && a[0] == '-') return BadArguments(err, "process3d: unknown option " + a);
            files.push_back(a);
            continue;
        }
        for (int id : option->ids) {
            if (id == 0) break;
            // Takes the next argument whatever it looks like, so a negative number is not mistaken
            // for an option. For --window-x 10 200, 10 goes to kFromX and 200 to kToX. An option
            // given twice keeps its last value.
            if (++i >= args.size()) return BadArguments(err, std::string(option->name) + " needs a value");
            EntryOf(entries, id)->text = args[i];
        }
    }
    if (files.size() != 2) return BadArguments(err, "process3d needs IN and OUT");
    if (const auto error = ValidateForm(form, entries))
        return BadArguments(err, std::string(OptionOf(error->id)) + ": " + error->message);
    if (const std::string refusal = PipelineRefusal(settings); !refusal.empty()) return BadArguments(err, refusal);

    CBatchUi ui(err);
    auto doc = std::make_unique<COrvexDoc>(ui);
    if (!OpenSpectrum(*doc, ui, files[0], err)) return 1;
    RunPipeline3D(*doc, settings);
    std::fprintf(out, "%s\n", PlainLines(doc->m_strInfo).c_str());
    return SaveWithCommand(*doc, ui, files[1], err) ? 0 : 1;
}

int ToolTo2D(const std::vector<std::string>& args, std::FILE* err) {
    std::vector<std::string> files;
    int first = 0, last = 0;
    bool region = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--region") {
            if (args[i].size() > 1 && args[i][0] == '-') return BadArguments(err, "to2d: unknown option " + args[i]);
            files.push_back(args[i]);
            continue;
        }
        // Both numbers must follow the option: with --region at index 2, at least five arguments
        // are needed. Skipping them afterwards keeps them from being counted as files.
        if (i + 2 >= args.size() || !ScanInt(args[i + 1], first) || !ScanInt(args[i + 2], last))
            return BadArguments(err, "--region needs two column numbers");
        region = true;
        i += 2;
    }
    if (files.size() != 2 || !region) return BadArguments(err, "to2d needs IN, OUT and --region A B");

    CBatchUi ui(err);
    auto doc = std::make_unique<COrvexDoc>(ui);
    if (!OpenSpectrum(*doc, ui, files[0], err)) return 1;
    const int cols = doc->m_3DCols;
    // This check has to wait for the spectrum, since the column count comes from it. With 1024
    // columns, 0 1023 is accepted, while 5 5 and 0 1024 are refused.
    if (first < 0 || first >= last || last >= cols)
        return BadArguments(err, Format("--region %d %d: the spectrum has columns 0 to %d; the region needs A < B",
                                        first, last, cols - 1));
    // The conversion takes only the document, so the region must be stored in it before the call.
    doc->m_3DRegionStart = first;
    doc->m_3DRegionEnd = last;
    OnRegionTo2D(*doc);
    return SaveWithCommand(*doc, ui, files[1], err) ? 0 : 1;
}

}  // namespace orvex
