// Opening a Risø BIN/BINX file: its TL records into the 2D store.
#include <strings.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "document/RecordSpare.h"
#include "formats/RisoeBin.h"
#include "platform/Format.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Stores the TL records one by one and returns how many; skipped ones only leave lines in the log,
// which is shown once at the end.
int COrvexDoc::ReadBinFileRecords(const std::string& path) {
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    const CBinFile file = ReadBinFile(bytes.data(), bytes.size());
    int read = 0, full = 0;
    for (const CBinRecord& r : file.records) {
        if (r.roi || r.lightType != 0) {
            m_strInfo += Format("%s#%d：%s 记录，不是热释光（TL）曲线，未读入。\r\n", path.c_str(), r.number,
                                r.roi ? "ROI" : LightTypeName(r.lightType).c_str());
            continue;
        }
        // A full store does not end the loop: the remaining TL records are counted for one summary
        // line, and the others still get their own.
        if (m_2DFiles >= kMaxCurves) {
            ++full;
            continue;
        }
        const CGlowCurve g = TlGlowCurve(r);
        if (!g.warning.empty()) m_strInfo += Format("%s#%d：%s\r\n", path.c_str(), r.number, g.warning.c_str());
        if (static_cast<int>(g.x.size()) > kMaxPoints)
            m_strInfo += Format("%s#%d：只读入前 %d 个点。\r\n", path.c_str(), r.number, kMaxPoints);
        // The glow curve into the next slot, with its own heating rate and no
        // heating program of the header's.
        const int s = m_2DPrevCurve = m_2DFiles;
        // The slot's rows hold kMaxPoints values, so a longer curve is cut here before the copies.
        const int n = std::min(static_cast<int>(g.x.size()), kMaxPoints);
        std::copy(g.x.begin(), g.x.begin() + n, m_2DX[s]);
        std::copy(g.y.begin(), g.y.begin() + n, m_2DY[s]);
        m_2DPoints[s] = n;
        m_2DStartPoints[s] = 0;
        // The region's end is inclusive: 250 points give 249.
        m_2DEndPoints[s] = n - 1;
        // With 0 stored, StoredHeatRate falls back to the header's rate.
        m_2DHeatRate[s] = spare::IsHeatRate(r.rate) ? r.rate : 0.0f;
        m_2DFitPeakNum[s] = 0;
        hdr::MarkWithoutHeatingProgram(m_2DHeader[s]);
        UpdateCurveRanges(s);
        // Result 2 means a glow curve in slot m_2DPrevCurve, so that index and the slot's data
        // must be set before this call.
        HandleReadResult(2, Format("%s#%d", path.c_str(), r.number));
        ++read;
    }
    if (full > 0) m_strInfo += Format("二维数据区已满：%s 的 %d 条 TL 记录未读入。\r\n", path.c_str(), full);
    // A fault does not undo anything: the records read before it stay in the store.
    if (!file.fault.empty()) {
        m_strInfo += Format("%s 只读入了一部分：%s\r\n", path.c_str(), file.fault.c_str());
        m_ui.MessageBox(Format("%s 只读入了一部分（%s）。", path.c_str(), file.fault.c_str()));
    }
    RefreshInfoPane(0);
    return read;
}

// The extension decides first, in either case and without opening the file; only other names are
// judged by their first bytes.
bool COrvexDoc::IsBinFile(const std::string& path) {
    const std::size_t dot = ExtensionDot(path);
    if (dot != std::string::npos) {
        const std::string ext = path.substr(dot + 1);
        if (strcasecmp(ext.c_str(), "bin") == 0 || strcasecmp(ext.c_str(), "binx") == 0) return true;
    }
    std::ifstream in(path, std::ios::binary);
    std::uint8_t head[16] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // gcount passes on how many bytes really arrived, fewer than 16 for a short file and 0 for one
    // that did not open.
    return LooksLikeBin(head, static_cast<std::size_t>(in.gcount()));
}

// Counts with the same test as ReadBinFileRecords, and the two must stay in step. A BIN file of
// five records, one ROI and one of another light type, counts 3; a .orx file beside it makes 4.
int COrvexDoc::SlotsToOpen(const std::vector<std::string>& paths) {
    long slots = 0;
    for (const std::string& path : paths) {
        if (!IsBinFile(path)) {
            ++slots;
            continue;
        }
        const std::vector<std::uint8_t> bytes = FileBytes(path);
        for (const CBinRecord& r : ReadBinFile(bytes.data(), bytes.size()).records)
            if (!r.roi && r.lightType == 0) ++slots;
    }
    // The cap is the store's whole capacity, not the slots still free.
    return static_cast<int>(std::min<long>(slots, kMaxCurves));
}

}  // namespace orvex
