// Spare bytes of the .orx record: the 512 bytes after a glow curve's fit
// block, which the instrument writes as zero and the reader passes over.
// Every use of them is claimed in one table (offset within the trailer,
// size, mark, meaning); a field counts only where its four-byte mark
// stands, so that a record without the mark (every record the instrument or
// an earlier program wrote) reads exactly as before, and no two uses
// overlap.  A field's value follows its mark, little-endian.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "document/HeaderLayout.h"

namespace orvex::spare {

inline constexpr int kTrailerSize = 512;

struct CField {
    int offset;  // within the trailer
    int size;    // mark and value
    char mark[4];
    const char* meaning;
};

// clang-format off
inline constexpr CField kHeatRate = {0, 8, {'H', 'R', 'A', 'T'},
    "heating rate of the curve in K/s (float32, 0.001..100) where byte 323 of the header does not give it: "
    "a curve without a heating program, or a rate the user set"};
inline constexpr CField kFitBackground = {8, 20, {'B', 'K', 'G', 'D'},
    "background term of the curve's fit: kind (int32: 1 a + b exp(T/c), 2 a + b T) and a, b, c (float32 each)"};
inline constexpr CField kMeasurement = {28, 16, {'M', 'E', 'A', 'S'},
    "how an instrument file's record was measured: position, run and set (int16 each), data type (int8: a BIN "
    "DTYPE 0..7, -1 not told), dose unit (int8: 1 Gy, 2 s of irradiation, 0 no dose) and dose (float32)"};
inline constexpr CField kDoseEntry = {44, 12, {'D', 'O', 'S', 'E'},
    "dose the user gave the curve for the dose response: unit (int8: 1 Gy, 2 s of irradiation, 0 none), natural "
    "(int8: 1 of unknown dose), two zero bytes, dose (float32)"};
inline constexpr CField kFitLoss = {56, 8, {'L', 'O', 'S', 'S'},
    "what the curve's fit lowers (int32: 1 least absolute deviations, 2 the Poisson deviance); without the mark, "
    "least squares with the weights of the fit block, or the Poisson deviance where an earlier version of the "
    "program wrote 2 as the weight flag"};
inline constexpr CField kFields[] = {kHeatRate, kFitBackground, kMeasurement, kDoseEntry, kFitLoss};
// clang-format on

constexpr bool NoOverlaps() {
    const int n = static_cast<int>(sizeof kFields / sizeof kFields[0]);
    for (int i = 0; i < n; ++i) {
        if (kFields[i].offset < 0 || kFields[i].offset + kFields[i].size > kTrailerSize) return false;
        for (int j = i + 1; j < n; ++j)
            if (kFields[i].offset < kFields[j].offset + kFields[j].size &&
                kFields[j].offset < kFields[i].offset + kFields[i].size)
                return false;
    }
    return true;
}
static_assert(NoOverlaps(), "every spare field lies in the trailer, each apart from the others");

// A field's value bytes after its mark; nullptr where the mark is not there.
inline const std::uint8_t* FieldValue(const std::uint8_t* trailer, const CField& f) {
    return std::memcmp(trailer + f.offset, f.mark, 4) == 0 ? trailer + f.offset + 4 : nullptr;
}
// Writes a field's mark and gives its value bytes.
inline std::uint8_t* MarkField(std::uint8_t* trailer, const CField& f) {
    std::memcpy(trailer + f.offset, f.mark, 4);
    return trailer + f.offset + 4;
}

// The float after a field's mark, or `absent` where the mark is not there.
inline float ReadFloat(const std::uint8_t* trailer, const CField& f, float absent) {
    const std::uint8_t* v = FieldValue(trailer, f);
    return v == nullptr ? absent : hdr::F32(v, 0);
}

inline void WriteFloat(std::uint8_t* trailer, const CField& f, float v) { hdr::SetF32(MarkField(trailer, f), 0, v); }

// The fit's background term: its kind (0 where the mark is not there, the
// kind is not one or a parameter is not a finite number) and its three
// parameters.
struct CBackgroundField {
    std::int32_t kind = 0;
    float para[3] = {};
};
inline CBackgroundField ReadBackground(const std::uint8_t* trailer) {
    CBackgroundField b;
    const std::uint8_t* v = FieldValue(trailer, kFitBackground);
    if (v == nullptr) return b;
    b.kind = hdr::I32(v, 0);
    bool finite = true;
    for (int i = 0; i < 3; ++i) {
        b.para[i] = hdr::F32(v, 4 + 4 * i);
        finite = finite && std::isfinite(b.para[i]);
    }
    if ((b.kind != 1 && b.kind != 2) || !finite) b = {};
    return b;
}
inline void WriteBackground(std::uint8_t* trailer, const CBackgroundField& b) {
    if (b.kind != 1 && b.kind != 2) return;
    std::uint8_t* v = MarkField(trailer, kFitBackground);
    hdr::SetI32(v, 0, b.kind);
    for (int i = 0; i < 3; ++i) hdr::SetF32(v, 4 + 4 * i, b.para[i]);
}

// How a record of an instrument file was measured (absent for every other
// curve).
struct CMeasurementField {
    bool present = false;
    std::int16_t position = 0, run = 0, set = 0;
    std::int8_t dataType = -1;  // BIN DTYPE 0..7, -1 not told
    std::int8_t doseUnit = 0;   // 1 Gy, 2 s of irradiation, 0 no dose
    float dose = 0;
    bool operator==(const CMeasurementField& o) const {
        return present == o.present && position == o.position && run == o.run && set == o.set &&
               dataType == o.dataType && doseUnit == o.doseUnit && dose == o.dose;
    }
};
inline CMeasurementField ReadMeasurement(const std::uint8_t* trailer) {
    CMeasurementField m;
    const std::uint8_t* v = FieldValue(trailer, kMeasurement);
    if (v == nullptr) return m;
    m.present = true;
    m.position = static_cast<std::int16_t>(hdr::U16(v, 0));
    m.run = static_cast<std::int16_t>(hdr::U16(v, 2));
    m.set = static_cast<std::int16_t>(hdr::U16(v, 4));
    m.dataType = static_cast<std::int8_t>(v[6]);
    m.doseUnit = static_cast<std::int8_t>(v[7]);
    m.dose = hdr::F32(v, 8);
    if (m.dataType < -1 || m.dataType > 7) m.dataType = -1;
    if (m.doseUnit < 0 || m.doseUnit > 2 || !std::isfinite(m.dose)) m.doseUnit = 0, m.dose = 0;
    return m;
}
inline void WriteMeasurement(std::uint8_t* trailer, const CMeasurementField& m) {
    if (!m.present) return;
    std::uint8_t* v = MarkField(trailer, kMeasurement);
    hdr::SetU16(v, 0, static_cast<std::uint16_t>(m.position));
    hdr::SetU16(v, 2, static_cast<std::uint16_t>(m.run));
    hdr::SetU16(v, 4, static_cast<std::uint16_t>(m.set));
    v[6] = static_cast<std::uint8_t>(m.dataType);
    v[7] = static_cast<std::uint8_t>(m.doseUnit);
    hdr::SetF32(v, 8, m.dose);
}

// The dose the user gave a curve (the dose-response table), which stands
// before the instrument's: a dose in a unit, or natural (unknown dose).
struct CDoseEntryField {
    bool present = false;
    std::int8_t unit = 0;  // 1 Gy, 2 s of irradiation, 0 none
    bool natural = false;
    float dose = 0;
    bool operator==(const CDoseEntryField& o) const {
        return present == o.present && unit == o.unit && natural == o.natural && dose == o.dose;
    }
};
inline CDoseEntryField ReadDoseEntry(const std::uint8_t* trailer) {
    CDoseEntryField e;
    const std::uint8_t* v = FieldValue(trailer, kDoseEntry);
    if (v == nullptr) return e;
    e.unit = static_cast<std::int8_t>(v[0]);
    e.natural = v[1] == 1;
    e.dose = hdr::F32(v, 4);
    if (e.unit < 0 || e.unit > 2 || !std::isfinite(e.dose)) e.unit = 0, e.dose = 0;
    e.present = e.natural || e.unit != 0;
    return e;
}
inline void WriteDoseEntry(std::uint8_t* trailer, const CDoseEntryField& e) {
    if (!e.present) return;
    std::uint8_t* v = MarkField(trailer, kDoseEntry);
    v[0] = static_cast<std::uint8_t>(e.unit);
    v[1] = e.natural ? 1 : 0;
    v[2] = v[3] = 0;
    hdr::SetF32(v, 4, e.dose);
}

// The fit's loss (FitLoss.h as an int: 0 l2, 1 l1, 2 Poisson); 0 where the
// mark is not there or the value is none of them.
inline int ReadLoss(const std::uint8_t* trailer) {
    const std::uint8_t* v = FieldValue(trailer, kFitLoss);
    const std::int32_t loss = v == nullptr ? 0 : hdr::I32(v, 0);
    return loss == 1 || loss == 2 ? loss : 0;
}
inline void WriteLoss(std::uint8_t* trailer, int loss) {
    if (loss == 1 || loss == 2) hdr::SetI32(MarkField(trailer, kFitLoss), 0, loss);
}

// The range a curve's own heating rate may take; others are not kept.
inline constexpr double kMinHeatRate = 0.001, kMaxHeatRate = 100;
inline bool IsHeatRate(float v) {
    return v >= static_cast<float>(kMinHeatRate) && v <= static_cast<float>(kMaxHeatRate);
}

}  // namespace orvex::spare
