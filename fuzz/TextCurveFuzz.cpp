// The text curve reader on any bytes, and the look at a file's first bytes
// that tells its kind.
#include <cstddef>
#include <cstdint>

#include "formats/InstrumentFile.h"
#include "formats/TextCurve.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static_cast<void>(orvex::InstrumentKindOf("f", data, size));
    static_cast<void>(orvex::ReadTextCurves(reinterpret_cast<const char*>(data), size));
    return 0;
}
