#include "SafeFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path finally names, following symbolic links one by one so
// that a link whose target does not exist yet names that target.  False
// (errno set) for a loop of links.
bool ResolveLinks(std::string& path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char buf[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
        if (n < 0) return false;
        const std::string link(buf, static_cast<std::size_t>(n));
        if (!link.empty() && link.front() == '/') {
            path = link;
        } else {
            path = FolderOf(path);
            path.append("/").append(link);
        }
    }
    errno = ELOOP;
    return false;
}

mode_t DefaultMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Fsyncs a folder so that a rename in it reaches the disk too; a folder that
// cannot be opened for this is left to the system.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    static_cast<void>(fsync(fd));
    close(fd);
}

}  // namespace

CSafeFileWriter::CSafeFileWriter(std::string target) : m_target(std::move(target)) {}

CSafeFileWriter::~CSafeFileWriter() { Discard(); }

bool CSafeFileWriter::Fail(int error) {
    m_error = std::strerror(error);
    return false;
}

bool CSafeFileWriter::Open() {
    if (!ResolveLinks(m_target)) return Fail(errno);
    // An existing target that is not a regular file (a folder, a device) is
    // never replaced; one the user may not write is refused, as a plain
    // create would refuse it.
    struct stat st {};
    const bool exists = stat(m_target.c_str(), &st) == 0;
    int fd = -1;
    if (exists) {
        if (!S_ISREG(st.st_mode)) return Fail(EISDIR);
        fd = open(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return Fail(errno);
    }
    // Several names for one file: replacing one of them would split them.
    m_inPlace = exists && st.st_nlink > 1;
    if (!m_inPlace) {
        std::string pattern = m_target + ".XXXXXX";
        const int tfd = mkstemp(pattern.data());
        if (tfd >= 0) {
            if (fd >= 0) close(fd);
            fd = tfd;
            m_temp = pattern;
            if (exists) {
                // The owner can be kept only by a privileged user; the group
                // by any user who belongs to it.
                if (fchown(fd, st.st_uid, st.st_gid) != 0)
                    static_cast<void>(fchown(fd, static_cast<uid_t>(-1), st.st_gid));
            }
            static_cast<void>(fchmod(fd, exists ? st.st_mode & 07777 : DefaultMode()));
        } else if (exists && (errno == EACCES || errno == EPERM)) {
            m_inPlace = true;  // the folder takes no new file, the target may be written
        } else {
            const int error = errno;
            if (fd >= 0) close(fd);
            return Fail(error);
        }
    }
    m_file = fdopen(fd, "wb");
    if (m_file == nullptr) {
        const int error = errno;
        close(fd);
        Discard();
        return Fail(error);
    }
    static_cast<void>(setvbuf(m_file, nullptr, _IOFBF, 1 << 16));
    return true;
}

bool CSafeFileWriter::Commit() {
    if (m_file == nullptr) return false;
    const int fd = fileno(m_file);
    bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
    if (ok && m_inPlace) {
        const off_t written = ftello(m_file);
        ok = written >= 0 && ftruncate(fd, written) == 0;
    }
    if (ok) ok = fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (std::fclose(m_file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    m_file = nullptr;
    if (ok && !m_inPlace) {
        if (std::rename(m_temp.c_str(), m_target.c_str()) == 0) {
            m_temp.clear();
            SyncFolder(FolderOf(m_target));
        } else {
            ok = false;
            error = errno;
        }
    }
    Discard();
    if (!ok) Fail(error != 0 ? error : EIO);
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

bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size, std::string& error) {
    CSafeFileWriter out(path);
    const bool ok = out.Open() && (size == 0 || std::fwrite(bytes, 1, size, out.File()) == size) && out.Commit();
    if (!ok) error = out.ErrorText().empty() ? std::string("write failed") : out.ErrorText();
    return ok;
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
