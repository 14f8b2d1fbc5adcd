// Code outside the program (the toolkit and the libraries it loads) can
// leave the upper halves of the wide vector registers in use.  On processors
// that keep track of them, the ordinary vector code after it then runs at a
// fraction of its speed until the state is cleared.  The hot numeric loops
// call ClearUpperVectorState at their entry; it costs a few cycles and does
// nothing where the processor has no such registers.
#pragma once

namespace orvex {

void ClearUpperVectorState();

}  // namespace orvex
