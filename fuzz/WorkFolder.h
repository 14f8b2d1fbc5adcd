// A folder of the fuzzing process for the files its inputs become, made
// once under TMPDIR, or else in memory (/dev/shm, where there is one: a
// file rewritten on disk thousands of times a second costs more than most
// inputs' reading) or /tmp, and the file an input becomes there.  The
// folder and what the inputs left in it go when the process ends normally.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <unistd.h>

namespace orvex::fuzz {

inline void RemoveWorkFolder(const std::string& folder) {
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

inline const std::string& WorkFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        const char* base = tmp != nullptr && *tmp != '\0'         ? tmp
                           : access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm"
                                                                  : "/tmp";
        std::string pattern = std::string(base) + "/orvex-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    static const bool removedAtExit = std::atexit([] { RemoveWorkFolder(WorkFolder()); }) == 0;
    (void)removedAtExit;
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
