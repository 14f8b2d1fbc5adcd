/*
 * Formats and scans text with the C locale in force for the calling thread. The formatting
 * functions all end in AppendFormatV, which, like the two scanners, holds a CLocaleScope while it
 * calls the C library.
 */
#include "Format.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace orvex {

namespace {
locale_t CLocale() {
    // Created once on first use and kept, because a scope may have it current at any time.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}
}  // namespace

// uselocale returns the locale it replaces, so nested scopes restore correctly when they end in
// reverse order.
CLocaleScope::CLocaleScope() : m_previous(uselocale(CLocale())) {}

CLocaleScope::~CLocaleScope() { uselocale(static_cast<locale_t>(m_previous)); }

void AppendFormatV(std::string& out, const char* fmt, std::va_list args) {
    CLocaleScope c;
    char small[512];
    std::va_list copy;
    // vsnprintf uses up the list it is given; the copy keeps args fresh for a second run.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    const std::size_t at = out.size();
    // One extra char holds the terminator and is then cut off: for n = 600 the string grows by 601
    // and ends 600 longer.
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(&out[at], static_cast<std::size_t>(n) + 1, fmt, args);
    out.resize(at + static_cast<std::size_t>(n));
}

void AppendFormat(std::string& out, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    AppendFormatV(out, fmt, args);
    va_end(args);
}

std::string FormatV(const char* fmt, std::va_list args) {
    std::string s;
    AppendFormatV(s, fmt, args);
    return s;
}

std::string Format(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::string s = FormatV(fmt, args);
    va_end(args);
    return s;
}

bool ScanFloat(const std::string& text, float& value) {
    CLocaleScope c;
    float v;
    if (std::sscanf(text.c_str(), "%f", &v) != 1) return false;
    value = v;
    return true;
}

bool ScanInt(const std::string& text, int& value) {
    CLocaleScope c;
    const char* start = text.c_str();
    char* end = nullptr;
    const long v = std::strtol(start, &end, 10);
    if (end == start) return false;
    // Where long is wider than int, a plain cast could wrap; "3000000000" gives 2147483647
    // instead.
    value = static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
    return true;
}

}  // namespace orvex
