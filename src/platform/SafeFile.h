// Writing a file so that a failed write never destroys the previous one:
// the data go to a temporary file in the target's folder, which replaces the
// target only when every byte has reached the disk.  The replacement keeps
// the file system's rules: a target the user may not write is refused, the
// replaced file's owner, group and mode are kept where the system allows,
// and a symbolic link is written through (also when its target does not
// exist yet).  Where a temporary file cannot serve — the folder refuses new
// files, or the target has several hard links — the target itself is
// rewritten in place, and success means flushed and synced.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace orvex {

class CSafeFileWriter {
public:
    explicit CSafeFileWriter(std::string target);
    ~CSafeFileWriter();  // discards the temporary file unless committed
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

    // Prepares the file to write; false (with ErrorText) when the target
    // may not be written or its folder cannot take the file.
    bool Open();
    std::FILE* File() { return m_file; }
    // Flushes, syncs and puts the data in place; false (with ErrorText)
    // when any step failed.  With a temporary file the target is then left
    // as it was.
    bool Commit();
    // Gives up: the temporary file goes; a target opened in place is left
    // with whatever was already written to it.
    void Discard();
    const std::string& ErrorText() const { return m_error; }
    // Whether the target is rewritten in place (known after Open).
    bool InPlace() const { return m_inPlace; }

private:
    bool Fail(int error);

    std::string m_target;
    std::string m_temp;
    std::FILE* m_file = nullptr;
    std::string m_error;
    bool m_inPlace = false;
};

// Writes bytes as the whole of the file at path, safely; false with the
// reason in error.
bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size, std::string& error);

// Writes text as a file opened in text mode would on the instrument's
// system: every "\n" becomes CR LF.  Returns false when the write failed.
bool WriteTextCrLf(std::FILE* file, const std::string& text);

}  // namespace orvex
