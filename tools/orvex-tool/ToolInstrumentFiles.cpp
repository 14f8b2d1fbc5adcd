#include "ToolInstrumentFiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/RisoeBin.h"
#include "formats/Xsyg.h"
#include "platform/Format.h"

namespace orvex {

namespace {

bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The dose in Gy where time and dose rate are both known (03/04: a time in
// Gy or rad), else the irradiation time in s; its unit in `unit`.
double Dose(const CBinRecord& r, std::string& unit) {
    static const double kSeconds[5] = {0, 0, 1, 60, 3600};
    unit = "Gy";
    if (r.irrUnit == 0) return r.irrTime;
    if (r.irrUnit == 1) return r.irrTime / 100.0;
    if (r.irrUnit >= 2 && r.irrUnit <= 4) {
        unit = "s";
        return r.irrTime * kSeconds[r.irrUnit];
    }
    if (r.irrTime > 0 && r.irrDoseRate > 0) return static_cast<double>(r.irrTime) * r.irrDoseRate;
    unit = "s";
    return r.irrTime;
}

nlohmann::json Number(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

}  // namespace

bool IsBinFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint8_t head[16] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return LooksLikeBin(head, static_cast<std::size_t>(in.gcount()));
}

int ListBinRecords(const std::string& path, bool json, nlohmann::json& listing, std::FILE* out, std::FILE* err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(path, bytes)) {
        std::fprintf(err, "orvex-tool: %s: cannot be read\n", path.c_str());
        return 1;
    }
    const CBinFile file = ReadBinFile(bytes.data(), bytes.size());
    listing["file"] = path;
    listing["format"] = "BIN/BINX";
    listing["records"] = nlohmann::json::array();
    if (!json)
        std::fprintf(out, "== %s\n#  type  position  sample  dose  points  temperatures  heating rate\n", path.c_str());
    for (const CBinRecord& r : file.records) {
        std::string unit;
        const double dose = Dose(r, unit);
        const std::string type = r.roi ? "ROI" : LightTypeName(r.lightType);
        if (json) {
            nlohmann::json j = {{"record", r.number},
                                {"version", r.version},
                                {"type", type},
                                {"position", r.position},
                                {"run", r.run},
                                {"set", r.set},
                                {"sample", r.sample},
                                {"dataType", DataTypeName(r.dataType)},
                                {"points", r.counts.size()},
                                {"low", Number(r.low)},
                                {"high", Number(r.high)},
                                {"heatingRate", Number(r.rate)}};
            j[unit == "Gy" ? "doseGy" : "irradiationSeconds"] = Number(dose);
            listing["records"].push_back(j);
        } else {
            std::fprintf(out, "%d  %s  %d  %s  %s  %zu  %s  %s\n", r.number, type.c_str(), r.position, r.sample.c_str(),
                         Format("%g %s", dose, unit.c_str()).c_str(), r.counts.size(),
                         Format("%g-%g C", static_cast<double>(r.low), static_cast<double>(r.high)).c_str(),
                         Format("%g K/s", static_cast<double>(r.rate)).c_str());
        }
    }
    if (file.fault.empty()) return 0;
    listing["error"] = file.fault;
    std::fprintf(err, "orvex-tool: %s: read only in part: %s\n", path.c_str(), file.fault.c_str());
    return 1;
}

int RecordSuffix(const std::string& path, std::string& file) {
    file = path;
    const std::size_t hash = path.rfind('#');
    if (hash == std::string::npos || hash + 1 == path.size() || std::filesystem::exists(path)) return 0;
    const std::string digits = path.substr(hash + 1);
    if (digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    file = path.substr(0, hash);
    return std::stoi(digits);
}

bool InstrumentCurves(const std::string& path, int only, std::vector<CRecordCurve>& curves, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(path, bytes)) {
        error = path + ": cannot be read";
        return false;
    }
    const auto wanted = [only](int number) { return only == 0 || only == number; };
    std::string fault;
    bool found = false;
    if (IsBinFile(path)) {
        const CBinFile file = ReadBinFile(bytes.data(), bytes.size());
        for (const CBinRecord& r : file.records) {
            if (!wanted(r.number)) continue;
            found = true;
            if (r.roi || r.lightType != 0) continue;
            const CGlowCurve g = TlGlowCurve(r);
            curves.push_back({Format("%s#%d", path.c_str(), r.number), g.x, g.y, r.rate, g.warning});
        }
        fault = file.fault;
    } else {
        const CXsygFile file = ReadXsyg(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        for (const CXsygRecord& r : file.records) {
            if (!wanted(r.number)) continue;
            found = true;
            if (r.recordType != "TL") continue;
            const CXsygGlowCurve g = XsygGlowCurve(r);
            if (!g.error.empty()) {
                if (only != 0) error = Format("%s#%d: %s", path.c_str(), r.number, g.error.c_str());
                continue;
            }
            std::string note;
            for (const std::string& n : g.notes) note += (note.empty() ? "" : "; ") + n;
            curves.push_back({Format("%s#%d", path.c_str(), r.number), g.x, g.y, g.heatingRate, note});
        }
        fault = file.fault;
    }
    if (!fault.empty()) error = path + ": read only in part: " + fault;
    if (only != 0 && error.empty() && curves.empty())
        error = found ? Format("%s#%d is not a TL record", path.c_str(), only)
                      : Format("%s has no record %d", path.c_str(), only);
    return error.empty();
}

bool IsXsygFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[1024] = {};
    in.read(head, sizeof head);
    return LooksLikeXsyg(head, static_cast<std::size_t>(in.gcount()));
}

int ListXsygRecords(const std::string& path, bool json, nlohmann::json& listing, std::FILE* out, std::FILE* err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(path, bytes)) {
        std::fprintf(err, "orvex-tool: %s: cannot be read\n", path.c_str());
        return 1;
    }
    const CXsygFile file = ReadXsyg(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    listing["file"] = path;
    listing["format"] = "XSYG";
    listing["records"] = nlohmann::json::array();
    if (!json) std::fprintf(out, "== %s\n#  type  sequence  points  temperatures  heating rate\n", path.c_str());
    for (const CXsygRecord& r : file.records) {
        nlohmann::json j = {{"record", r.number}, {"type", r.recordType}, {"sequence", r.sequence}};
        std::string glow = "-";
        if (r.recordType == "TL") {
            const CXsygGlowCurve g = XsygGlowCurve(r);
            if (g.error.empty()) {
                const auto [lo, hi] = std::minmax_element(g.x.begin(), g.x.end());
                j["points"] = g.x.size();
                j["lowK"] = Number(*lo);
                j["highK"] = Number(*hi);
                j["heatingRate"] = Number(g.heatingRate);
                glow = Format("%zu  %g-%g K  %g K/s", g.x.size(), static_cast<double>(*lo), static_cast<double>(*hi),
                              g.heatingRate);
            } else {
                j["error"] = g.error;
                glow = "not a glow curve: " + g.error;
            }
        }
        if (json)
            listing["records"].push_back(j);
        else
            std::fprintf(out, "%d  %s  %d  %s\n", r.number, r.recordType.c_str(), r.sequence, glow.c_str());
    }
    if (file.fault.empty()) return 0;
    listing["error"] = file.fault;
    std::fprintf(err, "orvex-tool: %s: read only in part: %s\n", path.c_str(), file.fault.c_str());
    return 1;
}

}  // namespace orvex
