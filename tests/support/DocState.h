// The whole state a command may change, as bytes, written field by field
// apart from the undo history's own description of it, so that a field the
// history forgets shows as a difference: the mode and current slot, the
// working copy with its fit state, every stored curve in use (and the current
// slot) with its points and name, the spectrum in use with its axes, regions
// and ranges, and the background spectrum.  Values that are computed from
// others (the fitted curves) are left out.  Shared by the tests and the fuzz
// harness, which may leave out the spectrum's cells (and the background's)
// where only curves are worked on and checks those once for all commands.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/COrvexDoc.h"

namespace orvex::test {

enum class SpectrumCells { Compared, Left };

class CDocState {
public:
    // One pass into a buffer of an earlier state (grown where it is short).
    explicit CDocState(const COrvexDoc& d, SpectrumCells cells = SpectrumCells::Compared)
        : m_bytes(Spares().Take()), m_cells(cells == SpectrumCells::Compared) {
        m_fields.reserve(256);  // a state's entries, without growing
        Visit(d);
        m_bytes.resize(m_at);
    }
    // Whether the document is now in this state, compared field by field
    // without a copy of it (what the fuzz harness does after every Undo).
    bool Matches(const COrvexDoc& d) const {
        CDocState probe(*this, Pass::Comparing);
        probe.Visit(d);
        return probe.m_equal && probe.m_at == m_bytes.size();
    }
    ~CDocState() { Spares().Give(std::move(m_bytes)); }
    CDocState(const CDocState&) = default;
    CDocState(CDocState&&) = default;
    CDocState& operator=(const CDocState&) = default;
    CDocState& operator=(CDocState&&) = default;

    std::size_t Size() const { return m_bytes.size(); }
    bool operator==(const CDocState& o) const { return m_bytes == o.m_bytes; }
    bool operator!=(const CDocState& o) const { return m_bytes != o.m_bytes; }
    // The first field where the document differs from this state.
    std::string DifferenceFrom(const COrvexDoc& d) const {
        return CDocState(d, m_cells ? SpectrumCells::Compared : SpectrumCells::Left).Difference(*this);
    }
    // The first field that differs from the other state's ("" when none).
    std::string Difference(const CDocState& o) const {
        const std::size_t n = std::min(m_bytes.size(), o.m_bytes.size());
        std::size_t at = 0;
        while (at < n && m_bytes[at] == o.m_bytes[at]) ++at;
        if (at == n && m_bytes.size() == o.m_bytes.size()) return std::string();
        std::string name = "the end";
        for (const auto& f : m_fields)
            if (f.offset <= at) name = f.name;
        return name + " (byte " + std::to_string(at) + ")";
    }

private:
    enum class Pass { Writing, Comparing };
    // The bytes, written before they are read: grown without being cleared
    // first (a state may hold a megabyte).
    class Bytes {
    public:
        Bytes() = default;
        Bytes(const Bytes& o) : Bytes() {
            resize(o.m_size);
            if (m_size > 0) std::memcpy(m_data.get(), o.m_data.get(), m_size);
        }
        Bytes(Bytes&& o) noexcept
            : m_data(std::move(o.m_data)),
              m_size(std::exchange(o.m_size, 0)),
              m_capacity(std::exchange(o.m_capacity, 0)) {}
        Bytes& operator=(Bytes o) noexcept {
            std::swap(m_data, o.m_data);
            std::swap(m_size, o.m_size);
            std::swap(m_capacity, o.m_capacity);
            return *this;
        }
        ~Bytes() = default;
        void resize(std::size_t n) {
            if (n > m_capacity) {
                m_data.reset(new std::uint8_t[n]);
                m_capacity = n;
            }
            m_size = n;
        }
        void clear() { m_size = 0; }
        // At least n bytes of room, the first `keep` bytes kept.
        void reserve(std::size_t n, std::size_t keep) {
            if (n <= m_capacity) return;
            std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[n]);
            if (keep > 0) std::memcpy(bigger.get(), m_data.get(), keep);
            m_data = std::move(bigger);
            m_capacity = n;
        }
        std::uint8_t* data() { return m_data.get(); }
        const std::uint8_t* data() const { return m_data.get(); }
        std::size_t size() const { return m_size; }
        std::size_t capacity() const { return m_capacity; }
        std::uint8_t operator[](std::size_t i) const { return m_data[i]; }
        bool operator==(const Bytes& o) const {
            return m_size == o.m_size && (m_size == 0 || std::memcmp(m_data.get(), o.m_data.get(), m_size) == 0);
        }
        bool operator!=(const Bytes& o) const { return !(*this == o); }

    private:
        std::unique_ptr<std::uint8_t[]> m_data;
        std::size_t m_size = 0, m_capacity = 0;
    };

    // A probe that compares the document with the expected state's bytes.
    CDocState(const CDocState& expected, Pass pass)
        : m_cells(expected.m_cells), m_pass(pass), m_expected(&expected.m_bytes) {}

    // Buffers of states that ended, kept for the next ones: a state of a
    // megabyte or more would otherwise be mapped, faulted in and unmapped
    // anew each time (under the address sanitizer, thousands of times a
    // second in the fuzz harness).
    class CSpares {
    public:
        // The largest spare, so that a state of the spectrum's size finds
        // one that holds it.
        Bytes Take() {
            if (m_spares.empty()) return {};
            const auto largest = std::max_element(m_spares.begin(), m_spares.end(), [](const Bytes& a, const Bytes& b) {
                return a.capacity() < b.capacity();
            });
            Bytes b = std::move(*largest);
            m_spares.erase(largest);
            b.clear();
            return b;
        }
        void Give(Bytes&& b) {
            if (b.capacity() > 0 && m_spares.size() < 32) m_spares.push_back(std::move(b));
        }

    private:
        std::vector<Bytes> m_spares;
    };
    static CSpares& Spares() {
        thread_local CSpares spares;
        return spares;
    }

    void Visit(const COrvexDoc& d) {
        Add("m_b3D", d.m_b3D);
        Add("m_2DPrevCurve", d.m_2DPrevCurve);
        Add("m_2DFiles", d.m_2DFiles);
        Working(d);
        const int slots = std::clamp(std::max(d.m_2DFiles, d.CurrentSlot() + 1), 0, kMaxCurves);
        for (int j = 0; j < slots; ++j) Slot(d, j);
        NamesPast(d, slots);
        Spectrum(d);
    }
    // The names of the 100 slots past those in use: their lengths in one
    // field, then the texts of those that are not empty.
    void NamesPast(const COrvexDoc& d, int slots) {
        constexpr int kNames = 100;
        const int count = std::min(kMaxCurves - slots, kNames);
        std::size_t lengths[kNames] = {};
        for (int i = 0; i < count; ++i) lengths[i] = d.m_2DFileName[slots + i].size();
        Raw("m_2DFileName", lengths, sizeof(std::size_t) * static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            if (lengths[i] > 0) Raw("m_2DFileName", d.m_2DFileName[slots + i].data(), lengths[i]);
    }
    void Raw(const char* name, const void* p, std::size_t n) {
        if (m_pass == Pass::Comparing) {
            const Bytes& expected = *m_expected;
            m_equal = m_equal && m_at + n <= expected.size() && SameBytes(expected.data() + m_at, p, n);
            m_at += n;
            return;
        }
        // memcpy into place: under the address sanitizer a vector's insert
        // goes through its much slower memmove.  Fields of one name in a row
        // (the names of the slots past those in use) are one entry.
        if (m_fields.empty() || m_fields.back().name != name) m_fields.push_back({m_at, name});
        if (m_at + n > m_bytes.capacity()) m_bytes.reserve(std::max(m_at + n, 2 * m_bytes.capacity()), m_at);
        if (n > 0) std::memcpy(m_bytes.data() + m_at, p, n);
        m_at += n;
    }
    // A small field is compared a word at a time in place: under the
    // sanitizers a call of memcmp costs more than its bytes (and would fill
    // the fuzzer's table of compared values with the harness's own).
    static bool SameBytes(const std::uint8_t* a, const void* b, std::size_t n) {
        if (n > 64) return std::memcmp(a, b, n) == 0;
        const auto* c = static_cast<const std::uint8_t*>(b);
        std::uint64_t differ = 0;
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a + i, sizeof x);
            std::memcpy(&y, c + i, sizeof y);
            differ |= x ^ y;
        }
        for (; i < n; ++i) differ |= static_cast<std::uint64_t>(a[i] ^ c[i]);
        return differ == 0;
    }
    template <class T>
    void Add(const char* name, const T& v) {
        Raw(name, &v, sizeof v);
    }
    void Text(const char* name, const std::string& s) {
        Add(name, s.size());
        Raw(name, s.data(), s.size());
    }
    void Working(const COrvexDoc& d) {
        Add("m_x", d.m_x);
        Add("m_y", d.m_y);
        Add("m_points", d.m_points);
        Add("m_2DStartPoint", d.m_2DStartPoint);
        Add("m_2DEndPoint", d.m_2DEndPoint);
        Add("m_2DPrevPoint", d.m_2DPrevPoint);
        Add("m_2DViewXMin", d.m_2DViewXMin);
        Add("m_2DViewXMax", d.m_2DViewXMax);
        Add("m_2DViewYMin", d.m_2DViewYMin);
        Add("m_2DViewYMax", d.m_2DViewYMax);
        Add("m_heatRate", d.m_heatRate);
        Add("m_2DBackground", d.m_2DBackground);
        Add("m_a", d.m_a);
        Add("m_fitparanum", d.m_fitparanum);
        Add("m_fitpeaknum", d.m_fitpeaknum);
        Add("m_fitCurPeak", d.m_fitCurPeak);
        Add("m_fitCurPara", d.m_fitCurPara);
        Add("m_fitR", d.m_fitR);
        Add("m_weightVar", d.m_weightVar);
        Add("m_fitFunc", d.m_fitFunc);
        Add("m_weightExp", d.m_weightExp);
        Add("m_fitLoss", d.m_fitLoss);
        Add("m_fitBackground", d.m_fitBackground);
        Add("m_peakPos", d.m_peakPos);
        Add("m_peakHeight", d.m_peakHeight);
        Add("m_peakArea", d.m_peakArea);
        Add("m_paraMin", d.m_paraMin);
        Add("m_paraMax", d.m_paraMax);
        Add("m_ia", d.m_ia);
        Add("m_step", d.m_step);
        Formula(d.m_formula);
    }
    // Field by field: the formula's padding is no part of its state.
    void Formula(const CFormula& f) {
        Add("m_formula.count", f.count);
        Add("m_formula.op", f.op);
        Add("m_formula.aKind", f.aKind);
        Add("m_formula.bKind", f.bKind);
        Add("m_formula.aPar", f.aPar);
        Add("m_formula.bPar", f.bPar);
        Add("m_formula.aTemp", f.aTemp);
        Add("m_formula.bTemp", f.bTemp);
        Add("m_formula.aConst", f.aConst);
        Add("m_formula.bConst", f.bConst);
    }
    void Slot(const COrvexDoc& d, int j) {
        Text("m_2DFileName", d.m_2DFileName[j]);
        Add("m_2DHeader", d.m_2DHeader[j]);
        const int n = std::clamp(d.m_2DPoints[j], 0, kMaxPoints);
        Add("m_2DPoints", d.m_2DPoints[j]);
        Raw("m_2DX", d.m_2DX[j], sizeof(float) * static_cast<std::size_t>(n));
        Raw("m_2DY", d.m_2DY[j], sizeof(float) * static_cast<std::size_t>(n));
        Add("m_2DStartPoints", d.m_2DStartPoints[j]);
        Add("m_2DEndPoints", d.m_2DEndPoints[j]);
        Add("m_2DFitPara", d.m_2DFitPara[j]);
        Add("m_2DFitPeakNum", d.m_2DFitPeakNum[j]);
        Add("m_2DFitParaNum", d.m_2DFitParaNum[j]);
        Add("m_2DFitR", d.m_2DFitR[j]);
        Add("m_2DWeightVar", d.m_2DWeightVar[j]);
        Add("m_2DWeightExp", d.m_2DWeightExp[j]);
        Add("m_2DFitLoss", d.m_2DFitLoss[j]);
        Add("m_2DFitFunc", d.m_2DFitFunc[j]);
        Add("m_2DPeakPos", d.m_2DPeakPos[j]);
        Add("m_2DPeakHeight", d.m_2DPeakHeight[j]);
        Add("m_2DPeakArea", d.m_2DPeakArea[j]);
        Add("m_2DXMin", d.m_2DXMin[j]);
        Add("m_2DXMax", d.m_2DXMax[j]);
        Add("m_2DYMin", d.m_2DYMin[j]);
        Add("m_2DYMax", d.m_2DYMax[j]);
        Add("m_2DHeatRate", d.m_2DHeatRate[j]);
        Add("m_2DFitBackground", d.m_2DFitBackground[j]);
        // Field by field: the structs' padding holds no state.
        const spare::CMeasurementField& m = d.m_2DMeasurement[j];
        Add("m_2DMeasurement.present", m.present);
        Add("m_2DMeasurement.position", m.position);
        Add("m_2DMeasurement.run", m.run);
        Add("m_2DMeasurement.set", m.set);
        Add("m_2DMeasurement.dataType", m.dataType);
        Add("m_2DMeasurement.doseUnit", m.doseUnit);
        Add("m_2DMeasurement.dose", m.dose);
        const spare::CDoseEntryField& e = d.m_2DDoseEntry[j];
        Add("m_2DDoseEntry.present", e.present);
        Add("m_2DDoseEntry.unit", e.unit);
        Add("m_2DDoseEntry.natural", e.natural);
        Add("m_2DDoseEntry.dose", e.dose);
    }
    void Spectrum(const COrvexDoc& d) {
        const int rows = std::clamp(d.m_3DRows, 0, kMaxRows), cols = std::clamp(d.m_3DCols, 0, kMaxCols);
        Text("m_strTitle3D", d.m_strTitle3D);
        Add("m_3DHeader", d.m_3DHeader);
        Add("m_3DRows", d.m_3DRows);
        Add("m_3DCols", d.m_3DCols);
        Add("m_3DRegionStart", d.m_3DRegionStart);
        Add("m_3DRegionEnd", d.m_3DRegionEnd);
        Add("m_3DRegionStartY", d.m_3DRegionStartY);
        Add("m_3DRegionEndY", d.m_3DRegionEndY);
        Add("m_3DCurRow", d.m_3DCurRow);
        Add("m_3DCurCol", d.m_3DCurCol);
        Add("m_bXIsTemp", d.m_bXIsTemp);
        Add("m_bContour", d.m_bContour);
        Raw("m_3DXAxis", d.m_3DXAxis, sizeof(float) * static_cast<std::size_t>(cols));
        Raw("m_3DYAxis", d.m_3DYAxis, sizeof(float) * static_cast<std::size_t>(rows));
        if (m_cells)
            for (int r = 0; r < rows; ++r)
                Raw("m_3DData", d.m_3DData[r], sizeof(float) * static_cast<std::size_t>(cols));
        Raw("m_3DArrA", d.m_3DArrA, sizeof(int) * static_cast<std::size_t>(rows));
        Raw("m_3DArrB", d.m_3DArrB, sizeof(int) * static_cast<std::size_t>(rows));
        Raw("m_3DArrC", d.m_3DArrC, sizeof(int) * static_cast<std::size_t>(cols));
        Raw("m_3DArrD", d.m_3DArrD, sizeof(int) * static_cast<std::size_t>(cols));
        for (int v :
             {d.m_3DRangeXMin, d.m_3DRangeXMax, d.m_3DRangeYMin, d.m_3DRangeYMax, d.m_3DRangeZMin, d.m_3DRangeZMax})
            Add("3D ranges", v);
        Add("m_b3DBackground", d.m_b3DBackground);
        if (d.m_b3DBackground != 0 && m_cells)
            for (int r = 0; r < rows; ++r)
                Raw("m_3DBackground", d.m_3DBackground[r], sizeof(float) * static_cast<std::size_t>(cols));
    }

    struct CField {
        std::size_t offset;
        const char* name;
    };
    Bytes m_bytes;
    std::vector<CField> m_fields;
    bool m_cells;
    Pass m_pass = Pass::Writing;
    const Bytes* m_expected = nullptr;  // what a probe compares with
    bool m_equal = true;
    std::size_t m_at = 0;
};

// gtest shows a state by the fields that make it.
inline void PrintTo(const CDocState& s, std::ostream* os) { *os << s.Size() << " bytes of document state"; }

}  // namespace orvex::test
