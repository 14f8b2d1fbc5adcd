// Reading a text file line by line, each line without its line end (LF or
// CR LF), as a file opened in text mode is read.
#pragma once

#include <cstdio>
#include <string>

namespace orvex {

class CTextFileReader {
public:
    CTextFileReader() = default;
    ~CTextFileReader();
    CTextFileReader(const CTextFileReader&) = delete;
    CTextFileReader& operator=(const CTextFileReader&) = delete;

    // False when the path cannot be opened for reading or is not a regular
    // file.
    bool Open(const std::string& path);
    // Next line into `line`; false at the end of the file.
    bool ReadLine(std::string& line);

private:
    std::FILE* m_file = nullptr;
    char* m_buf = nullptr;
    std::size_t m_cap = 0;
};

// Opens a regular file for binary reading with a large buffer; nullptr when
// it cannot be opened or is not a regular file (a folder, a device).
std::FILE* OpenForReading(const std::string& path);

}  // namespace orvex
