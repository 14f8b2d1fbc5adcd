#include "SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex {

namespace {

// Mode for the new file: that of the file it replaces, otherwise what a
// plain create would give under the current umask.
mode_t TargetMode(const std::string& target) {
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

// A target that is a symbolic link is written through: the file it points
// to is replaced, the link stays.
CSafeFileWriter::CSafeFileWriter(std::string target) : m_target(std::move(target)) {
    struct stat st {};
    if (lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(m_target.c_str(), nullptr)) {
            m_target = real;
            std::free(real);
        }
    }
}

CSafeFileWriter::~CSafeFileWriter() { Discard(); }

bool CSafeFileWriter::Open() {
    // An existing target that is not a regular file (a folder, a device) is
    // never replaced.
    struct stat st {};
    if (stat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        m_error = std::strerror(EISDIR);
        return false;
    }
    std::string pattern = m_target + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    m_temp = pattern;
    m_file = fdopen(fd, "wb");
    if (m_file == nullptr) {
        m_error = std::strerror(errno);
        close(fd);
        unlink(m_temp.c_str());
        m_temp.clear();
        return false;
    }
    static_cast<void>(setvbuf(m_file, nullptr, _IOFBF, 1 << 16));
    return true;
}

bool CSafeFileWriter::Commit() {
    if (m_file == nullptr) return false;
    bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
    if (ok) ok = fchmod(fileno(m_file), TargetMode(m_target)) == 0;
    if (ok) ok = fsync(fileno(m_file)) == 0;
    if (!ok) m_error = std::strerror(errno);
    if (std::fclose(m_file) != 0 && ok) {
        ok = false;
        m_error = std::strerror(errno);
    }
    m_file = nullptr;
    if (ok && std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        ok = false;
        m_error = std::strerror(errno);
    }
    if (!ok) unlink(m_temp.c_str());
    m_temp.clear();
    return ok;
}

void CSafeFileWriter::Discard() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool WriteTextCrLf(std::FILE* file, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        if (end > start && std::fwrite(text.data() + start, 1, end - start, file) != end - start) return false;
        if (nl == std::string::npos) break;
        if (std::fwrite("\r\n", 1, 2, file) != 2) return false;
        start = nl + 1;
    }
    return true;
}

}  // namespace orvex
