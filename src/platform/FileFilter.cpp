/*
 * Splits a filter string at its bars, pairs the parts into labels and patterns, and derives an
 * extension from a pair's first pattern.
 */
#include "FileFilter.h"

namespace orvex {

std::vector<CFileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // A bar at the very end leaves start equal to the size, which still yields one empty part:
    // "A|*.a||" gives "A", "*.a", "", "".
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<CFileFilter> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;  // the "||" that ends the list
        out.push_back({parts[i], parts[i + 1]});
    }
    return out;
}

std::string FilterExtension(const CFileFilter& f) {
    const std::string first = f.patterns.substr(0, f.patterns.find(';'));
    const std::size_t dot = first.rfind('.');
    if (dot == std::string::npos) return std::string();
    // Taken after the last dot, so "*.tar.gz;*.zip" gives "gz".
    const std::string ext = first.substr(dot + 1);
    return ext == "*" ? std::string() : ext;
}

}  // namespace orvex
