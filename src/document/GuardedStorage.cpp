// Blocks between guard pages for the fuzz builds (see ZeroedStorage.h).
#include "document/ZeroedStorage.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace orvex {

namespace {

std::size_t Page() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
std::size_t Rounded(std::size_t bytes) { return (bytes + Page() - 1) / Page() * Page(); }

}  // namespace

void* AllocateZeroed(std::size_t bytes) {
    const std::size_t span = Rounded(bytes) + 2 * Page();
    void* base = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    auto* first = static_cast<char*>(base) + Page();
    if (mprotect(first, Rounded(bytes), PROT_READ | PROT_WRITE) != 0) {
        munmap(base, span);
        return nullptr;
    }
    // The block ends where the last guard page starts (kept 16-byte aligned).
    const std::size_t gap = (Rounded(bytes) - bytes) / 16 * 16;
    return first + gap;
}

void FreeZeroed(void* block, std::size_t bytes) {
    if (block == nullptr) return;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    auto* base = reinterpret_cast<char*>(address / Page() * Page() - Page());
    munmap(base, Rounded(bytes) + 2 * Page());
}

}  // namespace orvex
