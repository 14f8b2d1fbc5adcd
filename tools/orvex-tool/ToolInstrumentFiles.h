// orvex-tool on instrument files of other readers (Risø BIN/BINX, lexsyg
// XSYG): their record lists, and their records' glow curves for `fit`.
#pragma once

#include <cstdio>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "formats/InstrumentFile.h"

namespace orvex {

// The records of a BIN/BINX file (number, type, position, sample, dose,
// points, temperatures, heating rate) or of an XSYG file (number, type,
// sequence, and a TL record's glow curve: points, temperatures, heating
// rate, or why it has none), as text on out or (json) into `listing`.  1
// when the file was read only in part or not at all (the fault on err; what
// was read is still listed), else 0.
int ListInstrumentRecords(const std::string& path, InstrumentKind kind, bool json, nlohmann::json& listing,
                          std::FILE* out, std::FILE* err);

// FILE#N names record N of an instrument file where no file of the whole
// name exists: N, with FILE in `file`; 0 (and the whole name) otherwise.
int RecordSuffix(const std::string& path, std::string& file);

// The TL records with a glow curve of an instrument file, each named
// "path#N".  `only` > 0: that record alone (an error when it is not a TL
// record with a glow curve).  False with the reason in error when the file
// could not be read, or read only in part (the curves read are still given).
struct CRecordCurve {
    std::string name;
    CInstrumentRecord record;
};
bool InstrumentCurves(const std::string& path, InstrumentKind kind, int only, std::deque<CRecordCurve>& curves,
                      std::string& error);

}  // namespace orvex
