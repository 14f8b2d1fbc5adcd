// The commands of orvex-tool, on the core alone.  Each returns the exit
// status: 0 success, 1 a file could not be read or written, 2 bad
// arguments.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace orvex {

// File information and data summary of each file, as the program shows them;
// the record list of a BIN/BINX file.  "--json" among the arguments: one
// JSON document.
int ToolInfo(const std::vector<std::string>& files, std::FILE* out, std::FILE* err);
// Reads in and writes out in the format out's extension selects, exactly as
// the Save as command would.
int ToolConvert(const std::string& in, const std::string& out, std::FILE* err);
class COrvexDoc;
class CBatchUi;
// Opens IN as convert reads it (FILE#N: that record made current); false,
// said on err, when it could not be read.
bool OpenInput(COrvexDoc& doc, CBatchUi& ui, const std::string& in, std::FILE* err);
// Writes the synthetic sample files into dir.
int ToolSamples(const std::string& dir, std::FILE* out, std::FILE* err);

}  // namespace orvex
