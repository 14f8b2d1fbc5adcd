// Lines into a pixel buffer: the pixels a thin and a wide line set, the end
// point left out, inversion that undoes itself, and segments far off the
// buffer cut to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PixelLines.h"

namespace orvex {
namespace {

constexpr std::uint32_t kInk = 0xFF102030u;

struct CBuffer {
    CBuffer(int w, int h) : pixels(static_cast<std::size_t>(w * h), 0xFF000000u), buffer{pixels.data(), w, h, w} {}
    CDrawnSegment Line(int x0, int y0, int x1, int y1, bool wide = false, bool invert = false) {
        return DrawPixelLine(buffer, {x0, y0}, {x1, y1}, kInk, wide, invert);
    }
    // The buffer as rows of '#' (ink), '.' (untouched), 'i' (inverted) and
    // 'x' (inverted ink).
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int y = 0; y < buffer.height; ++y) {
            std::string r;
            for (int x = 0; x < buffer.width; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y * buffer.width + x)];
                r += p == kInk                   ? '#'
                     : p == 0xFF000000u          ? '.'
                     : p == 0xFFFFFFFFu          ? 'i'
                     : p == (kInk ^ 0x00FFFFFFu) ? 'x'
                                                 : '?';
            }
            rows.push_back(r);
        }
        return rows;
    }
    std::vector<std::uint32_t> pixels;
    CPixelBuffer buffer;
};

TEST(PixelLines, ThinAndWideLinesWithoutTheirEndPoint) {
    const struct {
        const char* name;
        int x0, y0, x1, y1;
        bool wide;
        std::vector<std::string> rows;
    } cases[] = {
        {"flat", 0, 1, 4, 1, false, {".....", "####.", ".....", "....."}},
        {"flat and wide: the pixel below", 0, 1, 4, 1, true, {".....", "####.", "####.", "....."}},
        {"steep and wide: the pixel to the right", 1, 0, 1, 3, true, {".##..", ".##..", ".##..", "....."}},
        {"diagonal, right to left", 3, 0, 0, 3, false, {"...#.", "..#..", ".#...", "....."}},
        {"wide at the buffer's edge: the second pixel is left out",
         4,
         0,
         4,
         3,
         true,
         {"....#", "....#", "....#", "....."}},
        {"a point: nothing", 2, 2, 2, 2, false, {".....", ".....", ".....", "....."}},
    };
    for (const auto& c : cases) {
        CBuffer b(5, 4);
        b.Line(c.x0, c.y0, c.x1, c.y1, c.wide);
        EXPECT_EQ(b.Rows(), c.rows) << c.name;
    }
}

TEST(PixelLines, InvertingTwiceGivesThePixelsBack) {
    CBuffer b(6, 3);
    b.Line(0, 1, 6, 1);
    const std::vector<std::uint32_t> drawn = b.pixels;
    b.Line(3, 0, 3, 3, false, true);
    EXPECT_EQ(b.Rows(), (std::vector<std::string>{"...i..", "###x##", "...i.."}));
    b.Line(3, 0, 3, 3, false, true);
    EXPECT_EQ(b.pixels, drawn);
}

// A value far beyond the plot's range gives a segment of 10^9 pixels: it is
// cut to the buffer, draws only there and says where it was drawn.
TEST(PixelLines, FarSegmentsAreCutToTheBuffer) {
    CBuffer b(8, 8);
    const CDrawnSegment s = b.Line(-1000000000, 3, 1000000000, 3);
    ASSERT_TRUE(s.drawn);
    EXPECT_EQ(s.from.x, -2);
    EXPECT_EQ(s.to.x, 9);
    EXPECT_EQ(b.Rows()[3], "########");
    EXPECT_EQ(b.Rows()[2], "........");

    CBuffer off(8, 8);
    EXPECT_FALSE(off.Line(20, -50, 40, -5).drawn);
    EXPECT_FALSE(off.Line(-5, 2, -5, 6).drawn);  // parallel to an edge, outside it
    EXPECT_EQ(off.pixels, CBuffer(8, 8).pixels);

    CPixelPoint a{-10, -10}, c{20, 20};
    ASSERT_TRUE(ClipSegment(a, c, 0, 0, 9, 9));
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(c.x, 9);
    EXPECT_EQ(c.y, 9);
}

}  // namespace
}  // namespace orvex
