// What a user's Open reaches, for one input file: the Open command through a
// Ui that never asks anyone, full redraws in the display modes a user can
// switch to, the cursor, and an undo snapshot with Undo, which must give the
// current data back unchanged and without a message: every record the
// program writes must read back.  A broken promise aborts, which the fuzzer
// reports as a finding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvex::fuzz {

// Writes the bytes to a file with the given extension ("orx", "prn") and
// runs the path above on it.
void RunOpen(const std::uint8_t* data, std::size_t size, const char* extension);

}  // namespace orvex::fuzz
