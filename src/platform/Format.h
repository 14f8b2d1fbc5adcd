// printf-style formatting into std::string.  Numbers always use the C
// locale ('.' as decimal point), whatever locale the toolkit has set, because
// every text the program writes or shows follows the C formats.
#pragma once

#include <cstdarg>
#include <string>

namespace orvex {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, std::va_list args);
// Format's text appended to `out` (no text of its own to allocate).
void AppendFormat(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void AppendFormatV(std::string& out, const char* fmt, std::va_list args);

// The C library's "%f" and "%d" reading of the start of a text (leading
// blanks skipped, the rest after the number ignored), in the C locale.
// False, with value unchanged, when the text does not start with a
// number; an integer beyond int's range reads as the nearest int.
bool ScanFloat(const std::string& text, float& value);
bool ScanInt(const std::string& text, int& value);

// Makes the C locale current for this thread while it lives; used around
// vsnprintf, strtod and sscanf so that parsing and printing never depend on
// the user's locale.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    void* m_previous;
};

}  // namespace orvex
