#include "TextEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace orvex {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// One iconv descriptor per direction, opened on first use and kept for the
// run of the program (all conversions happen on the user-interface thread).
class CConverter {
public:
    CConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CConverter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    // Converts one complete unit; false when it is not valid in the source.
    bool Convert(const char* in, std::size_t n, std::string& out) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) return false;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        char* src = const_cast<char*>(in);
        char* dst = buf;
        std::size_t inLeft = n, outLeft = sizeof buf;
        if (iconv(m_cd, &src, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return false;
        out.append(buf, static_cast<std::size_t>(dst - buf));
        return true;
    }

private:
    iconv_t m_cd;
};

CConverter& GbkDecoder() {
    static CConverter c("UTF-8", "CP936");
    return c;
}

CConverter& GbkEncoder() {
    static CConverter c("CP936", "UTF-8");
    return c;
}

// Length of the UTF-8 sequence that starts with lead byte b, 0 if invalid.
std::size_t Utf8Length(unsigned char b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    std::size_t i = 0;
    while (i < gbk.size()) {
        auto b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // A lead byte with a trail byte is one character, also where the code
        // page assigns none to the pair: then it is one replacement character.
        if (b >= 0x81 && b <= 0xFE && i + 1 < gbk.size()) {
            auto t = static_cast<unsigned char>(gbk[i + 1]);
            if (t >= 0x40 && t <= 0xFE && t != 0x7F) {
                if (!GbkDecoder().Convert(gbk.data() + i, 2, out)) out += kReplacement;
                i += 2;
                continue;
            }
        }
        // A single byte: 0x80 is the euro sign; 0xFF and a lead byte without
        // its trail are one replacement character.
        if (!(b == 0x80 && GbkDecoder().Convert(gbk.data() + i, 1, out))) out += kReplacement;
        ++i;
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        std::size_t n = Utf8Length(b);
        if (n == 0 || i + n > utf8.size() || !GbkEncoder().Convert(utf8.data() + i, n, out)) {
            out.push_back('?');
            i += n == 0 || i + n > utf8.size() ? 1 : n;
            continue;
        }
        i += n;
    }
    return out;
}

}  // namespace orvex
