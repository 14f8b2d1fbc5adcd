#include "document/UndoHistory.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <sys/mman.h>
#include <unistd.h>

namespace orvex {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

// A large block holds a little more than asked (up to 64 KiB): a snapshot a
// few bytes longer than the last (a longer title) still fits the block
// that one leaves.
std::size_t BlockCapacity(std::size_t bytes) { return bytes < kHugePage ? bytes : RoundUp(bytes, 64 << 10); }

// Not value-initialised: the pages are mapped when they are written.  A
// large block is laid on huge pages where the system offers them, which
// maps and copies it several times faster.  A block the system cannot give
// is an empty one (capacity 0).
CUndoBlock NewBlock(std::size_t bytes) {
    std::uint8_t* p;
    const std::size_t capacity = BlockCapacity(bytes);
    if (bytes < kHugePage) {
        p = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(bytes, 1)));
    } else {
        const std::size_t whole = RoundUp(capacity, kHugePage);
        p = static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, whole));
        if (p != nullptr) madvise(p, whole, MADV_HUGEPAGE);
    }
    return {std::unique_ptr<std::uint8_t, CUndoBlockFree>(p), p != nullptr ? capacity : 0};
}

// Maps every page of a block (the system's own zeroing, without writing
// the block once more where it can), so that a snapshot copied into it
// takes no page faults.
void MapPages(std::uint8_t* p, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(p) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    if (madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0) return;
#endif
    std::memset(p, 0, bytes);
}

}  // namespace

void CUndoBlockFree::operator()(std::uint8_t* p) const { std::free(p); }

CUndoHistory::~CUndoHistory() {
    if (m_spare.valid()) m_spare.wait();
}

std::size_t CUndoHistory::EntryBytes(const CUndoEntry& e) {
    std::size_t n = 0;
    for (const CUndoPiece& p : e.pieces) n += p.block.capacity + (p.background ? p.backgroundBytes : 0);
    return n;
}

std::size_t CUndoHistory::LargestPiece(const CUndoEntry& e) {
    std::size_t n = 0;
    for (const CUndoPiece& p : e.pieces) n = std::max(n, p.bytes);
    return n;
}

std::size_t CUndoHistory::HeldBytes() const {
    std::size_t n = m_outside + m_spareBytes + m_inHand;
    for (const CUndoEntry& e : m_undo) n += EntryBytes(e);
    for (const CUndoEntry& e : m_redo) n += EntryBytes(e);
    for (const CUndoBlock& b : m_free) n += b.capacity;
    return n;
}

void CUndoHistory::SetBudget(std::size_t bytes) {
    m_budget = bytes;
    CollectSpare();
    while (HeldBytes() > m_budget && !m_free.empty()) m_free.pop_back();
    while (HeldBytes() > m_budget && DropOldest()) {
        while (HeldBytes() > m_budget && !m_free.empty()) m_free.pop_back();
    }
    // Redo entries are the newest states: they go last.
    while (HeldBytes() > m_budget && !m_redo.empty()) m_redo.erase(m_redo.begin());
}

void CUndoHistory::DropRedo() {
    for (CUndoEntry& e : m_redo) Release(e);
    m_redo.clear();
}

void CUndoHistory::PushUndo(CUndoEntry entry) { m_undo.push_back(std::move(entry)); }

void CUndoHistory::PushRedo(CUndoEntry entry) { m_redo.push_back(std::move(entry)); }

CUndoEntry CUndoHistory::TakeUndo() {
    CUndoEntry e = std::move(m_undo.back());
    m_undo.pop_back();
    m_inHand += EntryBytes(e);
    return e;
}

CUndoEntry CUndoHistory::TakeRedo() {
    CUndoEntry e = std::move(m_redo.back());
    m_redo.pop_back();
    m_inHand += EntryBytes(e);
    return e;
}

void CUndoHistory::Return(CUndoEntry& entry) {
    m_inHand -= std::min(m_inHand, EntryBytes(entry));
    Release(entry);
}

void CUndoHistory::Clear() {
    CollectSpare();
    m_undo.clear();
    m_redo.clear();
    m_free.clear();
}

void CUndoHistory::Release(CUndoEntry& entry) {
    for (CUndoPiece& p : entry.pieces) {
        if (p.block.data) m_free.push_back(std::move(p.block));
        p.background.reset();
    }
    entry.pieces.clear();
}

bool CUndoHistory::DropOldest() {
    if (m_undo.empty()) return false;
    Release(m_undo.front());
    m_undo.pop_front();
    return true;
}

void CUndoHistory::CollectSpare(bool wait) {
    if (!m_spare.valid()) return;
    if (!wait && m_spare.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    CUndoBlock spare = m_spare.get();
    if (spare.data) m_free.push_back(std::move(spare));
    m_spareBytes = 0;
}

bool CUndoHistory::Acquire(std::size_t bytes, CUndoBlock& out) {
    CollectSpare(false);
    // A large block serves a request of at least half its size; a small
    // request takes one only when the budget leaves no room for a block of
    // its own (else it would take the block the next large piece needs).
    auto takeBest = [&](bool anySize) {
        auto best = m_free.end();
        for (auto it = m_free.begin(); it != m_free.end(); ++it) {
            if (it->capacity < bytes) continue;
            if (!anySize && it->capacity >= kSpareThreshold && bytes < it->capacity / 2) continue;
            if (best == m_free.end() || it->capacity < best->capacity) best = it;
        }
        if (best == m_free.end()) return false;
        out = std::move(*best);
        m_free.erase(best);
        return true;
    };
    for (;;) {
        if (takeBest(false)) return true;
        if (HeldBytes() + bytes <= m_budget) {
            out = NewBlock(bytes);
            return out.data != nullptr;  // the system is out of memory: no snapshot
        }
        if (takeBest(true)) return true;
        // Blocks too small for this snapshot go before any entry does.
        if (!m_free.empty()) {
            m_free.clear();
            continue;
        }
        // A spare still being prepared is worth the wait before a step of
        // the history is given up for room.
        if (m_spare.valid()) {
            CollectSpare();
            continue;
        }
        if (!DropOldest()) return false;
    }
}

bool CUndoHistory::HasFree(std::size_t bytes) const {
    return std::any_of(m_free.begin(), m_free.end(), [bytes](const CUndoBlock& b) { return b.capacity >= bytes; });
}

void CUndoHistory::Reserve(std::size_t room, std::size_t block) {
    if (m_spare.valid()) return;  // one at a time
    // Room for the next state: a free block that can hold its largest
    // piece counts as its share.
    auto enough = [&] {
        const std::size_t reused = HasFree(block) ? std::min(room, block) : 0;
        return HeldBytes() + room - reused <= m_budget;
    };
    while (!enough()) {
        // Free blocks too small for the largest piece go first, then spare
        // large ones (one is kept), then the oldest entry, whose blocks are
        // then reused (their pages are mapped).
        const auto small =
            std::find_if(m_free.begin(), m_free.end(), [block](const CUndoBlock& b) { return b.capacity < block; });
        if (small != m_free.end()) {
            m_free.erase(small);
            continue;
        }
        if (m_free.size() > 1) {
            m_free.pop_back();
            continue;
        }
        if (m_undo.size() <= 1) return;
        DropOldest();
    }
    if (block < kSpareThreshold || HasFree(block)) return;  // small: taken when needed, at little cost
    const std::size_t bytes = block;
    // Without a thread to spare (the system refuses one) the next snapshot
    // maps its pages itself.
    try {
        m_spare = std::async(std::launch::async, [bytes] {
            CUndoBlock b = NewBlock(bytes);
            if (b.data) MapPages(b.data.get(), b.capacity);  // now, off the command's path
            return b;
        });
        m_spareBytes = BlockCapacity(bytes);
    } catch (const std::system_error&) {
        m_spare = {};
    }
}

}  // namespace orvex
