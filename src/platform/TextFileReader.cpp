/*
 * Opens regular files through stdio and hands out their lines one at a time, reusing one getline
 * buffer from line to line and file to file until the destructor frees it.
 */
#include "TextFileReader.h"

#include <cstdlib>
#include <sys/stat.h>

namespace orvex {

std::FILE* OpenForReading(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return nullptr;
    struct stat st {};
    // On Linux fopen with "rb" also succeeds on a folder, so the type is checked on the open
    // handle.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    static_cast<void>(setvbuf(f, nullptr, _IOFBF, 1 << 16));
    return f;
}

CTextFileReader::~CTextFileReader() {
    if (m_file != nullptr) std::fclose(m_file);
    std::free(m_buf);
}

bool CTextFileReader::Open(const std::string& path) {
    if (m_file != nullptr) std::fclose(m_file);
    m_file = OpenForReading(path);
    return m_file != nullptr;
}

bool CTextFileReader::ReadLine(std::string& line) {
    if (m_file == nullptr) return false;
    ssize_t n = getline(&m_buf, &m_cap, m_file);
    if (n < 0) return false;
    // One CR at most goes with the LF: "a\r\r\n" gives "a\r". A last line without LF is still
    // returned.
    if (n > 0 && m_buf[n - 1] == '\n') --n;
    if (n > 0 && m_buf[n - 1] == '\r') --n;
    line.assign(m_buf, static_cast<std::size_t>(n));
    return true;
}

}  // namespace orvex
