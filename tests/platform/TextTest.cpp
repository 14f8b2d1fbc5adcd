// Text helpers: GBK conversion and locale-independent formatting.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "TempDir.h"

#include "platform/Format.h"
#include "platform/TextEncoding.h"

namespace orvex {
namespace {

TEST(TextEncoding, RoundTripsChineseThroughGbk) {
    const std::string utf8 = "用户名: 张三 LiF:Mg,Ti 样品";
    const std::string gbk = Utf8ToGbk(utf8);
    EXPECT_EQ(gbk.substr(0, 2), "\xD3\xC3");  // 用
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
}

TEST(TextEncoding, DamagedPairCostsOneReplacementCharacter) {
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const Case cases[] = {
        {"\xD3"
         "1",
         "\xEF\xBF\xBD"
         "1"},  // lone lead byte before a digit keeps the digit
        {"\xD3 x", "\xEF\xBF\xBD x"},
        {"ab\xD3", "ab\xEF\xBF\xBD"},        // lead byte at the very end
        {"\xFF\xD3\xC3", "\xEF\xBF\xBD用"},  // invalid byte, then a good pair
        {"\xFFx", "\xEF\xBF\xBDx"},
        // A well-formed pair the code page leaves unassigned is one
        // character: the text after it stays.
        {"\xA2\xA0"
         "ab",
         "\xEF\xBF\xBD"
         "ab"},
        {"\xA2\xA0\xFF"
         "x",
         "\xEF\xBF\xBD\xEF\xBF\xBD"
         "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
}

// The Windows Chinese code page: 0x80 is the euro sign, and trail bytes
// reach down to 0x40, below the ASCII letters.
TEST(TextEncoding, ReadsTheWindowsChineseCodePage) {
    const struct {
        std::string gbk, utf8;
    } cases[] = {
        {"\x80", "€"},
        {"5\x80x", "5€x"},
        {"\x95\x4E\x81\x40", "昇丂"},  // trail bytes 0x4E and 0x40
        {"\xFE\x4F", "\xEF\xA8\xA9"},  // the highest lead byte, U+FA29
        {"\xA1\xA1", "\xE3\x80\x80"},  // ideographic space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
    }
}

TEST(TextEncoding, UnencodableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"
                        "b"),
              "a?b");                     // emoji is not in GBK
    EXPECT_EQ(Utf8ToGbk("a\xC3"), "a?");  // truncated UTF-8
}

TEST(Format, UsesCFormatsWhateverTheLocale) {
    EXPECT_EQ(Format("%-8.2f,%-12.2f", 25.5, 123.5), "25.50   ,123.50      ");
    EXPECT_EQ(Format("%g", 2.5), "2.5");
    const std::string longText(2000, 'x');
    EXPECT_EQ(Format("%s!", longText.c_str()), longText + "!");
    // Appended after what a text holds, short or longer than the stack buffer.
    std::string s = "a";
    AppendFormat(s, "%g;", 2.5);
    AppendFormat(s, "%s", longText.c_str());
    AppendFormat(s, "%d", 7);
    EXPECT_EQ(s, "a2.5;" + longText + "7");
}

// Makes a locale with a decimal comma current: the system's, or one compiled
// for the test into a temporary folder.  False when neither can be had.
bool UseDecimalCommaLocale(const test::CTempDir& dir) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) return true;
    const std::string command = "localedef -i de_DE -f UTF-8 '" + dir.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    setenv("LOCPATH", dir.Path().c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(Format, DecimalCommaLocaleChangesNothing) {
    test::CTempDir dir;
    if (!UseDecimalCommaLocale(dir)) GTEST_SKIP() << "no de_DE locale, and localedef could not make one";
    char plain[16];
    std::snprintf(plain, sizeof plain, "%g", 2.5);
    EXPECT_STREQ(plain, "2,5");  // the locale is in force for plain printf
    EXPECT_EQ(Format("%g", 2.5), "2.5");
    EXPECT_EQ(Format("%-8.2f,%8.2f", 25.5, -1.25), "25.50   ,   -1.25");
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}

}  // namespace
}  // namespace orvex
