// Colours and pens as the document stores them: COLORREF is 0x00BBGGRR,
// red in the low byte.
#pragma once

#include <cstdint>

namespace orvex {

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// A pen: solid on screen; the pictures for publication also draw dashed,
// dotted and dash-dotted lines, so that the peaks stay apart in greyscale.
enum class PenStyle { Solid, Dash, Dot, DashDot };
struct CPen {
    int width = 1;
    COLORREF colour = 0;
    PenStyle style = PenStyle::Solid;
};

}  // namespace orvex
