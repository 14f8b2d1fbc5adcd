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

// Not value-initialised: the pages are mapped when they are written.  A
// large block is laid on huge pages where the system offers them, which
// maps and copies it several times faster.  A block the system cannot give
// is an empty one (capacity 0).
CUndoBlock NewBlock(std::size_t bytes) {
    std::uint8_t* p;
    if (bytes < kHugePage) {
        p = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(bytes, 1)));
    } else {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        p = static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, rounded));
        if (p != nullptr) madvise(p, rounded, MADV_HUGEPAGE);
    }
    return {std::unique_ptr<std::uint8_t, CUndoBlockFree>(p), p != nullptr ? bytes : 0};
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
    for (;;) {
        // The smallest free block that is large enough.
        auto best = m_free.end();
        for (auto it = m_free.begin(); it != m_free.end(); ++it)
            if (it->capacity >= bytes && (best == m_free.end() || it->capacity < best->capacity)) best = it;
        if (best != m_free.end()) {
            out = std::move(*best);
            m_free.erase(best);
            return true;
        }
        if (HeldBytes() + bytes <= m_budget) {
            out = NewBlock(bytes);
            return out.data != nullptr;  // the system is out of memory: no snapshot
        }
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

void CUndoHistory::Reserve(std::size_t bytes) {
    if (m_spare.valid()) return;  // one at a time
    for (;;) {
        for (const CUndoBlock& b : m_free)
            if (b.capacity >= bytes) return;
        if (HeldBytes() + bytes <= m_budget) break;
        // Every free block is too small: those go first, then the oldest
        // entry, whose blocks are then reused (their pages are mapped).
        if (!m_free.empty()) {
            m_free.pop_back();
            continue;
        }
        if (m_undo.size() <= 1) return;
        DropOldest();
    }
    if (bytes < kSpareThreshold) return;  // taken when needed, at little cost
    // Without a thread to spare (the system refuses one) the next snapshot
    // maps its pages itself.
    try {
        m_spare = std::async(std::launch::async, [bytes] {
            CUndoBlock b = NewBlock(bytes);
            if (b.data) MapPages(b.data.get(), bytes);  // now, off the command's path
            return b;
        });
        m_spareBytes = bytes;
    } catch (const std::system_error&) {
        m_spare = {};
    }
}

}  // namespace orvex
