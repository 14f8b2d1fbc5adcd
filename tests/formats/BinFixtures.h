// Small BIN/BINX records of any version written from the layout, for tests
// and the fuzz seeds: a TL record with its fields and counts.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace orvex::test {

// One record to be written by BinRecord. The defaults describe a valid version 8 TL record of 5
// counts; a test changes single fields, and by setting length or written apart from points it can
// make a record that contradicts itself.
struct CBinFields {
    int version = 8;
    int points = 5;
    int rectype = 1;
    int lightType = 0;
    int position = 3, run = 7, set = 2;
    std::string sample = "quartz A";
    float low = 20, high = 520, rate = 2, anTemp = 0;
    int tolDelay = 0, tolOn = 0, tolOff = 0;
    float irrTime = 100, irrDoseRate = 0.1f;
    int dataType = 1;
    std::int64_t length = -1;  // -1: the header and the counts
    int written = -1;          // counts written; -1: points
};

// Bytes before the first count. Versions 6 and 7 share 447; version 8 has 507, so its default
// record of 5 counts takes 507 + 4 * 5 = 527 bytes.
inline int BinHeaderSize(int version) { return version < 5 ? 272 : version == 5 ? 423 : version < 8 ? 447 : 507; }

// Builds the record in a zero-filled buffer, so fields not put below read as 0. Given counts are
// used as they are and do not change NPOINTS; without them the counts are 10, 20, 30 and so on.
inline std::vector<std::uint8_t> BinRecord(const CBinFields& f, const std::vector<std::int32_t>& counts = {}) {
    const int header = BinHeaderSize(f.version);
    std::vector<std::int32_t> c = counts;
    if (c.empty())
        for (int i = 0; i < (f.written >= 0 ? f.written : f.points); ++i) c.push_back(10 * (i + 1));
    std::vector<std::uint8_t> r(static_cast<std::size_t>(header) + 4 * c.size(), 0);
    // Copies in the machine's own byte order; memcpy also permits odd offsets such as 9.
    const auto put = [&r](int at, const void* v, std::size_t n) { std::memcpy(r.data() + at, v, n); };
    const auto i16 = [&put](int at, int v) {
        const std::int16_t s = static_cast<std::int16_t>(v);
        put(at, &s, 2);
    };
    const auto i32 = [&put](int at, std::int64_t v) {
        const std::int32_t s = static_cast<std::int32_t>(v);
        put(at, &s, 4);
    };
    const auto f32 = [&put](int at, float v) { put(at, &v, 4); };
    // A length byte followed by the characters, without a terminator.
    const auto text = [&r](int at, const std::string& s) {
        r[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(s.size());
        std::memcpy(r.data() + at + 1, s.data(), s.size());
    };
    // Taken from the finished buffer, so it agrees with the counts written unless the test sets a
    // LENGTH of its own.
    const std::int64_t length = f.length >= 0 ? f.length : static_cast<std::int64_t>(r.size());
    r[0] = static_cast<std::uint8_t>(f.version);
    // The old layout holds LENGTH and NPOINTS in 16 bits. Set, rectype and dose rate are not
    // written here, so a reader cannot get them back from these versions.
    if (f.version < 5) {
        i16(2, static_cast<int>(length));
        i16(6, f.points);
        r[8] = static_cast<std::uint8_t>(f.lightType);
        f32(9, f.low);
        f32(13, f.high);
        f32(17, f.rate);
        i16(27, f.tolDelay);
        i16(29, f.tolOn);
        i16(31, f.tolOff);
        r[33] = static_cast<std::uint8_t>(f.position);
        r[34] = static_cast<std::uint8_t>(f.run);
        r[67] = static_cast<std::uint8_t>(f.dataType);
        f32(68, f.irrTime);
        r[73] = 2;  // seconds
        f32(79, f.anTemp);
        text(105, f.sample);
    } else {
        // Offsets are given as in version 8. Versions 5 to 7 lack the rectype byte at 14, so later
        // fields move down by one: the low temperature at 330 goes to 329.
        const auto at = [&f](int v8) {
            return v8 < 15 || f.version == 8 ? v8 : v8 - 1 - (f.version == 5 && v8 >= 369 ? 4 : 0);
        };
        i32(2, length);
        i32(10, f.points);
        if (f.version == 8) r[14] = static_cast<std::uint8_t>(f.rectype);
        i16(at(15), f.run);
        i16(at(17), f.set);
        i16(at(19), f.position);
        text(at(29), f.sample);
        r[static_cast<std::size_t>(at(279))] = static_cast<std::uint8_t>(f.dataType);
        r[static_cast<std::size_t>(at(324))] = static_cast<std::uint8_t>(f.lightType);
        f32(at(330), f.low);
        f32(at(334), f.high);
        f32(at(338), f.rate);
        f32(at(346), f.anTemp);
        i16(at(354), f.tolDelay);
        i16(at(356), f.tolOn);
        i16(at(358), f.tolOff);
        f32(at(360), f.irrTime);
        f32(at(365), f.irrDoseRate);
    }
    for (std::size_t i = 0; i < c.size(); ++i) i32(header + 4 * static_cast<int>(i), c[i]);
    return r;
}

}  // namespace orvex::test
