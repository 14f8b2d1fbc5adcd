// The files of other readers as one kind of thing for the program: which
// kind a file is, and its records as glow curves with their texts, so that
// the window and orvex-tool read them alike.  A text file's curves are its
// records, numbered from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/RisoeBin.h"

namespace orvex {

enum class InstrumentKind { None, Bin, Xsyg, Text };

// By the name's extension (.bin, .binx, .xsyg, .csv, .txt, .asc in any
// case), else by the first bytes; None for the program's own .orx and .prn
// and for a file of no kind known here.
InstrumentKind InstrumentKindOf(const std::string& name, const std::uint8_t* head, std::size_t size);
// The same for a file on disk, from its first 4 KB.
InstrumentKind InstrumentFileKind(const std::string& path);

// The whole file in one read; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

// One record: its number in the file (BIN: ROI records counted; XSYG:
// across sequences), its type, and for a TL record with a glow curve that
// curve (K, counts), its heating rate and what was done to it; the texts
// for a header's user, sample, description and supplement.
struct CInstrumentRecord {
    int number = 0;
    int sequence = 0;   // XSYG: the sequence it belongs to, 1, 2, ...
    std::string type;   // "TL", "OSL", ..., "ROI"
    bool glow = false;  // a TL record whose glow curve could be made
    std::string error;  // why a TL record has none
    std::vector<float> x, y;
    double heatingRate = 0;  // K/s, 0 when none can be told
    std::vector<std::string> notes;
    std::string user, sample, description, supplement;
    // How it was measured, where the file tells (measured): position, run,
    // set, BIN data type (-1 not told), and dose in Gy (doseUnit 1) or
    // irradiation time in s (2), 0 without one.
    bool measured = false;
    int position = 0, run = 0, set = 0, dataType = -1, doseUnit = 0;
    double dose = 0;
    // A TL spectrum record (XSYG): counts by row (temperature, K) and
    // column (wavelength); error says why there is none.
    bool spectrum = false;
    std::vector<float> wavelengths, temperatures, counts;
};

struct CInstrumentFile {
    std::vector<CInstrumentRecord> records;
    std::string fault;  // empty when the whole file was read
};

CInstrumentFile ReadInstrumentFile(InstrumentKind kind, const std::uint8_t* data, std::size_t size);

// A BIN record's dose: IRR_TIME x IRR_DOSERATE in Gy where both are known
// (03/04: the time in Gy or rad), else the irradiation time in s (gray false).
double BinDose(const CBinRecord& r, bool& gray);

}  // namespace orvex
