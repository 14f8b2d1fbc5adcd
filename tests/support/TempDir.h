// A fresh folder under the system's temporary directory, removed with its
// contents when the test ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvex::test {

class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::vector<std::uint8_t> ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes);
void WriteAll(const std::string& path, const std::string& text);

}  // namespace orvex::test
