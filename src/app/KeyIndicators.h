// The state of the Caps, Num and Scroll lock keys, read from the X server's
// keyboard indicators; all off where the display has none to read.
#pragma once

namespace orvex {

struct CKeyLocks {
    bool caps = false, num = false, scroll = false;
};

CKeyLocks ReadKeyLocks();

}  // namespace orvex
