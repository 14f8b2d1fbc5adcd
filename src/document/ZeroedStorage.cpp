/*
 * Gets zeroed memory straight from the system and keeps pages unmapped as long as it can. Blocks
 * come from mmap and go back through munmap with the size the caller remembers. Clearing and
 * copying work by the page, so that zeros cost no memory where a page can be dropped or skipped.
 */
#include "document/ZeroedStorage.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace orvex {

namespace {

std::uintptr_t PageSize() {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// n is at most one page.
bool AllZero(const unsigned char* p, std::size_t n) {
    // A piece above 65536 bytes counts as not zero, so it is copied rather than skipped.
    static const unsigned char zeros[65536] = {};
    return n <= sizeof zeros && std::memcmp(p, zeros, n) == 0;
}

}  // namespace

#ifndef ORVEX_GUARDED_STORAGE
void* AllocateZeroed(std::size_t bytes) {
    // Zero bytes make mmap fail, which gives nullptr here.
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void FreeZeroed(void* block, std::size_t bytes) {
    if (block != nullptr) munmap(block, bytes);
}
#endif

void ClearZeroed(void* block, std::size_t bytes) {
    auto* p = static_cast<unsigned char*>(block);
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    // Rounded inwards to whole pages: with 4096-byte pages, 12288 bytes from 4352 give first 8192
    // and last 16384, leaving 3840 bytes before and 256 after to clear by hand.
    const std::uintptr_t first = (start + PageSize() - 1) / PageSize() * PageSize();
    const std::uintptr_t last = (start + bytes) / PageSize() * PageSize();
    // No whole page inside; last can even lie below first, and last - first would wrap.
    if (last <= first) {
        std::memset(p, 0, bytes);
        return;
    }
    std::memset(p, 0, first - start);
    std::memset(reinterpret_cast<unsigned char*>(last), 0, start + bytes - last);
    // Private anonymous pages read as zero after MADV_DONTNEED.
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0)
        std::memset(reinterpret_cast<unsigned char*>(first), 0, last - first);
}

void PreferHugePages(void* block, std::size_t bytes, bool prefer) {
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHuge - 1) / kHuge * kHuge, last = (start + bytes) / kHuge * kHuge;
    if (last > first)  // a hint: where it is not taken, the pages stay small
        madvise(reinterpret_cast<void*>(first), last - first, prefer ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#else
    (void)block;
    (void)bytes;
    (void)prefer;
#endif
}

std::size_t CopyKeepingZeroPages(void* destination, const void* source, std::size_t bytes) {
    auto* d = static_cast<unsigned char*>(destination);
    const auto* s = static_cast<const unsigned char*>(source);
    const std::size_t piece = PageSize();
    std::size_t written = 0;
    for (std::size_t off = 0; off < bytes; off += piece) {
        const std::size_t n = bytes - off < piece ? bytes - off : piece;
        // Both must be zero: a zero source still has to overwrite old values in the destination.
        if (AllZero(s + off, n) && AllZero(d + off, n)) continue;
        std::memcpy(d + off, s + off, n);
        written += n;
    }
    return written;
}

}  // namespace orvex
