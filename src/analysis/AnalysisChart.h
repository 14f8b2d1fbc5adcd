// An analysis' plot as data: points with error bars, fitted lines, axis
// titles and a few lines of results, which the view draws on the screen and
// in the figure for publication.
#pragma once

#include <string>
#include <vector>

#include "analysis/Analyses.h"

namespace orvex {

struct CChartPoint {
    double x = 0, y = 0;
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;  // the error bar's ends (equal to x, y: none)
};
struct CChartSeries {
    std::string name;
    std::vector<CChartPoint> points;
    bool open = false;  // open circles (the natural curves) rather than filled squares
};
struct CChartLine {
    std::string name;
    std::vector<double> x, y;
};
struct CChart {
    std::string title, xTitle, yTitle;
    std::vector<CChartSeries> series;
    std::vector<CChartLine> lines;
    std::vector<std::string> notes;  // results, a line each
    bool fromZero = false;           // both axes include 0 (doses and signals)
    bool Empty() const;
};

CChart DoseChart(const CDoseAnalysis& a);
// One curve's initial rise: its points and line.
CChart RiseChart(const CRiseRow& r);
CChart RatesChart(const CRatesAnalysis& a);

}  // namespace orvex
