// Builds .orx records byte by byte, independently of the program's writer,
// so that tests can check the reader and the writer against the layout and
// make malformed variants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvex::test {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& b, std::size_t off, unsigned v);
void PutI32(Bytes& b, std::size_t off, std::int32_t v);
void PutF32(Bytes& b, std::size_t off, float v);
std::int32_t GetI32(const Bytes& b, std::size_t off);
float GetF32(const Bytes& b, std::size_t off);

// A 1500-byte header with a simple heating program: segment 2 only, n
// points starting at 300.0 with one degree per point.
Bytes MakeHeader(int points);

struct FitBlockValues {
    std::int32_t peaks = 2, paras = 3, start = 1, end = 4;
    float r = 0.875f;
    std::int32_t weightVar = 1;
    float weightExp = 0.5f;
    std::int32_t func = 1;
    float pos[10] = {}, height[10] = {}, area[10] = {};
    float para[10][10] = {};
};

// A complete 2D record: preamble, header, (x, y) pairs, fit block and 512
// trailing bytes; the length word is the true length.
Bytes Make2DRecord(const Bytes& header, const std::vector<float>& x, const std::vector<float>& y,
                   const FitBlockValues& fit);
// A complete 3D record with the header's count words set to rows and cols.
Bytes Make3DRecord(Bytes header, const std::vector<float>& yAxis, const std::vector<float>& xAxis,
                   const std::vector<float>& cellsRowByRow, std::int32_t kind = 1);

}  // namespace orvex::test
