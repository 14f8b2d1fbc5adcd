// File-dialog filters in the framework's notation
// "Text files(*.txt)|*.txt|All(*.*)|*.*||": pairs of a label and its
// patterns.
#pragma once

#include <string>
#include <vector>

namespace orvex {

struct CFileFilter {
    std::string label;     // "Text files(*.txt)"
    std::string patterns;  // "*.txt", several separated by ';'
};

std::vector<CFileFilter> ParseFileFilter(const std::string& filter);

// The extension of a filter's first pattern ("*.csv" -> "csv"); empty for
// "*.*" or none.
std::string FilterExtension(const CFileFilter& f);

}  // namespace orvex
