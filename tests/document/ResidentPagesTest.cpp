// The fuzz harness's zero check over the document's storage: pages never
// touched count as zero without being read (they stay out of memory), and
// a value anywhere in a touched page is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "ResidentPages.h"
#include "document/ZeroedStorage.h"

namespace orvex {
namespace {

constexpr std::size_t kValues = 64 * 1024;  // 256 KiB: many pages
const std::vector<unsigned char> kZeros(kValues * sizeof(float), 0);

int PagesInMemory(const float* p, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(p) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    std::vector<unsigned char> in((end - first + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(first), end - first, in.data()) != 0) return -1;
    int n = 0;
    for (unsigned char c : in) n += c & 1;
    return n;
}

TEST(ResidentPages, UntouchedPagesAreZeroWithoutBeingRead) {
    if (fuzz::SwapInUse()) GTEST_SKIP() << "a swap area is in use: every page is read";
    CZeroedArray<float> block(kValues);
    const std::size_t bytes = kValues * sizeof(float);
    ASSERT_EQ(PagesInMemory(block.Data(), bytes), 0);
    const fuzz::CResidentPages pages(block.Data(), block.Data() + kValues);
    EXPECT_TRUE(pages.NoneInMemory());
    EXPECT_TRUE(pages.Zero(block.Data(), bytes, kZeros.data()));
    EXPECT_EQ(PagesInMemory(block.Data(), bytes), 0);
}

TEST(ResidentPages, AValueInATouchedPageIsFound) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / sizeof(float);
    // The first and the last value of a page, one in the middle, and values
    // of a range that starts and ends inside pages.
    for (std::size_t at : {std::size_t{0}, page - 1, page, 3 * page + 17, kValues - 1}) {
        SCOPED_TRACE(at);
        CZeroedArray<float> block(kValues);
        block[at] = 1e-30f;
        const fuzz::CResidentPages pages(block.Data(), block.Data() + kValues);
        EXPECT_FALSE(pages.NoneInMemory());
        EXPECT_FALSE(pages.Zero(block.Data(), kValues * sizeof(float), kZeros.data()));
        const std::size_t from = at > 5 ? at - 5 : 0, to = std::min(at + 3, kValues);
        EXPECT_FALSE(pages.Zero(block.Data() + from, (to - from) * sizeof(float), kZeros.data()));
        if (at >= 1) {
            EXPECT_TRUE(pages.Zero(block.Data(), at * sizeof(float), kZeros.data()));
        }
        block[at] = 0.0f;
        EXPECT_TRUE(pages.Zero(block.Data(), kValues * sizeof(float), kZeros.data()));
    }
}

}  // namespace
}  // namespace orvex
