// orvex-tool plot: the figure for publication of a file's curve or
// spectrum, written as PNG, SVG or PDF without a display.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace orvex {

// IN OUT [--fit] [--residuals] [--contour] [--heating] [--width MM]
// [--height MM] [--dpi N]: 0 written, 1 nothing could be drawn or written,
// 2 bad arguments.
int ToolPlot(const std::vector<std::string>& args, std::FILE* err);

}  // namespace orvex
