// A folder of the fuzzing process for the files its inputs become, made
// once under TMPDIR (or /tmp).
#pragma once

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

}  // namespace orvex::fuzz
