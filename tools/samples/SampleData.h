// Synthetic sample files for trying the program: glow curves of overlapping
// first- and general-order peaks with noise, measured along a three-segment
// heating program, and one small TL spectrum.  The data are computed here
// from our own peak models; nothing is taken from a real measurement.
#pragma once

#include <string>
#include <vector>

namespace orvex {

class Ui;

// Writes the sample files into folder dir (which must exist) through the
// program's own record writer.  Returns the paths written, in order; a file
// that could not be written has been reported through ui and is missing.
std::vector<std::string> WriteSampleFiles(const std::string& dir, Ui& ui);

}  // namespace orvex
