// The inputs of the tool's commands on many curves: files of their own
// (.orx, .prn) and the records of instrument and text curve files.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "ToolInstrumentFiles.h"

namespace orvex {

// What one fit reads: a file of its own, or a record of an instrument file.
struct CFitJob {
    std::string path;
    const CRecordCurve* curve = nullptr;
};

// The files to fit, with every TL record of a BIN/BINX or XSYG file and
// every curve of a text file (or the one named by FILE#N) as a job of its
// own; false when such a file was read only in part or a record named could
// not be read (said on err, after "orvex-tool COMMAND: ").
bool ExpandFiles(const char* command, const std::vector<std::string>& files, std::deque<CRecordCurve>& curves,
                 std::vector<CFitJob>& jobs, std::FILE* err);

}  // namespace orvex
