// The undo history on its own: its levels and budget, the blocks it reuses
// and the spare it prepares.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "DocState.h"
#include "DocTestUtil.h"
#include "document/HeaderLayout.h"

namespace orvex {
namespace {

using test::CDocState;

CUndoEntry EntryOf(CUndoHistory& h, std::size_t bytes) {
    CUndoEntry e;
    e.pieces.emplace_back();
    EXPECT_TRUE(h.Acquire(bytes, e.pieces.back().block));
    e.pieces.back().bytes = bytes;
    return e;
}

TEST(UndoHistory, BlocksAreReusedAndTheOldestEntriesGoFirst) {
    const std::size_t mib = std::size_t{2} << 20;  // units of 2 MiB: a block of three is a large one
    CUndoHistory h(10 * mib);
    for (int i = 0; i < 3; ++i) h.PushUndo(EntryOf(h, 3 * mib));
    EXPECT_EQ(h.UndoLevels(), 3);
    EXPECT_EQ(h.HeldBytes(), 9 * mib);
    // A fourth does not fit beside them: the oldest goes and its block,
    // already written, serves the new one.
    CUndoEntry fourth = EntryOf(h, 2 * mib);
    EXPECT_EQ(fourth.pieces[0].block.capacity, 3 * mib);
    h.PushUndo(std::move(fourth));
    EXPECT_EQ(h.UndoLevels(), 3);
    EXPECT_LE(h.HeldBytes(), h.Budget());
    // An undone entry's block is kept for the next snapshot of at least
    // half its size; a small one takes a block of its own while the budget
    // has room for it.
    CUndoEntry undone = h.TakeUndo();
    h.Return(undone);
    EXPECT_EQ(h.HeldBytes(), 9 * mib);
    CUndoBlock small;
    ASSERT_TRUE(h.Acquire(mib / 4, small));
    EXPECT_EQ(small.capacity, mib / 4);
    CUndoBlock b;
    ASSERT_TRUE(h.Acquire(2 * mib, b));
    EXPECT_EQ(b.capacity, 3 * mib);
    // More than the whole budget cannot be held, even by an empty history.
    CUndoBlock huge;
    EXPECT_FALSE(h.Acquire(11 * mib, huge));
    EXPECT_EQ(h.UndoLevels(), 0);
    // A smaller budget gives back what no longer fits.
    CUndoHistory g(10 * mib);
    for (int i = 0; i < 3; ++i) g.PushUndo(EntryOf(g, 3 * mib));
    g.SetOutsideBytes(2 * mib);
    g.SetBudget(7 * mib);
    EXPECT_EQ(g.UndoLevels(), 1);
    EXPECT_LE(g.HeldBytes(), 7 * mib);
}

TEST(UndoHistory, RoomForTheNextStateIsKeptAndALargeOneIsPrepared) {
    const std::size_t big = CUndoHistory::kSpareThreshold;
    CUndoHistory h(4 * big);
    h.PushUndo(EntryOf(h, big));
    h.Reserve(big, big);
    EXPECT_EQ(h.HeldBytes(), 2 * big);  // the spare counts while it is prepared
    // The next takes the spare if it is ready, else a block of its own
    // while the spare is still being prepared.
    h.PushUndo(EntryOf(h, big));
    EXPECT_TRUE(h.HeldBytes() == 2 * big || h.HeldBytes() == 3 * big) << h.HeldBytes();
    h.Reserve(big, big);
    h.PushUndo(EntryOf(h, big));
    h.Reserve(big, big);
    EXPECT_EQ(h.UndoLevels(), 3);
    EXPECT_EQ(h.HeldBytes(), 4 * big);
    // A fourth entry leaves no room for the next state: the oldest goes.
    h.PushUndo(EntryOf(h, big));
    h.Reserve(big, big);
    EXPECT_EQ(h.UndoLevels(), 3);
    EXPECT_EQ(h.HeldBytes(), 4 * big);
    // The newest entry stays even when nothing else fits beside it.
    CUndoHistory one(big + big / 2);
    one.PushUndo(EntryOf(one, big));
    one.Reserve(big, big);
    EXPECT_EQ(one.UndoLevels(), 1);
    // Small entries need no spare block.
    CUndoHistory s(4 * big);
    s.PushUndo(EntryOf(s, 1000));
    s.Reserve(1000, 1000);
    EXPECT_EQ(s.HeldBytes(), 1000u);
}

// Entries of a small and a large piece (as an Open's): once the budget is
// full, the oldest entry's large block, already mapped, serves the next
// state, and no spare is prepared in its place; the small piece never takes
// a large block while the budget has room for one of its own.
TEST(UndoHistory, AFullHistoryReusesTheOldestEntrysLargeBlock) {
    const std::size_t big = 2 * CUndoHistory::kSpareThreshold, small = 1000;
    CUndoHistory h(3 * big + big / 2);
    std::vector<const std::uint8_t*> large;
    for (int i = 0; i < 4; ++i) {
        CUndoEntry e;
        for (std::size_t bytes : {small, big}) {
            e.pieces.emplace_back();
            ASSERT_TRUE(h.Acquire(bytes, e.pieces.back().block));
            e.pieces.back().bytes = bytes;
        }
        EXPECT_LT(e.pieces[0].block.capacity, CUndoHistory::kSpareThreshold) << i;
        large.push_back(e.pieces[1].block.data.get());
        const std::size_t room = CUndoHistory::EntryBytes(e), largest = CUndoHistory::LargestPiece(e);
        h.PushUndo(std::move(e));
        h.Reserve(room, largest);
        EXPECT_LE(h.HeldBytes(), h.Budget()) << i;
    }
    EXPECT_EQ(h.UndoLevels(), 2);
    // The fourth state took the block the first one left (the spare, if one
    // was prepared for the second, went to the third).
    EXPECT_TRUE(large[3] == large[0] || large[3] == large[1]);
}

}  // namespace
}  // namespace orvex
