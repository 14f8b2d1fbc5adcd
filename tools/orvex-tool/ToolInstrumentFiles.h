// orvex-tool on instrument files of other readers: the record list of a
// Risø BIN/BINX or a lexsyg XSYG file.
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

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
int ListXsygRecords(const std::string& path, bool json, nlohmann::json& listing, std::FILE* out, std::FILE* err);

}  // namespace orvex
