// The fit output files: the fit parameters and peak results of every stored
// curve, and the data and fitted curves of the current curve.  The texts
// are UTF-8 with "\n" line ends; the files get GBK and CR LF.  Numbers are
// "%g" of their single-precision values.
#pragma once

#include <string>
#include <vector>

#include "document/DocLimits.h"

namespace orvex {

class COrvexDoc;

// One curve's row of the fit-parameter file.
struct CFitResultRow {
    std::string name;
    float para[kMaxPeaks][kMaxParams] = {};
    float pos[kMaxPeaks] = {}, height[kMaxPeaks] = {}, area[kMaxPeaks] = {};
};

// Header "文件名,X" with ",参数k" ... ",峰位,峰高,峰面积" per peak, then one
// line per row (its index as X) with `peaks` peaks of `params` parameters;
// no line end after the last line.
std::string FitParameterText(const std::vector<CFitResultRow>& rows, int peaks, int params);
// The rows of every stored curve.
std::vector<CFitResultRow> StoredFitResults(const COrvexDoc& doc);
// "X,Y", each peak's fitted value and the fitted total, one line per point.
std::string FitDataText(const COrvexDoc& doc);
// Default file names: the current curve's stored name up to its first "."
// followed by "_fitpara" or "_fitdata".
std::string FitFileName(const COrvexDoc& doc, const char* suffix);
// Asks where to write a CSV export (offering FitFileName(doc, suffix)), then
// writes text there: as GBK with CR LF ends, or with utf8 as it stands; a
// failure is said in a message box.
void WriteCsvExport(COrvexDoc& doc, const char* suffix, const std::string& text, bool utf8);

}  // namespace orvex
