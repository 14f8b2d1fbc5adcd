/*
 * Checks the binary archive over its two backings, a memory buffer and a stdio stream. Values are
 * stored first and the same bytes then loaded, which pins the byte order and the lengths. The
 * failure cases pin that the first error stays, that later reads give zero and that nothing goes
 * past the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TempDir.h"
#include "platform/Archive.h"

namespace orvex {
namespace {

TEST(Archive, WritesLittleEndianWordsAndReadsThemBack) {
    std::vector<std::uint8_t> buf(64);
    CArchive out(buf.data(), buf.size(), 0, CArchive::Mode::Store);
    out.WriteInt(1831);
    out.WriteFloat(1.5f);
    out.WriteByte(7);
    const float many[3] = {-2.0f, 0.25f, 3e8f};
    out.WriteFloats(many, 3);
    ASSERT_TRUE(out.Ok());
    EXPECT_EQ(out.Length(), 4 + 4 + 1 + 12);
    // 1831 = 0x0727, low byte first; 1.5f = 0x3FC00000.
    EXPECT_EQ(buf[0], 0x27);
    EXPECT_EQ(buf[1], 0x07);
    EXPECT_EQ(buf[2], 0);
    // The float fills bytes 4 to 7, so its top byte 0x3F comes last and 0xC0 just before it.
    EXPECT_EQ(buf[7], 0x3F);
    EXPECT_EQ(buf[6], 0xC0);

    // Loading is told how many bytes are valid: the 21 just stored, of the buffer's 64.
    CArchive in(buf.data(), buf.size(), static_cast<std::size_t>(out.Length()), CArchive::Mode::Load);
    EXPECT_EQ(in.ReadInt(), 1831);
    EXPECT_EQ(in.ReadFloat(), 1.5f);
    EXPECT_EQ(in.ReadByte(), 7);
    float back[3];
    in.ReadFloats(back, 3);
    EXPECT_EQ(std::memcmp(back, many, sizeof many), 0);
    EXPECT_TRUE(in.Ok());
}

TEST(Archive, ErrorsAreStickyAndReadsPastTheEndGiveZero) {
    std::uint8_t buf[6] = {1, 0, 0, 0, 9, 9};
    CArchive in(buf, sizeof buf, sizeof buf, CArchive::Mode::Load);
    EXPECT_EQ(in.ReadInt(), 1);
    EXPECT_EQ(in.ReadInt(), 0);  // only two bytes left
    EXPECT_EQ(in.GetError(), CArchive::Error::EndOfData);
    // Two bytes holding 9 are still there, so this zero can only come from the earlier error.
    EXPECT_EQ(in.ReadByte(), 0);  // nothing is read after an error

    in.WriteInt(5);  // wrong direction does not replace the first error
    EXPECT_EQ(in.GetError(), CArchive::Error::EndOfData);

    std::uint8_t small[4];
    CArchive out(small, sizeof small, 0, CArchive::Mode::Store);
    out.WriteInt(1);
    out.WriteByte(2);
    // The int filled all four bytes; the refused fifth leaves the length at 4.
    EXPECT_EQ(out.GetError(), CArchive::Error::BufferFull);
    EXPECT_EQ(out.Length(), 4);

    CArchive wrong(small, sizeof small, 0, CArchive::Mode::Store);
    wrong.ReadInt();
    EXPECT_EQ(wrong.GetError(), CArchive::Error::WrongDirection);
}

TEST(Archive, FileArchiveKnowsTheFileLength) {
    test::CTempDir dir;
    const std::string path = dir.File("a.bin");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        CArchive out(f, CArchive::Mode::Store);
        const float v[1000] = {};
        out.WriteFloats(v, 1000);
        out.WriteZeros(3);
        EXPECT_TRUE(out.Flush());
        EXPECT_EQ(out.Length(), 4003);
        // The archive outlives its stream here, so its bytes must have been handed over by Flush
        // before this close.
        std::fclose(f);
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    CArchive in(f, CArchive::Mode::Load);
    EXPECT_EQ(in.Length(), 4003);
    in.Skip(4000);
    EXPECT_TRUE(in.Ok());
    // Of 4003 bytes 3 are left, one fewer than asked for.
    in.Skip(4);
    EXPECT_FALSE(in.Ok());
    std::fclose(f);
}

}  // namespace
}  // namespace orvex
