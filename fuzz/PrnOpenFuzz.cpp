// A .prn text data file opened by the user.
#include "OpenHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvex::fuzz::RunOpen(data, size, "prn");
    return 0;
}
