/*
 * Picks a distinct .orx path for each curve name without writing anything; the caller's exists
 * callback answers for the disk. Names are taken in order, so the earlier of two equal names keeps
 * the plain path.
 */
#include "document/SaveAllNames.h"

#include <filesystem>
#include <set>

#include "platform/PathNames.h"

namespace orvex {

namespace {
const char kUntitled[] = "无标题";
}

bool IsUntitledName(const std::string& name) { return name.empty() || WithoutExtension(name) == kUntitled; }

std::vector<std::string> SaveAllPaths(const std::vector<std::string>& names, const std::string& untitledTarget,
                                      const std::function<bool(const std::string&)>& exists) {
    std::vector<std::string> paths;
    std::set<std::string> taken;  // normalised, so that "d//a.orx" and "d/a.orx" are one
    for (const std::string& name : names) {
        const bool untitled = IsUntitledName(name);
        if (untitled && untitledTarget.empty()) {
            // The empty entry keeps paths index for index with names.
            paths.emplace_back();
            continue;
        }
        const std::string stem = WithoutExtension(untitled ? untitledTarget : name);
        const std::string own = untitled ? std::string() : name;
        std::string candidate = stem + ".orx";
        for (int k = 2;; ++k) {
            const std::string key = std::filesystem::path(candidate).lexically_normal().string();
            // The curve's own name skips the disk check but not the taken check: d/a.orx followed
            // by d/a.txt gives d/a.orx, then d/a_2.orx if that is free.
            if (taken.count(key) == 0 && (candidate == own || !exists(candidate))) {
                taken.insert(key);
                break;
            }
            candidate = stem + "_" + std::to_string(k) + ".orx";
        }
        paths.push_back(candidate);
    }
    return paths;
}

}  // namespace orvex
