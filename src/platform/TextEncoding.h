// Conversion between the GBK bytes of instrument headers and files and the
// UTF-8 text used everywhere inside the program.  The bytes are in the
// Windows Chinese code page (CP936) the instrument writes: GBK with 0x80 as
// the euro sign.
#pragma once

#include <string>
#include <string_view>

namespace orvex {

// Decodes GBK character by character: a damaged, incomplete or unassigned
// double-byte character becomes one U+FFFD and never swallows the text
// after it.
std::string GbkToUtf8(std::string_view gbk);

// Encodes UTF-8 as GBK; a character GBK cannot hold (or a malformed UTF-8
// sequence) becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace orvex
