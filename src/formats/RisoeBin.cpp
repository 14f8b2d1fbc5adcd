/*
 * Walks a buffer of records from front to back and makes a heating curve from one record's counts.
 * ReadBinFile asks ReadRecord for the record at the current offset and steps on by the LENGTH it
 * hands back; the first fault ends the walk and keeps the records before it. CHeader reads without
 * checking bounds, so ReadRecord first makes sure that the whole header lies in the buffer.
 * TlGlowCurve works later on a finished record alone and does not look at its light type.
 */
#include "formats/RisoeBin.h"

#include <cstring>

namespace orvex {

namespace {

// 0 stands for a version not known here; ReadRecord and LooksLikeBin both refuse on it.
int HeaderSize(int version) {
    switch (version) {
    case 3:
    case 4: return 272;
    case 5: return 423;
    case 6:
    case 7: return 447;
    case 8: return 507;
    default: return 0;
    }
}

// Little-endian reads inside a header already known to lie in the buffer.
struct CHeader {
    const std::uint8_t* h;
    // The sign is made by hand: byte 255 gives 255 - 256 = -1.
    int I8(int at) const { return h[at] < 128 ? h[at] : h[at] - 256; }
    std::int32_t I16(int at) const { return static_cast<std::int16_t>(h[at] | (h[at + 1] << 8)); }
    std::int32_t I32(int at) const {
        // The bytes are joined as unsigned, because shifting a byte of 128 or more by 24 would not
        // fit a signed int; memcpy then keeps the bits as they are.
        const std::uint32_t v = static_cast<std::uint32_t>(h[at]) | (static_cast<std::uint32_t>(h[at + 1]) << 8) |
                                (static_cast<std::uint32_t>(h[at + 2]) << 16) |
                                (static_cast<std::uint32_t>(h[at + 3]) << 24);
        std::int32_t s;
        std::memcpy(&s, &v, 4);
        return s;
    }
    float F32(int at) const {
        const std::int32_t bits = I32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // A length byte and up to `room` characters.
    std::string Text(int at, int room) const {
        // A length byte above the field's room is cut to it, so 200 in a 20-character field yields
        // 20 characters and does not run into the next field.
        const int n = h[at] < room ? h[at] : room;
        return std::string(reinterpret_cast<const char*>(h + at + 1), static_cast<std::size_t>(n));
    }
};

// What these versions lack (set, grain, anTime, irrDoseRate, fileName, user) keeps the record's
// defaults.
void ReadOldFields(const CHeader& h, CBinRecord& r) {
    r.lightType = h.I8(8);
    r.low = h.F32(9);
    r.high = h.F32(13);
    r.rate = h.F32(17);
    r.tolDelay = h.I16(27);
    r.tolOn = h.I16(29);
    r.tolOff = h.I16(31);
    r.position = h.h[33];
    r.run = h.h[34];
    r.time = h.Text(35, 6);
    r.date = h.Text(42, 6);
    r.dataType = h.I8(67);
    r.irrTime = h.F32(68);
    r.irrUnit = h.I8(73);
    r.anTemp = h.F32(79);
    r.sample = h.Text(105, 20);
    r.comment = h.Text(126, 80);
}

void ReadNewFields(const CHeader& h, int version, CBinRecord& r) {
    // Offsets of version 08; one less from 15 on before it, a further 4
    // less from 369 on in 05.
    const auto at = [version](int v8) {
        // In 06, for example, offset 279 becomes 278, while 14 and below stay as they are.
        return v8 < 15 || version == 8 ? v8 : v8 - 1 - (version == 5 && v8 >= 369 ? 4 : 0);
    };
    // The version has to be tested too: before 08, byte 14 is the low byte of RUN, and a run
    // numbered 128 would pass for an ROI record.
    r.roi = version == 8 && h.h[14] == 128;
    r.run = h.I16(at(15));
    r.set = h.I16(at(17));
    r.position = h.I16(at(19));
    r.grain = h.I16(at(21));
    r.sample = h.Text(at(29), 20);
    r.comment = h.Text(at(50), 80);
    r.fileName = h.Text(at(133), 100);
    r.user = h.Text(at(234), 30);
    r.time = h.Text(at(265), 6);
    r.date = h.Text(at(272), 6);
    r.dataType = h.I8(at(279));
    r.lightType = h.I8(at(324));
    r.low = h.F32(at(330));
    r.high = h.F32(at(334));
    r.rate = h.F32(at(338));
    r.anTemp = h.F32(at(346));
    r.anTime = h.F32(at(350));
    r.tolDelay = h.I16(at(354));
    r.tolOn = h.I16(at(356));
    r.tolOff = h.I16(at(358));
    r.irrTime = h.F32(at(360));
    r.irrDoseRate = h.F32(at(365));
}

std::string Fault(int number, std::size_t offset, const std::string& what) {
    return "record " + std::to_string(number) + " at byte " + std::to_string(offset) + ": " + what;
}

// One record at `at`; its LENGTH in `length`, or the fault.
std::string ReadRecord(const std::uint8_t* data, std::size_t size, std::size_t at, CBinRecord& r,
                       std::int64_t& length) {
    // The caller keeps at below size, so at least the version byte can be read.
    const std::size_t left = size - at;
    const int version = data[at];
    const int header = HeaderSize(version);
    if (header == 0) return "the version byte is " + std::to_string(version) + ", not 03 to 08";
    // This must come before any read through CHeader.
    if (left < static_cast<std::size_t>(header)) return "the header ends beyond the end of the file";
    const CHeader h{data + at};
    const bool old = version < 5;
    // The 16-bit LENGTH is taken as unsigned: 8200 counts need 272 + 32800 = 33072 bytes, which
    // would be negative as an int16.
    length = old ? static_cast<std::uint16_t>(h.I16(2)) : h.I32(2);
    const std::int64_t points = old ? h.I16(6) : h.I32(10);
    r.version = version;
    if (old)
        ReadOldFields(h, r);
    else
        ReadNewFields(h, version, r);
    // LENGTH is the only guide past an ROI record. Being at least the header's size, it is
    // positive, which makes the cast below valid and moves the walk forward.
    if (r.roi) {
        if (length < header) return "an ROI record shorter than its header";
        if (static_cast<std::uint64_t>(length) > left) return "the record ends beyond the end of the file";
        return {};
    }
    if (points <= 0) return "NPOINTS is " + std::to_string(points);
    // The product is made in 64 bits, since four times a large NPOINTS does not fit 32. A version
    // 08 record of 250 points must say 507 + 1000 = 1507.
    if (length != header + 4 * points)
        return "LENGTH " + std::to_string(length) + " is not the header and " + std::to_string(points) + " counts";
    // Checked before the resize, so that a damaged NPOINTS cannot claim memory for counts the file
    // does not hold.
    if (static_cast<std::uint64_t>(length) > left) return "the counts end beyond the end of the file";
    r.counts.resize(static_cast<std::size_t>(points));
    for (std::int64_t i = 0; i < points; ++i)
        r.counts[static_cast<std::size_t>(i)] = h.I32(header + 4 * static_cast<int>(i));
    return {};
}

}  // namespace

// Only the start is judged, not whether the record fits the buffer, so the first bytes of a file
// are enough. The size test comes first and covers an empty buffer.
bool LooksLikeBin(const std::uint8_t* data, std::size_t size) {
    if (size < 14 || HeaderSize(data[0]) == 0 || data[1] != 0) return false;
    const CHeader h{data};
    const std::int64_t length = data[0] < 5 ? static_cast<std::uint16_t>(h.I16(2)) : h.I32(2);
    return length >= HeaderSize(data[0]);
}

// An empty buffer gives no records and no fault.
CBinFile ReadBinFile(const std::uint8_t* data, std::size_t size) {
    CBinFile file;
    for (std::size_t at = 0; at < size;) {
        CBinRecord r;
        r.number = static_cast<int>(file.records.size()) + 1;
        r.offset = static_cast<std::int64_t>(at);
        std::int64_t length = 0;
        const std::string fault = ReadRecord(data, size, at, r, length);
        if (!fault.empty()) {
            file.fault = Fault(r.number, at, fault);
            break;
        }
        // Added only once it is free of faults, so a half-read record does not reach the list.
        file.records.push_back(std::move(r));
        // LENGTH lies between the header's size and the bytes left, so the offset grows each time
        // and does not pass the end.
        at += static_cast<std::size_t>(length);
    }
    return file;
}

CGlowCurve TlGlowCurve(const CBinRecord& r) {
    CGlowCurve g;
    const int n = static_cast<int>(r.counts.size());
    const double kelvin = 273.15;
    const int d = r.tolDelay, on = r.tolOn, off = r.tolOff;
    // The bitwise or is 0 only when the three are all 0.
    const bool described = d >= 0 && on >= 0 && off >= 0 && (d | on | off) != 0;
    // Past this test the three add up to n, which keeps the indexes into counts below in range.
    if (!described || d + on + off != n) {
        if (described)
            g.warning = "TOLDELAY + TOLON + TOLOFF (" + std::to_string(d + on + off) + ") is not the " +
                        std::to_string(n) + " channels: the plain ramp LOW to HIGH is used";
        for (int k = 1; k <= n; ++k) {
            // With LOW 0, HIGH 500 and 250 channels, channel 1 lies at 2 C (275.15 K) and channel
            // 250 at 500 C (773.15 K).
            g.x.push_back(static_cast<float>(r.low + k * (static_cast<double>(r.high) - r.low) / n + kelvin));
            g.y.push_back(static_cast<float>(r.counts[static_cast<std::size_t>(k - 1)]));
        }
        return g;
    }
    for (int k = 1; k <= d; ++k) {
        g.x.push_back(static_cast<float>(r.low + k * (static_cast<double>(r.anTemp) - r.low) / d + kelvin));
        g.y.push_back(static_cast<float>(r.counts[static_cast<std::size_t>(k - 1)]));
    }
    // Where there is a first ramp it must rise too, or the second is left out; with d 0 the record
    // may begin with the hold.
    const bool secondRises = off > 0 && r.high > r.anTemp && (d == 0 || r.anTemp > r.low);
    if (secondRises)
        for (int k = 1; k <= off; ++k) {
            g.x.push_back(static_cast<float>(r.anTemp + k * (static_cast<double>(r.high) - r.anTemp) / off + kelvin));
            // d + on steps over the first ramp and the hold: with 100 and 50 channels there, k = 1
            // reads index 150.
            g.y.push_back(static_cast<float>(r.counts[static_cast<std::size_t>(d + on + k - 1)]));
        }
    std::string left;
    if (on > 0) left = std::to_string(on) + " channels of the hold at " + std::to_string(r.anTemp) + " C";
    if (off > 0 && !secondRises)
        left += (left.empty() ? "" : " and ") + std::to_string(off) + " channels of a second ramp that does not rise";
    if (!left.empty()) g.warning = "the glow curve is the heating ramp; " + left + " are left out";
    return g;
}

std::string LightTypeName(int t) {
    static const char* const names[] = {"TL",  "OSL", "IRSL", "M-IR", "M-VIS", "TOL", "TRPOSL",
                                        "RIR", "RBR", "USER", "POSL", "SGOSL", "RL",  "XRF"};
    // A number outside the table, negative ones included, is shown as it is: 14 gives "type 14".
    return t >= 0 && t < static_cast<int>(sizeof names / sizeof names[0]) ? names[t] : "type " + std::to_string(t);
}

std::string DataTypeName(int t) {
    static const char* const names[] = {"natural",          "N+dose",          "bleach", "bleach+dose",
                                        "natural (bleach)", "N+dose (bleach)", "dose",   "background"};
    return t >= 0 && t < static_cast<int>(sizeof names / sizeof names[0]) ? names[t] : "type " + std::to_string(t);
}

}  // namespace orvex
