// orvex-tool on instrument files of other readers: the record list of a
// Risø BIN/BINX or a lexsyg XSYG file.
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orvex {

// Whether the file at path begins like a BIN/BINX record.
bool IsBinFile(const std::string& path);

// The records of a BIN/BINX file: number, light type, position, sample,
// dose, points, temperatures and heating rate of each, as text on out or
// (json) into `listing`.  1 when the file was read only in part or not at
// all (the fault on err; what was read is still listed), else 0.
int ListBinRecords(const std::string& path, bool json, nlohmann::json& listing, std::FILE* out, std::FILE* err);

// Whether the file at path is an XSYG document, and its records: number,
// type, sequence, and for a TL record its glow curve's points, temperatures
// and heating rate (or why it has none).
bool IsXsygFile(const std::string& path);

// The glow curves of the TL records of a BIN/BINX or XSYG file, each named
// "path#N", with its heating rate and what was done to it.  `only` > 0: that
// record alone (an error when it is not a TL record with a glow curve).
// False with the reason in error when the file could not be read, or read
// only in part (the curves read are still given).
struct CRecordCurve {
    std::string name;
    std::vector<float> x, y;
    double heatingRate = 0;
    std::string note;
};
// FILE#N names record N of an instrument file where no file of the whole
// name exists: N, with FILE in `file`; 0 (and the whole name) otherwise.
int RecordSuffix(const std::string& path, std::string& file);

bool InstrumentCurves(const std::string& path, int only, std::vector<CRecordCurve>& curves, std::string& error);
int ListXsygRecords(const std::string& path, bool json, nlohmann::json& listing, std::FILE* out, std::FILE* err);

}  // namespace orvex
