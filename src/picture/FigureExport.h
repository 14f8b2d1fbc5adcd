// The view's figure for publication written as a PNG, SVG or PDF file, the
// format taken from the file's extension: PNG at the chosen resolution,
// SVG and PDF as vectors (a contour map in them an image at that
// resolution).  The file is written safely (platform/SafeFile.h).
#pragma once

#include <string>

#include "view/Figure.h"

namespace orvex {

class COrvexView;

enum class PictureFormat { None, Png, Svg, Pdf };
PictureFormat PictureFormatOf(const std::string& path);

// Draws the figure (o's size and resolution are set from `size`) and writes
// it; "" when written, else why not (nothing to draw, the format, the file).
std::string ExportFigure(COrvexView& view, CFigureOptions o, const CPictureSize& size, const std::string& path);

}  // namespace orvex
