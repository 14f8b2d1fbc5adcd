// The BIN/BINX reader on any bytes: every record it keeps and the glow
// curve of every TL one; nothing beyond the input is read.
#include <cstddef>
#include <cstdint>

#include "formats/RisoeBin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static_cast<void>(orvex::LooksLikeBin(data, size));
    const orvex::CBinFile file = orvex::ReadBinFile(data, size);
    for (const orvex::CBinRecord& r : file.records)
        if (!r.roi && r.lightType == 0) static_cast<void>(orvex::TlGlowCurve(r));
    return 0;
}
