// `orvex-tool fit`: the glow-curve fit of the program without its window,
// over many files, in parallel.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace orvex {

// Exit status: 0 every file fitted, 1 a file could not be read or fitted
// (or an output not written), 2 bad arguments; kFitHelp for --help, whose
// usage text the caller prints (then exit status 0).
inline constexpr int kFitHelp = 3;
int ToolFit(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace orvex
