// Risø BIN/BINX files, versions 03 to 08: a plain sequence of records,
// little-endian, versions mixed freely.  A record starts with VERSION (u8)
// and a pad byte, then LENGTH, PREVIOUS and NPOINTS (int16 in 03/04, int32
// in 05-08), then the rest of its header (272 bytes in all in 03/04, 423 in
// 05, 447 in 06/07, 507 in 08, counted from the record's first byte), then
// NPOINTS int32 counts; the next record starts LENGTH bytes after this
// one's start.  In version 08, RECTYPE (u8 at 14) 128 marks a record of ROI
// definitions without counts: it is counted and skipped.
//
// Fields of version 08 (05-07: every offset from 15 on one less, and 05 a
// further 4 less from 369 on): RUN i16 15, SET i16 17, POSITION i16 19,
// GRAIN i16 21, SAMPLE 29 (a length byte and 20 characters), COMMENT 50
// (1+80), FNAME 133 (1+100), USER 234 (1+30), TIME 265 (1+6, HHMMSS), DATE
// 272 (1+6, ddmmyy), DTYPE i8 279, LTYPE i8 324 (0 TL), LOW f32 330, HIGH
// f32 334 (degrees C), RATE f32 338 (K/s), AN_TEMP f32 346, AN_TIME f32 350,
// TOLDELAY i16 354, TOLON i16 356, TOLOFF i16 358, IRR_TIME f32 360 (s),
// IRR_DOSERATE f32 365 (Gy/s).  Versions 03/04: LTYPE i8 8, LOW/HIGH/RATE
// f32 9/13/17, TOLDELAY/TOLON/TOLOFF i16 27/29/31, POSITION u8 33, RUN u8
// 34, TIME 35, DATE 42, DTYPE 67, IRR_TIME f32 68 in IRR_UNIT (i8 73: 0 Gy,
// 1 rad, 2 s, 3 min, 4 h), AN_TEMP f32 79, SAMPLE 105 (1+20), COMMENT 126
// (1+80); no dose rate, set, grain, file name or user.
//
// Refused, with the record's number and byte offset, keeping the records
// read before: a version byte other than 3-8, a header or counts beyond the
// end of the file, NPOINTS 0 or negative, a LENGTH that is not the header
// and the counts (or, for an ROI record, shorter than its header).  Nothing
// beyond the buffer is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvex {

struct CBinRecord {
    int number = 0;           // 1, 2, ... in file order, ROI records counted
    std::int64_t offset = 0;  // of its first byte in the file
    int version = 0;
    bool roi = false;   // ROI definitions (08, RECTYPE 128): no counts
    int lightType = 0;  // LTYPE: 0 TL
    int run = 0, set = 0, position = 0, grain = 0;
    std::string sample, comment, fileName, user, time, date;
    int dataType = 0;         // DTYPE: 0 natural, 1 N+dose, 2 bleach, ...
    float low = 0, high = 0;  // degrees C
    float rate = 0;           // K/s
    float anTemp = 0, anTime = 0;
    int tolDelay = 0, tolOn = 0, tolOff = 0;
    float irrTime = 0;      // s (03/04: in irrUnit)
    float irrDoseRate = 0;  // Gy/s; 0 where the version has none
    int irrUnit = -1;       // 03/04 only
    std::vector<std::int32_t> counts;
};

struct CBinFile {
    std::vector<CBinRecord> records;
    std::string fault;  // empty when the whole file was read
};

// Whether the bytes begin like a BIN/BINX record: a version 3-8, a zero pad
// byte and a LENGTH that fits the version's header.
bool LooksLikeBin(const std::uint8_t* data, std::size_t size);

CBinFile ReadBinFile(const std::uint8_t* data, std::size_t size);

// The glow curve of a TL record: X in kelvin (degrees C + 273.15), rising,
// with its counts.  Channel k = 1..N of a plain ramp lies at LOW + k (HIGH -
// LOW) / N.  A record that describes a ramp LOW -> AN_TEMP over TOLDELAY
// channels, a hold at AN_TEMP over TOLON and a ramp AN_TEMP -> HIGH over
// TOLOFF (the three adding up to NPOINTS, not all 0) gives its ramps: the
// hold's channels are left out (their temperature does not rise), and so is
// a second ramp that does not rise; the warning says so.  When the three
// are all 0 the plain ramp holds; when they do not add up to NPOINTS the
// plain ramp holds, with a warning.
struct CGlowCurve {
    std::vector<float> x, y;
    std::string warning;
};
CGlowCurve TlGlowCurve(const CBinRecord& r);

// "TL", "OSL", ... for LTYPE; "natural", "N+dose", ... for DTYPE.
std::string LightTypeName(int lightType);
std::string DataTypeName(int dataType);

}  // namespace orvex
