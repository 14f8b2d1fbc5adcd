/*
 * Finds the last '.', '/' or '#' in a name and cuts there. WithoutExtension and Extension both
 * rely on ExtensionDot, so they agree on where the extension starts.
 */
#include "PathNames.h"

namespace orvex {

std::size_t ExtensionDot(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // In "/d.x/a" the dot at 2 lies before the slash at 4, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    return dot;
}

std::string WithoutExtension(const std::string& path) {
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string Extension(const std::string& path) {
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SplitRecordName(const std::string& name, std::string& file, int& record) {
    // Set first, so that each early return leaves the whole name with record 0, as for "a#" or
    // "a#1b".
    file = name;
    record = 0;
    const std::size_t hash = name.rfind('#');
    // The limit of 10 counts the '#' too. Nine digits reach at most 999999999, so n cannot
    // overflow a 32-bit int.
    if (hash == std::string::npos || hash + 1 >= name.size() || name.size() - hash > 10) return;  // 9 digits
    int n = 0;
    for (std::size_t i = hash + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return;
        n = n * 10 + (name[i] - '0');
    }
    file = name.substr(0, hash);
    record = n;
}

}  // namespace orvex
