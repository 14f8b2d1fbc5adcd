/*
 * Assembles binary test records in memory: a 20-byte preamble, a header, then the data, with
 * multi-byte numbers stored low byte first. Both record makers grow one buffer section by section
 * and fill in the length word at offset 16 last, once the final size is known. The Put and Get
 * helpers index the buffer without growing it, so the bytes must already exist.
 */
#include "RecordBuilder.h"

#include <cstring>

namespace orvex::test {

// Keeps only the low 16 bits: 70000 is stored as 4464, bytes 0x70 0x11.
void PutU16(Bytes& b, std::size_t off, unsigned v) {
    b[off] = static_cast<std::uint8_t>(v & 0xFF);
    b[off + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void PutI32(Bytes& b, std::size_t off, std::int32_t v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) b[off + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

void PutF32(Bytes& b, std::size_t off, float v) {
    std::int32_t i;
    std::memcpy(&i, &v, 4);
    PutI32(b, off, i);
}

std::int32_t GetI32(const Bytes& b, std::size_t off) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b[off + static_cast<std::size_t>(i)]) << (8 * i);
    std::int32_t v;
    std::memcpy(&v, &u, 4);
    return v;
}

float GetF32(const Bytes& b, std::size_t off) {
    std::int32_t i = GetI32(b, off);
    float f;
    std::memcpy(&f, &i, 4);
    return f;
}

Bytes MakeHeader(int points) {
    Bytes h(1500, 0);
    // Make3DRecord replaces this word with its row count but leaves the copy at 342 alone.
    PutU16(h, 338, static_cast<unsigned>(points));
    PutU16(h, 310, 10);     // one time unit per point
    PutU16(h, 320, 3000);   // initial 300.0
    PutU16(h, 326, 3000);   // segment 1 ends at 300.0
    h[323] = 10;            // one degree per time unit
    PutU16(h, 328, 60000);  // segment 2 limit 6000.0
    PutU16(h, 342, static_cast<unsigned>(points));
    return h;
}

namespace {
Bytes Preamble(std::int32_t kind) {
    Bytes b(20, 0);
    PutI32(b, 0, 32);
    PutI32(b, 4, 1831);
    PutI32(b, 8, 105);
    PutI32(b, 12, kind);
    return b;
}
}  // namespace

Bytes Make2DRecord(const Bytes& header, const std::vector<float>& x, const std::vector<float>& y,
                   const FitBlockValues& fit) {
    Bytes b = Preamble(0);
    b.insert(b.end(), header.begin(), header.end());
    std::size_t off = b.size();
    // The fit block takes 552 bytes: 32 of leading words plus ten 52-byte peak entries. Two points
    // after a 1500-byte header give 20 + 1500 + 16 + 552 + 512 = 2600 bytes.
    b.resize(off + 8 * x.size() + 552 + 512, 0);
    // y needs at least as many values as x.
    for (std::size_t i = 0; i < x.size(); ++i) {
        PutF32(b, off + 8 * i, x[i]);
        PutF32(b, off + 8 * i + 4, y[i]);
    }
    std::size_t B = off + 8 * x.size();
    PutI32(b, B, fit.peaks);
    PutI32(b, B + 4, fit.paras);
    PutI32(b, B + 8, fit.start);
    PutI32(b, B + 12, fit.end);
    PutF32(b, B + 16, fit.r);
    PutI32(b, B + 20, fit.weightVar);
    PutF32(b, B + 24, fit.weightExp);
    PutI32(b, B + 28, fit.func);
    // Ten entries are written whatever fit.peaks says; para[1][2] lands at B + 44 + 52 + 8 = B +
    // 104.
    for (std::size_t p = 0; p < 10; ++p) {
        PutF32(b, B + 32 + 52 * p, fit.pos[p]);
        PutF32(b, B + 36 + 52 * p, fit.height[p]);
        PutF32(b, B + 40 + 52 * p, fit.area[p]);
        for (std::size_t k = 0; k < 10; ++k) PutF32(b, B + 44 + 52 * p + 4 * k, fit.para[p][k]);
    }
    PutI32(b, 16, static_cast<std::int32_t>(b.size()));
    return b;
}

// The header is a copy, so the caller's stays unchanged; cells are appended without a check
// against rows times columns.
Bytes Make3DRecord(Bytes header, const std::vector<float>& yAxis, const std::vector<float>& xAxis,
                   const std::vector<float>& cells, std::int32_t kind) {
    PutU16(header, 338, static_cast<unsigned>(yAxis.size()));
    PutU16(header, 288, static_cast<unsigned>(xAxis.size()));
    Bytes b = Preamble(kind);
    b.insert(b.end(), header.begin(), header.end());
    auto append = [&b](const std::vector<float>& v) {
        std::size_t off = b.size();
        b.resize(off + 4 * v.size());
        for (std::size_t i = 0; i < v.size(); ++i) PutF32(b, off + 4 * i, v[i]);
    };
    append(yAxis);
    append(xAxis);
    append(cells);
    PutI32(b, 16, static_cast<std::int32_t>(b.size()));
    return b;
}

}  // namespace orvex::test
