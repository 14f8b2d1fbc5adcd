/*
 * Reads BIN and XSYG files whole into memory and turns their records into a listing or into curves
 * to fit. ListInstrumentRecords picks the lister by kind, while InstrumentCurves moves glow curves
 * into the caller's deque. Both treat a fault met in parsing as a partial result: what was read is
 * delivered and the call still reports failure. RecordSuffix splits FILE#N beforehand and gives
 * the number that InstrumentCurves takes as `only`.
 */
#include "ToolInstrumentFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "JsonNumber.h"
#include "formats/RisoeBin.h"
#include "formats/Xsyg.h"
#include "platform/Format.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

void ListBin(const CBinFile& file, bool json, nlohmann::json& listing, std::FILE* out) {
    if (!json) std::fprintf(out, "#  type  position  sample  dose  points  temperatures  heating rate\n");
    for (const CBinRecord& r : file.records) {
        bool gray = false;
        // BinDose sets gray along with the value: true means a dose in Gy, false an irradiation
        // time in seconds. The text unit and the JSON key both follow it, so a time is not shown
        // as a dose.
        const double dose = BinDose(r, gray);
        const std::string type = r.roi ? "ROI" : LightTypeName(r.lightType);
        if (!json) {
            std::fprintf(out, "%d  %s  %d  %s  %g %s  %zu  %g-%g C  %g K/s\n", r.number, type.c_str(), r.position,
                         r.sample.c_str(), dose, gray ? "Gy" : "s", r.counts.size(), static_cast<double>(r.low),
                         static_cast<double>(r.high), static_cast<double>(r.rate));
            continue;
        }
        nlohmann::json j = {{"record", r.number},
                            {"version", r.version},
                            {"type", type},
                            {"position", r.position},
                            {"run", r.run},
                            {"set", r.set},
                            {"sample", r.sample},
                            {"dataType", DataTypeName(r.dataType)},
                            {"points", r.counts.size()},
                            {"low", JsonNumber(r.low)},
                            {"high", JsonNumber(r.high)},
                            {"heatingRate", JsonNumber(r.rate)}};
        j[gray ? "doseGy" : "irradiationSeconds"] = JsonNumber(dose);
        listing["records"].push_back(j);
    }
}

// Builds the JSON entry and the text column side by side and uses one of them at the end. The
// cases are tried in order: a glow curve, a spectrum with rows, then a TL record that is neither,
// with its reason; a record of another type keeps "-".
void ListXsyg(const CInstrumentFile& file, bool json, nlohmann::json& listing, std::FILE* out) {
    if (!json) std::fprintf(out, "#  type  sequence  points  temperatures  heating rate\n");
    for (const CInstrumentRecord& r : file.records) {
        nlohmann::json j = {{"record", r.number}, {"type", r.type}, {"sequence", r.sequence}};
        std::string glow = "-";
        if (r.glow) {
            // The extremes are searched for, so no rising order of the points is assumed; the
            // dereference needs at least one point, which r.glow has to guarantee.
            const auto [lo, hi] = std::minmax_element(r.x.begin(), r.x.end());
            j["points"] = r.x.size();
            j["lowK"] = JsonNumber(*lo);
            j["highK"] = JsonNumber(*hi);
            j["heatingRate"] = JsonNumber(r.heatingRate);
            glow = Format("%zu  %g-%g K  %g K/s", r.x.size(), static_cast<double>(*lo), static_cast<double>(*hi),
                          r.heatingRate);
        } else if (r.spectrum && !r.temperatures.empty()) {
            const auto [lo, hi] = std::minmax_element(r.temperatures.begin(), r.temperatures.end());
            // The temperature limits are searched for, but the wavelength limits are the first and
            // last column as stored, so they can run downwards.
            j["spectrum"] = {{"rows", r.temperatures.size()},
                             {"columns", r.wavelengths.size()},
                             {"lowK", JsonNumber(*lo)},
                             {"highK", JsonNumber(*hi)},
                             {"wavelengthFrom", JsonNumber(r.wavelengths.front())},
                             {"wavelengthTo", JsonNumber(r.wavelengths.back())}};
            glow = Format("spectrum of %zu rows (%g-%g K) x %zu wavelengths (%g-%g)", r.temperatures.size(),
                          static_cast<double>(*lo), static_cast<double>(*hi), r.wavelengths.size(),
                          static_cast<double>(r.wavelengths.front()), static_cast<double>(r.wavelengths.back()));
        } else if (r.type == "TL") {
            j["error"] = r.error;
            glow = (r.spectrum ? "not a spectrum: " : "not a glow curve: ") + r.error;
        }
        if (json)
            listing["records"].push_back(j);
        else
            std::fprintf(out, "%d  %s  %d  %s\n", r.number, r.type.c_str(), r.sequence, glow.c_str());
    }
}

}  // namespace

int ListInstrumentRecords(const std::string& path, InstrumentKind kind, bool json, nlohmann::json& listing,
                          std::FILE* out, std::FILE* err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        std::fprintf(err, "orvex-tool: %s: cannot be read\n", path.c_str());
        return 1;
    }
    listing["file"] = path;
    listing["format"] = kind == InstrumentKind::Bin ? "BIN/BINX" : "XSYG";
    listing["records"] = nlohmann::json::array();
    if (!json) std::fprintf(out, "== %s\n", path.c_str());
    std::string fault;
    if (kind == InstrumentKind::Bin) {
        // The BIN listing shows fields that only a BIN record has.
        const CBinFile file = ReadBinFile(bytes.data(), bytes.size());
        ListBin(file, json, listing, out);
        fault = file.fault;
    } else {
        const CInstrumentFile file = ReadInstrumentFile(kind, bytes.data(), bytes.size());
        ListXsyg(file, json, listing, out);
        fault = file.fault;
    }
    if (fault.empty()) return 0;
    listing["error"] = fault;
    std::fprintf(err, "orvex-tool: %s: read only in part: %s\n", path.c_str(), fault.c_str());
    return 1;
}

// The whole name is tried first, so a file really called "run#2" is taken as itself with 0;
// otherwise "run.binx#3" gives "run.binx" and 3.
int RecordSuffix(const std::string& path, std::string& file) {
    int record = 0;
    file = path;
    if (!std::filesystem::exists(path)) SplitRecordName(path, file, record);
    return record;
}

bool InstrumentCurves(const std::string& path, InstrumentKind kind, int only, std::deque<CRecordCurve>& curves,
                      std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        error = path + ": cannot be read";
        return false;
    }
    CInstrumentFile file = ReadInstrumentFile(kind, bytes.data(), bytes.size());
    bool found = false;
    for (CInstrumentRecord& r : file.records) {
        if (only != 0 && r.number != only) continue;
        found = true;
        if (r.glow) {
            // The name is formed before the record is moved, as a braced list is evaluated left to
            // right. A deque keeps its elements in place through push_back, which ExpandFiles
            // relies on: its jobs hold pointers to them.
            curves.push_back({Format("%s#%d", path.c_str(), r.number), std::move(r)});
        } else if (only != 0 && r.type == "TL") {
            // Only a record asked for by number reports why it has no glow curve; when the whole
            // file is wanted, such records are passed over.
            error = Format("%s#%d: %s", path.c_str(), r.number, r.error.c_str());
        }
    }
    // A fault of the file replaces the message of a single record. The curves pushed above stay
    // with the caller although the result is false.
    if (!file.fault.empty()) error = path + (file.records.empty() ? ": " : ": read only in part: ") + file.fault;
    if (only != 0 && error.empty() && curves.empty())
        error = found ? Format("%s#%d is not a TL record", path.c_str(), only)
                      : Format("%s has no record %d", path.c_str(), only);
    return error.empty();
}

}  // namespace orvex
