#include "formats/InstrumentFile.h"

#include <strings.h>

#include <fstream>

#include "formats/Xsyg.h"
#include "platform/Format.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

void FromBin(const CBinFile& file, CInstrumentFile& out) {
    for (const CBinRecord& r : file.records) {
        CInstrumentRecord rec;
        rec.number = r.number;
        rec.type = r.roi ? "ROI" : LightTypeName(r.lightType);
        if (!r.roi && r.lightType == 0) {
            const CGlowCurve g = TlGlowCurve(r);
            rec.glow = true;
            rec.x = g.x;
            rec.y = g.y;
            rec.heatingRate = r.rate;
            if (!g.warning.empty()) rec.notes.push_back(g.warning);
        }
        bool gray = false;
        const double dose = BinDose(r, gray);
        const std::string irradiation =
            r.irrTime > 0 ? Format(gray ? "dose %g Gy" : "irradiation %g s", dose) : std::string();
        rec.user = r.user;
        rec.sample = r.sample;
        rec.description = r.comment;
        rec.supplement =
            Format("BIN v%02d #%d pos %d run %d set %d %s %s %s %s", r.version, r.number, r.position, r.run, r.set,
                   DataTypeName(r.dataType).c_str(), irradiation.c_str(), r.date.c_str(), r.time.c_str());
        out.records.push_back(std::move(rec));
    }
    out.fault = file.fault;
}

void FromXsyg(const CXsygFile& file, CInstrumentFile& out) {
    for (const CXsygRecord& r : file.records) {
        CInstrumentRecord rec;
        rec.number = r.number;
        rec.sequence = r.sequence;
        rec.type = r.recordType;
        if (r.recordType == "TL") {
            CXsygGlowCurve g = XsygGlowCurve(r);
            rec.glow = g.error.empty();
            rec.error = g.error;
            rec.x = std::move(g.x);
            rec.y = std::move(g.y);
            rec.heatingRate = g.heatingRate;
            rec.notes = std::move(g.notes);
        }
        rec.sample = r.sampleName;
        rec.description = r.sequenceName;
        rec.supplement = Format("XSYG #%d sequence %d position %s %s", r.number, r.sequence, r.position.c_str(),
                                r.startDate.c_str());
        out.records.push_back(std::move(rec));
    }
    out.fault = file.fault;
}

}  // namespace

InstrumentKind InstrumentKindOf(const std::string& name, const std::uint8_t* head, std::size_t size) {
    const std::size_t dot = ExtensionDot(name);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (strcasecmp(ext.c_str(), "bin") == 0 || strcasecmp(ext.c_str(), "binx") == 0) return InstrumentKind::Bin;
    if (strcasecmp(ext.c_str(), "xsyg") == 0) return InstrumentKind::Xsyg;
    if (LooksLikeBin(head, size)) return InstrumentKind::Bin;
    if (LooksLikeXsyg(reinterpret_cast<const char*>(head), size)) return InstrumentKind::Xsyg;
    return InstrumentKind::None;
}

InstrumentKind InstrumentFileKind(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[1024] = {};
    in.read(head, sizeof head);
    return InstrumentKindOf(path, reinterpret_cast<const std::uint8_t*>(head), static_cast<std::size_t>(in.gcount()));
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    bytes.assign(static_cast<std::size_t>(size > 0 ? size : 0), 0);
    in.seekg(0);
    return bytes.empty() || static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

CInstrumentFile ReadInstrumentFile(InstrumentKind kind, const std::uint8_t* data, std::size_t size) {
    CInstrumentFile out;
    if (kind == InstrumentKind::Bin) FromBin(ReadBinFile(data, size), out);
    if (kind == InstrumentKind::Xsyg) FromXsyg(ReadXsyg(reinterpret_cast<const char*>(data), size), out);
    return out;
}

double BinDose(const CBinRecord& r, bool& gray) {
    static const double kSeconds[5] = {0, 0, 1, 60, 3600};
    gray = true;
    if (r.irrUnit == 0) return r.irrTime;
    if (r.irrUnit == 1) return r.irrTime / 100.0;
    gray = false;
    if (r.irrUnit >= 2 && r.irrUnit <= 4) return r.irrTime * kSeconds[r.irrUnit];
    gray = r.irrTime > 0 && r.irrDoseRate > 0;
    return gray ? static_cast<double>(r.irrTime) * r.irrDoseRate : r.irrTime;
}

}  // namespace orvex
