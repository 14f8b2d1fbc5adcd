// Text exports of the current data.  Each writes its lines with CR LF ends
// and returns false when the file could not take them.
#pragma once

#include <cstdio>

namespace orvex {

class COrvexDoc;

// "ORX 2D data", then "X,Y" of every point of the working copy.
bool WriteText2D(const COrvexDoc& doc, std::FILE* file);
// "ORX 3D data", the temperatures across, then one line per wavelength.
bool WriteTable3D(const COrvexDoc& doc, std::FILE* file);
// "Wavelength\tTemperature\tIntensity", then one line per cell, grouped by
// temperature; the format the Open command reads back.
bool WriteList3D(const COrvexDoc& doc, std::FILE* file);

}  // namespace orvex
