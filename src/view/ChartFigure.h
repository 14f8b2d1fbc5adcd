// An analysis' plot (AnalysisChart.h) in the style of the figure for
// publication: its points with their error bars, its fitted lines, a
// legend, and the results in the plot's upper left corner.
#pragma once

#include <string>

#include "analysis/AnalysisChart.h"
#include "platform/Surface.h"
#include "view/Figure.h"

namespace orvex {

// On a white page of o.width x o.height pixels; "" when drawn, else why not.
std::string DrawChartFigure(Surface& s, const CFigureOptions& o, const CChart& chart);

}  // namespace orvex
