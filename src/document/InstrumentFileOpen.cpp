// Opening the files of other readers, Risø BIN/BINX and lexsyg XSYG: their
// TL records into the 2D store, each named "path#N".
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "document/RecordSpare.h"
#include "formats/RisoeBin.h"
#include "formats/Xsyg.h"
#include "platform/Format.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

// The whole file in one read (empty when it cannot be read).
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size > 0 ? size : 0));
    in.seekg(0);
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool HasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) return false;
    const std::string ext = path.substr(dot + 1);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&ext](const char* e) { return strcasecmp(ext.c_str(), e) == 0; });
}

std::string FileHead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[1024] = {};
    in.read(head, sizeof head);
    return std::string(head, static_cast<std::size_t>(in.gcount()));
}

// A header text field from a record's text: printable ASCII (other bytes,
// whose encoding the file does not state, as '?'), cut to the field.
void PutHeaderText(std::uint8_t* h, int offset, int size, const std::string& text) {
    std::memset(h + offset, 0, static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < text.size() && i + 1 < static_cast<std::size_t>(size); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        h[offset + static_cast<int>(i)] = c >= 32 && c < 127 ? c : '?';
    }
}

// What a BIN/BINX record tells beside its counts, for the header's
// supplement text.
std::string BinSupplement(const CBinRecord& r) {
    std::string dose;
    if (r.irrTime > 0 && r.irrDoseRate > 0)
        dose = Format("dose %g Gy", static_cast<double>(r.irrTime) * r.irrDoseRate);
    else if (r.irrTime > 0)
        dose = Format("irradiation %g %s", static_cast<double>(r.irrTime),
                      r.irrUnit == 0   ? "Gy"
                      : r.irrUnit == 1 ? "rad"
                                       : "s");
    return Format("BIN v%02d #%d pos %d run %d set %d %s %s %s %s", r.version, r.number, r.position, r.run, r.set,
                  DataTypeName(r.dataType).c_str(), dose.c_str(), r.date.c_str(), r.time.c_str());
}

}  // namespace

bool COrvexDoc::StoreReadCurve(const std::string& name, const std::vector<float>& x, const std::vector<float>& y,
                               double rate, const std::string (&texts)[4]) {
    if (m_2DFiles >= kMaxCurves || x.empty()) return false;
    if (static_cast<int>(x.size()) > kMaxPoints)
        m_strInfo += Format("%s：只读入前 %d 个点。\r\n", name.c_str(), kMaxPoints);
    // The glow curve into the next slot, with its own heating rate and no
    // heating program of the header's.
    const int s = m_2DPrevCurve = m_2DFiles;
    const int n = std::min(static_cast<int>(x.size()), kMaxPoints);
    std::copy(x.begin(), x.begin() + n, m_2DX[s]);
    std::copy(y.begin(), y.begin() + n, m_2DY[s]);
    m_2DPoints[s] = n;
    m_2DStartPoints[s] = 0;
    m_2DEndPoints[s] = n - 1;
    const float own = static_cast<float>(rate);
    m_2DHeatRate[s] = spare::IsHeatRate(own) ? own : 0.0f;
    m_2DFitPeakNum[s] = 0;
    hdr::MarkWithoutHeatingProgram(m_2DHeader[s]);
    const int fields[4][2] = {
        {hdr::kUserName, 30}, {hdr::kSampleName, 30}, {hdr::kDescription, 100}, {hdr::kSupplement, 100}};
    for (int i = 0; i < 4; ++i) PutHeaderText(m_2DHeader[s], fields[i][0], fields[i][1], texts[i]);
    UpdateCurveRanges(s);
    HandleReadResult(2, name);
    return true;
}

void COrvexDoc::ReportInstrumentRead(const std::string& path, int full, const std::string& fault) {
    if (full > 0) m_strInfo += Format("二维数据区已满：%s 的 %d 条 TL 记录未读入。\r\n", path.c_str(), full);
    if (!fault.empty()) {
        m_strInfo += Format("%s 只读入了一部分：%s\r\n", path.c_str(), fault.c_str());
        m_ui.MessageBox(Format("%s 只读入了一部分（%s）。", path.c_str(), fault.c_str()));
    }
    RefreshInfoPane(0);
}

int COrvexDoc::ReadBinFileRecords(const std::string& path) {
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    const CBinFile file = ReadBinFile(bytes.data(), bytes.size());
    int read = 0, full = 0;
    for (const CBinRecord& r : file.records) {
        const std::string name = Format("%s#%d", path.c_str(), r.number);
        if (r.roi || r.lightType != 0) {
            m_strInfo += Format("%s：%s 记录，不是热释光（TL）曲线，未读入。\r\n", name.c_str(),
                                r.roi ? "ROI" : LightTypeName(r.lightType).c_str());
            continue;
        }
        const CGlowCurve g = TlGlowCurve(r);
        if (!g.warning.empty()) m_strInfo += Format("%s：%s\r\n", name.c_str(), g.warning.c_str());
        const std::string texts[4] = {r.user, r.sample, r.comment, BinSupplement(r)};
        if (StoreReadCurve(name, g.x, g.y, r.rate, texts))
            ++read;
        else
            ++full;
    }
    ReportInstrumentRead(path, full, file.fault);
    return read;
}

int COrvexDoc::ReadXsygFileRecords(const std::string& path) {
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    const CXsygFile file = ReadXsyg(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    int read = 0, full = 0;
    for (const CXsygRecord& r : file.records) {
        const std::string name = Format("%s#%d", path.c_str(), r.number);
        if (r.recordType != "TL") {
            m_strInfo += Format("%s：%s 记录，不是热释光（TL）曲线，未读入。\r\n", name.c_str(), r.recordType.c_str());
            continue;
        }
        const CXsygGlowCurve g = XsygGlowCurve(r);
        for (const std::string& note : g.notes) m_strInfo += Format("%s：%s\r\n", name.c_str(), note.c_str());
        if (!g.error.empty()) {
            m_strInfo += Format("%s：未读入（%s）。\r\n", name.c_str(), g.error.c_str());
            continue;
        }
        const std::string texts[4] = {"", r.sampleName, r.sequenceName,
                                      Format("XSYG #%d sequence %d position %s %s", r.number, r.sequence,
                                             r.position.c_str(), r.startDate.c_str())};
        if (StoreReadCurve(name, g.x, g.y, g.heatingRate, texts))
            ++read;
        else
            ++full;
    }
    ReportInstrumentRead(path, full, file.fault);
    return read;
}

bool COrvexDoc::IsBinFile(const std::string& path) {
    if (HasExtension(path, {"bin", "binx"})) return true;
    const std::string head = FileHead(path);
    return LooksLikeBin(reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
}

bool COrvexDoc::IsXsygFile(const std::string& path) {
    if (HasExtension(path, {"xsyg"})) return true;
    const std::string head = FileHead(path);
    return LooksLikeXsyg(head.data(), head.size());
}

int COrvexDoc::SlotsToOpen(const std::vector<std::string>& paths) {
    long slots = 0;
    for (const std::string& path : paths) {
        if (IsBinFile(path)) {
            const std::vector<std::uint8_t> bytes = FileBytes(path);
            for (const CBinRecord& r : ReadBinFile(bytes.data(), bytes.size()).records)
                if (!r.roi && r.lightType == 0) ++slots;
        } else if (IsXsygFile(path)) {
            const std::vector<std::uint8_t> bytes = FileBytes(path);
            for (const CXsygRecord& r : ReadXsyg(reinterpret_cast<const char*>(bytes.data()), bytes.size()).records)
                if (r.recordType == "TL") ++slots;
        } else {
            ++slots;
        }
    }
    return static_cast<int>(std::min<long>(slots, kMaxCurves));
}

}  // namespace orvex
