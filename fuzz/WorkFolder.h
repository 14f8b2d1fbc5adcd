// A folder of the fuzzing process for the files its inputs become, made
// once under TMPDIR (or /tmp), and the file an input becomes there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orvex::fuzz {

inline const std::string& WorkFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/orvex-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return folder;
}

// Writes the input as the file `name` of the work folder; its path.
inline std::string WriteInputFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = WorkFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

}  // namespace orvex::fuzz
