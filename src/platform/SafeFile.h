// Writing a file so that a failed write never destroys the previous one:
// the data go to a temporary file in the target's folder, which replaces the
// target only when every byte has reached the disk.
#pragma once

#include <cstdio>
#include <string>

namespace orvex {

class CSafeFileWriter {
public:
    explicit CSafeFileWriter(std::string target);
    ~CSafeFileWriter();  // discards the temporary file unless committed
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

    // Creates the temporary file; false (with ErrorText) when the folder
    // cannot take it.
    bool Open();
    std::FILE* File() { return m_file; }
    // Flushes, syncs and renames over the target; false (with ErrorText)
    // when any step failed, in which case the target is left as it was.
    bool Commit();
    void Discard();
    const std::string& ErrorText() const { return m_error; }

private:
    std::string m_target;
    std::string m_temp;
    std::FILE* m_file = nullptr;
    std::string m_error;
};

// Writes text as a file opened in text mode would on the instrument's
// system: every "\n" becomes CR LF.  Returns false when the write failed.
bool WriteTextCrLf(std::FILE* file, const std::string& text);

}  // namespace orvex
