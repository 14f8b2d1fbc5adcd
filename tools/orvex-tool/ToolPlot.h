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

struct CChart;
// An analysis' plot as the window draws it, written as a PNG, SVG or PDF
// file of the default size; false with the reason said on err after
// "orvex-tool COMMAND: ".
bool WriteChartPicture(const CChart& chart, const std::string& path, const char* command, std::FILE* err);

}  // namespace orvex
