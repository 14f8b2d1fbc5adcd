// Opening the files of other readers, Risø BIN/BINX and lexsyg XSYG, and
// text curves: their TL records into the 2D store, each named "path#N" (a
// text file's only curve by the file's name).
#include <algorithm>
#include <cstring>
#include <vector>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "document/RecordSpare.h"
#include "platform/Format.h"

namespace orvex {

namespace {

// A header text field from a record's text: printable ASCII (other bytes,
// whose encoding the file does not state, as '?'), cut to the field.
void PutHeaderText(std::uint8_t* h, int offset, int size, const std::string& text) {
    // Clearing the whole field first removes text left from an earlier use of the slot. The loop
    // then stops one byte short, so the field ends in a zero byte: a 30-byte field takes at most
    // 29 characters.
    std::memset(h + offset, 0, static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < text.size() && i + 1 < static_cast<std::size_t>(size); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        h[offset + static_cast<int>(i)] = c >= 32 && c < 127 ? c : '?';
    }
}

}  // namespace

// Numbers too large for the 16-bit fields are clamped rather than wrapped: a run of 40000 is kept
// as 32767. A data type outside 0..7 becomes -1.
spare::CMeasurementField MeasurementOf(const CInstrumentRecord& r) {
    const auto i16 = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    spare::CMeasurementField m;
    m.present = r.measured;
    m.position = i16(r.position);
    m.run = i16(r.run);
    m.set = i16(r.set);
    m.dataType = static_cast<std::int8_t>(r.dataType >= 0 && r.dataType <= 7 ? r.dataType : -1);
    m.doseUnit = static_cast<std::int8_t>(r.doseUnit);
    m.dose = static_cast<float>(r.dose);
    return m;
}

// Appends one curve at slot m_2DFiles and returns false, with nothing changed, when the store is
// full or the record has no points. The slot has to be filled completely before HandleReadResult,
// which raises m_2DFiles and loads the working copy from this slot.
bool COrvexDoc::StoreReadCurve(const std::string& name, const CInstrumentRecord& r) {
    if (m_2DFiles >= kMaxCurves || r.x.empty()) return false;
    if (static_cast<int>(r.x.size()) > kMaxPoints)
        m_strInfo += Format("%s：只读入前 %d 个点。\r\n", name.c_str(), kMaxPoints);
    // The glow curve into the next slot, with its own heating rate and no
    // heating program of the header's.
    const int s = m_2DPrevCurve = m_2DFiles;
    const int n = std::min(static_cast<int>(r.x.size()), kMaxPoints);
    std::copy(r.x.begin(), r.x.begin() + n, m_2DX[s]);
    // The count n comes from x alone, so y must hold at least as many values.
    std::copy(r.y.begin(), r.y.begin() + n, m_2DY[s]);
    m_2DPoints[s] = n;
    m_2DStartPoints[s] = 0;
    // The end of the region is inclusive; n is at least 1 here because empty records were turned
    // away above.
    m_2DEndPoints[s] = n - 1;
    const float own = static_cast<float>(r.heatingRate);
    m_2DHeatRate[s] = spare::IsHeatRate(own) ? own : 0.0f;
    m_2DFitPeakNum[s] = 0;
    hdr::MarkWithoutHeatingProgram(m_2DHeader[s]);
    PutHeaderText(m_2DHeader[s], hdr::kUserName, 30, r.user);
    PutHeaderText(m_2DHeader[s], hdr::kSampleName, 30, r.sample);
    PutHeaderText(m_2DHeader[s], hdr::kDescription, 100, r.description);
    PutHeaderText(m_2DHeader[s], hdr::kSupplement, 100, r.supplement);
    m_2DMeasurement[s] = MeasurementOf(r);
    m_2DDoseEntry[s] = {};
    // EndOfOpen counts on each curve read having its ranges already, so they are taken here.
    UpdateCurveRanges(s);
    HandleReadResult(2, name);
    return true;
}

// A TL spectrum record becomes the spectrum: its rows the temperatures,
// its columns the wavelengths, its texts in the spectrum's header.
void COrvexDoc::StoreReadSpectrum(const std::string& name, const CInstrumentRecord& r) {
    // This has to come before the first write to the spectrum: during an Open it adds the old
    // spectrum to the undo snapshot, which must see the data still unchanged.
    BeforeSpectrumReplaced();
    const int cols = static_cast<int>(std::min<std::size_t>(r.wavelengths.size(), kMaxCols));
    const int rows = static_cast<int>(std::min<std::size_t>(r.temperatures.size(), kMaxRows));
    std::memset(m_3DHeader, 0, kHeaderSize);
    hdr::MarkWithoutHeatingProgram(m_3DHeader);
    PutHeaderText(m_3DHeader, hdr::kUserName, 30, r.user);
    PutHeaderText(m_3DHeader, hdr::kSampleName, 30, r.sample);
    PutHeaderText(m_3DHeader, hdr::kDescription, 100, r.description);
    PutHeaderText(m_3DHeader, hdr::kSupplement, 100, r.supplement);
    hdr::SetU16(m_3DHeader, hdr::kPoints, static_cast<unsigned>(rows));
    hdr::SetU16(m_3DHeader, hdr::kColumns, static_cast<unsigned>(cols));
    std::copy(r.wavelengths.begin(), r.wavelengths.begin() + cols, m_3DXAxis);
    std::copy(r.temperatures.begin(), r.temperatures.begin() + rows, m_3DYAxis);
    for (int i = 0; i < rows; ++i) {
        // The source rows are as wide as the record's full wavelength list, even where cols was
        // cut to kMaxCols. With 5 wavelengths, row 2 starts at element 10.
        const float* row = r.counts.data() + static_cast<std::size_t>(i) * r.wavelengths.size();
        std::copy(row, row + cols, m_3DData[i]);
    }
    m_3DRows = rows;
    m_3DCols = cols;
    m_3DRegionStart = m_3DRegionEnd = 0;
    m_3DCurRow = m_3DCurCol = 0;
    MarkSpectrumChanged();
    HandleReadResult(1, name);
}

// Sends each TL record to the spectrum or to the next curve slot and returns how many were stored.
// Records passed over are reported in the message log and do not stop the loop. A file with two TL
// spectra and one glow curve gives 2 while a slot is free: the first spectrum and the curve.
int COrvexDoc::ReadInstrumentRecords(const std::string& path, InstrumentKind kind) {
    const CInstrumentFile file = OpenedInstrumentFile(path, kind);
    int read = 0, full = 0;
    const bool single = kind == InstrumentKind::Text && file.records.size() == 1;
    std::string spectrum;  // the name of the spectrum read
    for (const CInstrumentRecord& r : file.records) {
        const std::string name = single ? path : Format("%s#%d", path.c_str(), r.number);
        if (r.type != "TL") {
            m_strInfo += Format("%s：%s 记录，不是热释光（TL）曲线，未读入。\r\n", name.c_str(), r.type.c_str());
            continue;
        }
        for (const std::string& note : r.notes) m_strInfo += Format("%s：%s\r\n", name.c_str(), note.c_str());
        // The name doubles as the flag that a spectrum was taken, so the first one in the file
        // wins. A spectrum record without temperatures falls through to the glow test below.
        if (r.spectrum && !r.temperatures.empty() && spectrum.empty()) {
            StoreReadSpectrum(name, r);
            spectrum = name;
            ++read;
            continue;
        }
        if (r.spectrum && !r.temperatures.empty()) {
            m_strInfo += Format("%s：TL 光谱记录，未读入（光谱数据区只容一条光谱，已读入 %s）。\r\n", name.c_str(),
                                spectrum.c_str());
            continue;
        }
        if (!r.glow) {
            m_strInfo += Format("%s：未读入（%s）。\r\n", name.c_str(), r.error.c_str());
            continue;
        }
        if (StoreReadCurve(name, r))
            ++read;
        else
            ++full;
    }
    if (full > 0) m_strInfo += Format("二维数据区已满：%s 的 %d 条 TL 记录未读入。\r\n", path.c_str(), full);
    // A fault does not discard the records parsed before it; only a fault with no records at all
    // counts as a failed read.
    if (!file.fault.empty() && file.records.empty()) {
        m_strInfo += Format("%s 未读入：%s\r\n", path.c_str(), file.fault.c_str());
        m_ui.MessageBox(Format("读取 %s 失败（%s）。", path.c_str(), file.fault.c_str()));
    } else if (!file.fault.empty()) {
        m_strInfo += Format("%s 只读入了一部分：%s\r\n", path.c_str(), file.fault.c_str());
        m_ui.MessageBox(Format("%s 只读入了一部分（%s）。", path.c_str(), file.fault.c_str()));
    }
    RefreshInfoPane(0);
    return read;
}

// Parses the instrument files ahead of the Open, because the undo snapshot needs to know how many
// slots may be filled. The parsed files stay in m_openFiles for OpenedInstrumentFile to pick up,
// and EndOfOpen drops what is left. Any other file counts as one slot.
int COrvexDoc::SlotsToOpen(const std::vector<std::string>& paths) {
    m_openFiles.clear();
    long slots = 0;
    for (const std::string& path : paths) {
        const InstrumentKind kind = InstrumentFileKind(path);
        if (kind == InstrumentKind::None) {
            ++slots;
            continue;
        }
        std::vector<std::uint8_t> bytes;
        ReadFileBytes(path, bytes);
        m_openFiles.emplace_back(path, ReadInstrumentFile(kind, bytes.data(), bytes.size()));
        // Glow records of every type are counted, though only TL ones are stored later, so the sum
        // may exceed the slots used.
        for (const CInstrumentRecord& r : m_openFiles.back().second.records)
            if (r.glow) ++slots;
    }
    return static_cast<int>(std::min<long>(slots, kMaxCurves));
}

// Hands over the file SlotsToOpen parsed, or reads and parses it now if none is kept. A kept file
// is given out once; a path listed twice has two entries, taken in turn.
CInstrumentFile COrvexDoc::OpenedInstrumentFile(const std::string& path, InstrumentKind kind) {
    const auto kept =
        std::find_if(m_openFiles.begin(), m_openFiles.end(),
                     [&path](const std::pair<std::string, CInstrumentFile>& f) { return f.first == path; });
    if (kept != m_openFiles.end()) {
        // The contents are moved out before the erase, which invalidates the iterator.
        CInstrumentFile file = std::move(kept->second);
        m_openFiles.erase(kept);
        return file;
    }
    std::vector<std::uint8_t> bytes;
    ReadFileBytes(path, bytes);
    return ReadInstrumentFile(kind, bytes.data(), bytes.size());
}

}  // namespace orvex
