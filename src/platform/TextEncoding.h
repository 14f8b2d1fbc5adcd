// Conversion between the GBK bytes of instrument headers and files and the
// UTF-8 text used everywhere inside the program.
#pragma once

#include <string>
#include <string_view>

namespace orvex {

// Decodes GBK character by character: a damaged or incomplete double-byte
// character becomes one U+FFFD and never swallows the byte after it.
std::string GbkToUtf8(std::string_view gbk);

// Encodes UTF-8 as GBK; a character GBK cannot hold (or a malformed UTF-8
// sequence) becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace orvex
