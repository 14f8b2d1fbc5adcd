// lexsyg XSYG files: XML with Sample -> Sequence -> Record -> Curve, each
// curve's values as "x,y;x,y;..." (time in s first).  Records are numbered
// 1, 2, ... in document order across sequences, whatever their type.
//
// A TL record holds its counts against time (a measured curve with a
// detector, "t [s]; cts [1/ch]") and the heater's temperature against time
// (measured "t [s]; T [°C]"; the programmed, "predefined", one too).  Its
// glow curve pairs every count with the measured temperature at the
// count's own time, interpolated linearly, in kelvin:
// - counts outside the temperature track's times are left out;
// - the glow curve ends at the time of the track's maximum: the counts of
//   the hold and of the cooling that follow are left out (their
//   temperature does not rise); single falling steps of thermocouple jitter
//   before it stay as measured;
// - without a measured temperature the programmed one is used, with a
//   warning; without either the record cannot be read.
// Each such decision is said in the glow curve's notes.  The heating rate
// is the programmed curve's first rising segment's, else the measured
// track's mean slope up to its maximum.
//
// A TL spectrum record holds its counts per wavelength channel against time
// as a measured curve of triplets "t,lambda,counts;..." (e.g. "t [s];
// lambda [nm]; counts [1/ch]").  Its spectrum has a row for every time, at
// the temperature of that time by the same rules as a glow curve, and a
// column for every wavelength, in rising order; a cell no triplet gives is
// 0.  At most 2,048 wavelengths (more refuse the spectrum) and 8,192 rows
// (those after are left out, said in the notes).
//
// Refused, keeping the records before: a file that is not well-formed XML
// or has no Sample element (no record at all), a curve value that is not a
// number (that record and the ones after it).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvex {

struct CXsygCurve {
    std::string type, detector, descriptor;
    std::vector<double> t, v;
    std::vector<double> w;  // the third value of a curve of triplets
    bool triplets = false;
};

struct CXsygRecord {
    int number = 0;
    std::string recordType;  // "TL", "OSL", "irradiation", ...
    int sequence = 0;        // 1, 2, ... in the file
    std::string position, sampleName, sequenceName, startDate;
    std::vector<CXsygCurve> curves;
};

struct CXsygFile {
    std::vector<CXsygRecord> records;
    std::string fault;  // empty when the whole file was read
};

// Whether the text begins like an XSYG document (an XML declaration or a
// Sample element near the start).
bool LooksLikeXsyg(const char* data, std::size_t size);

CXsygFile ReadXsyg(const char* data, std::size_t size);

struct CXsygGlowCurve {
    std::vector<float> x, y;  // K, counts
    double heatingRate = 0;   // K/s, 0 when none can be told
    std::vector<std::string> notes;
    std::string error;  // why there is no glow curve
};
CXsygGlowCurve XsygGlowCurve(const CXsygRecord& r);

// Whether a record is a TL spectrum: a TL record with a measured curve of
// triplets.
bool IsXsygSpectrum(const CXsygRecord& r);

inline constexpr std::size_t kMaxSpectrumColumns = 2048, kMaxSpectrumRows = 8192;

struct CXsygSpectrum {
    std::vector<float> wavelengths;   // the columns, rising
    std::vector<float> temperatures;  // the rows, K
    std::vector<float> counts;        // row by row
    std::vector<std::string> notes;
    std::string error;  // why there is no spectrum
};
CXsygSpectrum XsygSpectrum(const CXsygRecord& r);

}  // namespace orvex
