// The XSYG reader on any bytes: every record it keeps and the glow curve of
// every TL one, the spectrum of every TL spectrum record.
#include <cstddef>
#include <cstdint>

#include "formats/Xsyg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    static_cast<void>(orvex::LooksLikeXsyg(text, size));
    const orvex::CXsygFile file = orvex::ReadXsyg(text, size);
    for (const orvex::CXsygRecord& r : file.records)
        if (orvex::IsXsygSpectrum(r))
            static_cast<void>(orvex::XsygSpectrum(r));
        else if (r.recordType == "TL")
            static_cast<void>(orvex::XsygGlowCurve(r));
    return 0;
}
