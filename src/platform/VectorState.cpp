#include "VectorState.h"

namespace orvex {

void ClearUpperVectorState() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // vzeroupper exists only with AVX; the low halves (all that code built
    // without AVX uses) are kept, and no vector value lives across a call.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) __asm__ volatile("vzeroupper" ::: "memory");
#endif
}

}  // namespace orvex
