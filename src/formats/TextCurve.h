// Glow curves as text, in two layouts:
// - two columns, temperature in K and counts, separated by commas,
//   semicolons, tabs or spaces, after header lines that are not numbers;
// - the export of a TLD reader: a few header lines (title, file name, date,
//   sampling rate), a line naming the columns (e.g. "Sample No., Barcode,
//   Time, Temperature, Counts"), then one row a reading.  The temperature
//   and counts columns are taken by name ("temp...", and "count", "cts",
//   "intensity", "signal", "PMT" or "TL"); a line naming columns that has
//   more than two of them, or follows other header lines, marks this
//   layout.  Its temperatures are in °C unless the column's name or a
//   header line says K ("(K)", "[K]", "kelvin"); a two-column file's are in
//   K unless its header says °C.  Every curve is held in K.  Where a sample
//   column is named, each run of rows with one sample becomes a curve of
//   its own, named by the sample; where a time column says its unit (s or
//   ms), the curve's heating rate is the slope of temperature over time.
// A line with a tab or a semicolon is split there only (so that "25,5" is
// a number with a decimal comma); other lines at commas and spaces.
//
// A curve falling in temperature from its first row to its last is turned
// round (said in its notes); single falling steps are kept as measured.
// Refused, with the line: a row whose temperature or counts field is not a
// number, a value that is not finite in single precision, a temperature at
// or below 0 K, a curve of more than 8,192 points or of one temperature
// only.  The curves before the fault are kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvex {

struct CTextCurve {
    std::string sample;  // the sample column's value, empty without one
    std::vector<float> x, y;
    double heatingRate = 0;  // K/s, 0 when the file does not tell
    std::vector<std::string> notes;
};

struct CTextCurves {
    std::vector<CTextCurve> curves;
    std::string title;  // the first header line of a TLD export
    std::string fault;  // empty when the whole file was read
    int rows = 0;       // rows of numbers read
};

CTextCurves ReadTextCurves(const char* data, std::size_t size);

// Whether the first bytes look like such a file: text, with a row of two
// numbers or a line naming a temperature and a counts column.
bool LooksLikeTextCurve(const char* data, std::size_t size);

}  // namespace orvex
