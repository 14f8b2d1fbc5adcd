// What a user's Open reaches, for one input file: the Open command through a
// Ui that confirms every dialog as it opens, full redraws in the display
// modes a user can switch to, the cursor, and commands a user can run on the
// data read (a few chosen by the input while fuzzing, every one in the
// corpus replays), each undone and redone, which must give the state before
// and after it back exactly; then all of them undone and redone at once.  A
// broken promise aborts, which the fuzzer reports as a finding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvex::fuzz {

// Writes the bytes to a file with the given extension ("orx", "prn") and
// runs the path above on it.
void RunOpen(const std::uint8_t* data, std::size_t size, const char* extension);

}  // namespace orvex::fuzz
