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

// A solid pen: the only style the program draws with.
struct CPen {
    int width = 1;
    COLORREF colour = 0;
};

}  // namespace orvex
