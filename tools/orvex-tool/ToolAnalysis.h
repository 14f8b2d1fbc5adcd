// orvex-tool dose, initial-rise and vhr: the analyses of the window's menu
// "分析" over the curves of many files, each with its report (text or
// JSON), its results table and its plot.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace orvex {

// Exit status: 0 a result for every curve asked, 1 some result could not be
// had (too few curves, a saturated natural, a missing dose or rate, a file
// not read) or an output not written, 2 bad arguments; kFitHelp (FitTool.h)
// for --help, whose usage text the caller prints.
int ToolDose(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int ToolInitialRise(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int ToolVhr(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace orvex
