// The undo history: the states that commands replaced, newest last, and the
// states Undo replaced (for Redo), kept in a memory budget.  It knows blocks
// of bytes and what they hold, not the document: the document writes and
// reads the parts (UndoState.cpp) and decides what each command records.
//
// Memory: every block an entry holds, every free block kept for reuse, a
// block being prepared and the background spectra that entries own count
// against the budget, together with the bytes the caller holds outside
// (the document's own background spectrum).  A snapshot is copied into a
// block whose pages are already mapped: a free block left by a dropped or
// undone entry, or a spare that a worker thread prepares after a large
// snapshot, so that a command does not pay for fresh pages.  When the budget
// is reached the oldest entries go first; room for one more state of the
// newest entry's size is always kept, so that Undo never drops an entry to
// make room for the Redo state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <vector>

#include "document/DocLimits.h"
#include "document/ZeroedStorage.h"

namespace orvex {

inline constexpr std::size_t kDefaultUndoBudget = std::size_t{512} << 20;

// What one part of a snapshot holds (first and count select slots or a
// row where the kind says so).
enum class UndoPart : std::uint8_t {
    Mode,            // the mode (with the contour map shown or not), the current slot and the number of stored curves
    Working,         // the working copy with its fit state, the heating rate and the 2D background
    Slots,           // stored curves first..first+count-1: header, counts, region, fit results, ranges
    SlotRowsInUse,   // ... their X and Y values up to their points
    SlotRows,        // ... their whole rows of X and Y values (held up to
                     // the last value that is not zero)
    Names,           // ... their file names
    HeatAxis,        // the temperature axis of the heating program read last
    SpectrumHead,    // the spectrum's counts, header, axes, regions, cursor, ranges and flags
    SpectrumTitle,   // the spectrum's file name
    SpectrumMatrix,  // the spectrum's intensities in use
    SpectrumRow,     // row `first` of the intensities
    Background3D,    // the background spectrum: its block changes hands, nothing is copied
    BackgroundRow,   // row `first` of the background spectrum
};

struct CUndoPart {
    UndoPart kind;
    int first = 0;
    int count = 0;
};
using CUndoScope = std::vector<CUndoPart>;

using CBackgroundMatrix = CZeroedMatrix<float, kMaxRows, kMaxCols>;

struct CUndoBlockFree {
    void operator()(std::uint8_t* p) const;
};
struct CUndoBlock {
    std::unique_ptr<std::uint8_t, CUndoBlockFree> data;
    std::size_t capacity = 0;
};

// One snapshot of a scope: the bytes of its parts, and a background
// spectrum it owns.
struct CUndoPiece {
    CUndoScope scope;
    CUndoBlock block;
    std::size_t bytes = 0;  // in use of block.capacity
    std::unique_ptr<CBackgroundMatrix> background;
    std::size_t backgroundBytes = 0;
};

struct CUndoEntry {
    int command = 0;   // number of the command that took it (names it in the menu)
    int mergeKey = 0;  // non-zero: the same command with the same key extends this entry
    int b3D = 0;       // mode and current slot when it was taken
    int slot = 0;
    std::vector<CUndoPiece> pieces;  // restored last to first
};

class CUndoHistory {
public:
    explicit CUndoHistory(std::size_t budget = kDefaultUndoBudget) : m_budget(budget) {}
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // A smaller budget drops the oldest entries and free blocks that no
    // longer fit.
    void SetBudget(std::size_t bytes);
    std::size_t Budget() const { return m_budget; }
    // Bytes the caller holds that count against the budget.
    void SetOutsideBytes(std::size_t bytes) { m_outside = bytes; }
    // Everything counted against the budget, the outside bytes included.
    std::size_t HeldBytes() const;

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    int UndoLevels() const { return static_cast<int>(m_undo.size()); }
    int RedoLevels() const { return static_cast<int>(m_redo.size()); }
    const CUndoEntry* NextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const CUndoEntry* NextRedo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
    CUndoEntry* LastUndo() { return m_undo.empty() ? nullptr : &m_undo.back(); }

    // A new command: the redo entries go.
    void DropRedo();
    void PushUndo(CUndoEntry entry);
    void PushRedo(CUndoEntry entry);
    // An entry taken out to be restored still counts until it is returned.
    CUndoEntry TakeUndo();
    CUndoEntry TakeRedo();
    void Return(CUndoEntry& entry);
    // Every entry and block goes.
    void Clear();

    // A block of at least `bytes`, from the free blocks if one is large
    // enough (a large one only for at least half its size while the budget
    // allows a new block), else new while the budget allows; to make room the free
    // blocks go, then a spare being prepared is waited for, then the oldest
    // undo entries go.  False when even an empty history cannot hold it.
    bool Acquire(std::size_t bytes, CUndoBlock& out);
    // The blocks and background spectra of an entry that is no longer
    // needed: blocks are kept for reuse.
    void Release(CUndoEntry& entry);
    // After an entry of `room` bytes was added: room is kept for Undo or
    // Redo to hold the state they replace (the oldest entries go, never the
    // newest), and where its largest piece is a large `block`, a spare block
    // of that size is prepared on a worker thread, unless a free block is
    // large enough already.
    void Reserve(std::size_t room, std::size_t block);
    // The largest block an entry's pieces take.
    static std::size_t LargestPiece(const CUndoEntry& e);
    // Large snapshots have a spare prepared for the next one.
    static constexpr std::size_t kSpareThreshold = std::size_t{4} << 20;
    // Bytes an entry holds.
    static std::size_t EntryBytes(const CUndoEntry& e);

private:
    bool HasFree(std::size_t bytes) const;
    // A prepared spare joins the free blocks; unless wait, only when it is
    // ready (a command does not wait for pages it could map itself).
    void CollectSpare(bool wait = true);
    bool DropOldest();

    std::size_t m_budget;
    std::size_t m_outside = 0;
    std::deque<CUndoEntry> m_undo;   // oldest first
    std::vector<CUndoEntry> m_redo;  // next redo last
    std::vector<CUndoBlock> m_free;
    std::future<CUndoBlock> m_spare;
    std::size_t m_spareBytes = 0;
    std::size_t m_inHand = 0;
};

}  // namespace orvex
