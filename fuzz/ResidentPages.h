// Which pages of a block of the document's storage are in memory.  The
// storage is mapped from the system and a page of it that was never touched
// is not in memory: it reads as zero.  Reading it would make the system map
// it (and the sanitizer's shadow of it), so that a check over a new
// document's spectrum of zeros costs more than most inputs; a check that
// leaves such pages out reads only what was touched.  Where anything may be
// swapped out, a page not in memory may hold data: every page counts as in
// memory then.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace orvex::fuzz {

inline bool SwapInUse() {
    static const bool inUse = [] {
        std::FILE* f = std::fopen("/proc/swaps", "r");
        if (f == nullptr) return true;
        int lines = 0;
        char line[512];
        while (std::fgets(line, sizeof line, f) != nullptr) ++lines;
        std::fclose(f);
        return lines != 1;  // a line of column names, and one a swap area
    }();
    return inUse;
}

class CResidentPages {
public:
    // The pages of [begin, end).
    CResidentPages(const void* begin, const void* end)
        : m_page(static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE))),
          m_first(reinterpret_cast<std::uintptr_t>(begin) / m_page * m_page) {
        const auto last = reinterpret_cast<std::uintptr_t>(end);
        m_resident.assign((last - m_first + m_page - 1) / m_page, 1);
        if (SwapInUse() || mincore(reinterpret_cast<void*>(m_first), last - m_first, m_resident.data()) != 0)  // NOLINT
            std::fill(m_resident.begin(), m_resident.end(), 1);
    }

    // Whether no page of the block is in memory (all of it reads as zero).
    bool NoneInMemory() const {
        return std::none_of(m_resident.begin(), m_resident.end(), [](unsigned char r) { return (r & 1) != 0; });
    }

    // Whether [p, p + bytes) is zero, reading only the pages in memory.
    bool Zero(const void* p, std::size_t bytes, const unsigned char* zeros) const {
        const auto* at = static_cast<const unsigned char*>(p);
        while (bytes > 0) {
            const auto address = reinterpret_cast<std::uintptr_t>(at);
            const std::size_t piece = std::min<std::size_t>(bytes, (address / m_page + 1) * m_page - address);
            if ((m_resident[(address - m_first) / m_page] & 1) != 0 && std::memcmp(at, zeros, piece) != 0) return false;
            at += piece;
            bytes -= piece;
        }
        return true;
    }

private:
    std::uintptr_t m_page, m_first;
    std::vector<unsigned char> m_resident;
};

}  // namespace orvex::fuzz
