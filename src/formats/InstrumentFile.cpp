/*
 * Brings three kinds of measurement file, BIN, XSYG and text curves, into one common list of
 * records. The kind is settled first, from the file name's extension or else from the leading
 * bytes; the reader of that format then parses the bytes, and a converter copies its records
 * across. Records that are not glow curves are kept in the list too, and the reader's fault is
 * passed on beside whatever records it returned.
 */
#include "formats/InstrumentFile.h"

#include <strings.h>

#include <cstdlib>
#include <fstream>

#include "formats/TextCurve.h"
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
        // Only light type 0 outside an ROI record yields a curve; other records carry just their
        // descriptive fields.
        if (!r.roi && r.lightType == 0) {
            const CGlowCurve g = TlGlowCurve(r);
            rec.glow = true;
            rec.x = g.x;
            rec.y = g.y;
            rec.heatingRate = r.rate;
            if (!g.warning.empty()) rec.notes.push_back(g.warning);
        }
        bool gray = false;
        rec.dose = BinDose(r, gray);
        // Unit 1 is gray, 2 seconds and 0 no dose; without a positive irradiation time the dose is
        // cleared whatever BinDose returned.
        rec.doseUnit = r.irrTime > 0 ? (gray ? 1 : 2) : 0;
        if (rec.doseUnit == 0) rec.dose = 0;
        rec.measured = true;
        rec.position = r.position;
        rec.run = r.run;
        rec.set = r.set;
        rec.dataType = r.dataType;
        rec.user = r.user;
        rec.sample = r.sample;
        rec.description = r.comment;
        rec.supplement = Format("BIN v%02d #%d %s %s", r.version, r.number, r.date.c_str(), r.time.c_str());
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
        // Tested before the record type, so that a spectrum whose type is also "TL" is not read as
        // a glow curve.
        if (IsXsygSpectrum(r)) {
            CXsygSpectrum sp = XsygSpectrum(r);
            rec.spectrum = true;
            // A spectrum always has an error text, the decoder's own or this one, while its data
            // are still handed over.
            rec.error = sp.error.empty() ? "a TL spectrum, not a glow curve" : sp.error;
            rec.wavelengths = std::move(sp.wavelengths);
            rec.temperatures = std::move(sp.temperatures);
            rec.counts = std::move(sp.counts);
            rec.notes = std::move(sp.notes);
        } else if (r.recordType == "TL") {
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
        rec.supplement = Format("XSYG #%d sequence %d %s", r.number, r.sequence, r.startDate.c_str());
        char* end = nullptr;
        const long position = std::strtol(r.position.c_str(), &end, 10);
        // The whole text must be a number from 0 to 32767: "12" is accepted, while "12a", "-1" and
        // an empty text leave the record unmeasured.
        rec.measured = !r.position.empty() && *end == '\0' && position >= 0 && position <= 32767;
        if (rec.measured) rec.position = static_cast<int>(position);
        out.records.push_back(std::move(rec));
    }
    out.fault = file.fault;
}

void FromText(const CTextCurves& file, CInstrumentFile& out) {
    // Text curves are numbered here from 1, in file order.
    int number = 0;
    for (const CTextCurve& c : file.curves) {
        CInstrumentRecord rec;
        rec.number = ++number;
        rec.type = "TL";
        rec.glow = true;
        rec.x = c.x;
        rec.y = c.y;
        rec.heatingRate = c.heatingRate;
        rec.notes = c.notes;
        rec.sample = c.sample;
        rec.description = file.title;
        out.records.push_back(std::move(rec));
    }
    out.fault = file.fault;
}

// Compares without regard to case, so "BINX" matches "binx".
bool ExtensionIs(const std::string& ext, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (strcasecmp(ext.c_str(), n) == 0) return true;
    return false;
}

}  // namespace

InstrumentKind InstrumentKindOf(const std::string& name, const std::uint8_t* head, std::size_t size) {
    const std::size_t dot = ExtensionDot(name);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // Settled before the contents are looked at, so a file with one of these extensions is never
    // taken for an instrument file.
    if (ExtensionIs(ext, {"orx", "prn"})) return InstrumentKind::None;
    if (ExtensionIs(ext, {"bin", "binx"})) return InstrumentKind::Bin;
    if (ExtensionIs(ext, {"xsyg"})) return InstrumentKind::Xsyg;
    if (ExtensionIs(ext, {"csv", "txt", "asc"})) return InstrumentKind::Text;
    const char* text = reinterpret_cast<const char*>(head);
    // Reached only for an unlisted or absent extension; the first test that matches decides.
    if (LooksLikeBin(head, size)) return InstrumentKind::Bin;
    if (LooksLikeXsyg(text, size)) return InstrumentKind::Xsyg;
    if (LooksLikeTextCurve(text, size)) return InstrumentKind::Text;
    return InstrumentKind::None;
}

InstrumentKind InstrumentFileKind(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[4096] = {};
    in.read(head, sizeof head);
    // Passes the count really read, as a file may be shorter than the buffer. One that cannot be
    // opened gives 0 bytes, and its extension can still decide.
    return InstrumentKindOf(path, reinterpret_cast<const std::uint8_t*>(head), static_cast<std::size_t>(in.gcount()));
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // Opened at the end so that tellg gives the size; the read position must go back to 0 before
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    bytes.assign(static_cast<std::size_t>(size > 0 ? size : 0), 0);
    in.seekg(0);
    // An empty file counts as read; otherwise a read that falls short of the size fails.
    return bytes.empty() || static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// Kind None matches no branch and returns a result without records.
CInstrumentFile ReadInstrumentFile(InstrumentKind kind, const std::uint8_t* data, std::size_t size) {
    CInstrumentFile out;
    if (kind == InstrumentKind::Bin) FromBin(ReadBinFile(data, size), out);
    if (kind == InstrumentKind::Xsyg) FromXsyg(ReadXsyg(reinterpret_cast<const char*>(data), size), out);
    if (kind == InstrumentKind::Text) FromText(ReadTextCurves(reinterpret_cast<const char*>(data), size), out);
    return out;
}

// Returns the dose in gray, or in seconds with `gray` false. Units 0 and 1 are gray and hundredths
// of a gray; units 2 to 4 are seconds, minutes and hours, so a value of 5 in unit 3 gives 300 s.
double BinDose(const CBinRecord& r, bool& gray) {
    static const double kSeconds[5] = {0, 0, 1, 60, 3600};
    gray = true;
    if (r.irrUnit == 0) return r.irrTime;
    if (r.irrUnit == 1) return r.irrTime / 100.0;
    gray = false;
    if (r.irrUnit >= 2 && r.irrUnit <= 4) return r.irrTime * kSeconds[r.irrUnit];
    // Any other unit uses the dose rate where there is one: a time of 100 at a rate of 0.5 gives
    // 50 Gy, and without a rate it stays 100 s.
    gray = r.irrTime > 0 && r.irrDoseRate > 0;
    return gray ? static_cast<double>(r.irrTime) * r.irrDoseRate : r.irrTime;
}

}  // namespace orvex
