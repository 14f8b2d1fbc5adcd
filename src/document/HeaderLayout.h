// Byte offsets of the 1500-byte instrument header and little-endian access
// to its fields.  Values marked x10 in the comments are stored in units of
// 0.1.
#pragma once

#include <cstdint>
#include <cstring>

namespace orvex::hdr {

inline constexpr int kUserName = 0;          // text, 30 bytes
inline constexpr int kSampleName = 30;       // text, 30 bytes
inline constexpr int kDescription = 60;      // text, 100 bytes
inline constexpr int kSupplement = 160;      // text, 100 bytes
inline constexpr int kWaveCoeff = 272;       // float32 x4, wavelength calibration
inline constexpr int kColumns = 288;         // uint16, wavelength pixels = columns of a spectrum
inline constexpr int kIntegration = 292;     // float32, integration time
inline constexpr int kAveraging = 296;       // int32
inline constexpr int kBackgroundTime = 304;  // int32
inline constexpr int kHighVoltage = 308;     // uint16
inline constexpr int kPeriod = 310;          // uint16 x10, measuring period per point
inline constexpr int kMeasureMode = 312;     // uint8
inline constexpr int kExciteSource = 313;    // uint8, 2 = X-ray tube
inline constexpr int kExcitePower = 314;     // uint8, 0 = no excitation information
inline constexpr int kExciteMode = 315;      // uint8
inline constexpr int kInitialTemp = 320;     // uint16 x10
inline constexpr int kRate1 = 322;           // uint8 x10, pre-heat rate
inline constexpr int kRate2 = 323;           // uint8 x10, measurement rate (m_heatRate)
inline constexpr int kRate3 = 324;           // uint8 x10, anneal rate
inline constexpr int kEnd1 = 326;            // uint16 x10, segment ends / hold times
inline constexpr int kEnd2 = 328;
inline constexpr int kEnd3 = 330;
inline constexpr int kTemp1 = 332;  // uint16 x10, segment temperatures shown
inline constexpr int kTemp2 = 334;
inline constexpr int kTemp3 = 336;
inline constexpr int kPoints = 338;          // uint16, points of a curve = rows of a spectrum
inline constexpr int kSegPoints1 = 340;      // uint16 x3, points of each segment
inline constexpr int kExciteFirst1 = 346;    // uint16 x3, first excitation point
inline constexpr int kExciteLast1 = 352;     // uint16 x3, last excitation point
inline constexpr int kDetectorTemp = 372;    // int32
inline constexpr int kTubeVoltage = 384;     // int32
inline constexpr int kTubeCurrent = 388;     // int32
inline constexpr int kOwnAxisMark = 392;     // 8 bytes, see MarkWithoutHeatingProgram
inline constexpr int kInstrumentFile = 404;  // text up to the end of the header

inline std::uint8_t U8(const std::uint8_t* h, int off) { return h[off]; }
inline std::uint16_t U16(const std::uint8_t* h, int off) {
    return static_cast<std::uint16_t>(h[off] | (h[off + 1] << 8));
}
inline std::int32_t I32(const std::uint8_t* h, int off) {
    std::uint32_t v = static_cast<std::uint32_t>(h[off]) | (static_cast<std::uint32_t>(h[off + 1]) << 8) |
                      (static_cast<std::uint32_t>(h[off + 2]) << 16) | (static_cast<std::uint32_t>(h[off + 3]) << 24);
    std::int32_t s;
    std::memcpy(&s, &v, 4);
    return s;
}
inline float F32(const std::uint8_t* h, int off) {
    std::int32_t bits = I32(h, off);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline void SetU16(std::uint8_t* h, int off, unsigned v) {
    h[off] = static_cast<std::uint8_t>(v & 0xFF);
    h[off + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
inline void SetI32(std::uint8_t* h, int off, std::int32_t v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) h[off + i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}
inline void SetF32(std::uint8_t* h, int off, float f) {
    std::int32_t bits;
    std::memcpy(&bits, &f, 4);
    SetI32(h, off, bits);
}

// A curve read from text has no heating program: its header gets empty
// segments and this mark in bytes the instrument leaves unused, so that its
// own temperatures are kept when its record is read back.  A header with any
// segment points always has its temperatures computed from the program.
inline constexpr char kOwnAxisText[8] = {'T', 'X', 'T', 'A', 'X', 'I', 'S', '\0'};

inline void MarkWithoutHeatingProgram(std::uint8_t* h) {
    for (int k = 0; k < 3; ++k) SetU16(h, kSegPoints1 + 2 * k, 0);
    std::memcpy(h + kOwnAxisMark, kOwnAxisText, sizeof kOwnAxisText);
}

// The points the heating program gives a temperature: those of its three
// segments.  A point beyond them keeps the temperature its record holds.
inline int ProgramPoints(const std::uint8_t* h) {
    return U16(h, kSegPoints1) + U16(h, kSegPoints1 + 2) + U16(h, kSegPoints1 + 4);
}

inline bool HasHeatingProgram(const std::uint8_t* h) {
    const bool noSegments = U16(h, kSegPoints1) == 0 && U16(h, kSegPoints1 + 2) == 0 && U16(h, kSegPoints1 + 4) == 0;
    return !(noSegments && std::memcmp(h + kOwnAxisMark, kOwnAxisText, sizeof kOwnAxisText) == 0);
}

}  // namespace orvex::hdr
