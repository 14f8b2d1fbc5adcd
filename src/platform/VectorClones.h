// Streaming loops built once more for the wider vector units (AVX-512 and
// AVX2 besides the baseline); the loader picks the widest the processor
// has.  Every clone does the same IEEE operations on each element (the
// kernels are built without contraction into fused multiply-adds), so the
// results are the same bit for bit on every processor.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__gnu_linux__)
#define ORVEX_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ORVEX_VECTOR_CLONES
#endif
