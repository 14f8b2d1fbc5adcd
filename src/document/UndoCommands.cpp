// The snapshots commands take, and Undo and Redo over the history: each
// step returns to the entry's mode and slot, keeps what is there now for the
// step back, and puts the entry's state in its place.
#include <algorithm>
#include <vector>

#include "document/COrvexDoc.h"

namespace orvex {

namespace {

bool HasPart(const CUndoEntry& e, UndoPart kind) {
    for (const CUndoPiece& piece : e.pieces)
        for (const CUndoPart& part : piece.scope)
            if (part.kind == kind) return true;
    return false;
}

}  // namespace

CUndoScope COrvexDoc::CurveScope() const {
    const int s = CurrentSlot();
    return {{UndoPart::Working}, {UndoPart::Slots, s, 1}, {UndoPart::SlotRows, s, 1}};
}

CUndoScope COrvexDoc::SpectrumScope() const { return {{UndoPart::SpectrumHead}, {UndoPart::SpectrumMatrix}}; }

CUndoScope COrvexDoc::CurrentDataScope() const { return m_b3D != 0 ? SpectrumScope() : CurveScope(); }

CUndoScope COrvexDoc::StoreScope(bool rows, int fill, int names) const {
    const int n = StoredCurves();
    const int extra = std::clamp(fill, 0, kMaxCurves - n);
    CUndoScope s{{UndoPart::Mode}, {UndoPart::Working}, {UndoPart::Slots, 0, n + extra}};
    if (rows) s.push_back({UndoPart::SlotRowsInUse, 0, n});
    if (extra > 0) s.push_back({UndoPart::SlotRows, n, extra});
    // The working copy's own slot, which storing the working copy writes
    // whole; it may lie past the curves in use (an empty store, or the free
    // slot after a file that was not read).
    const int current = CurrentSlot();
    if (current >= n + extra) s.push_back({UndoPart::Slots, current, 1});
    if (current < n || current >= n + extra) s.push_back({UndoPart::SlotRows, current, 1});
    if (names > 0) s.push_back({UndoPart::Names, 0, std::min(names, kMaxCurves)});
    return s;
}

bool COrvexDoc::TakeUndoSnapshot(int command, const CUndoScope& scope, int mergeKey) {
    if (TryUndoSnapshot(command, scope, mergeKey)) return true;
    UndoOutOfMemory();
    return false;
}

bool COrvexDoc::TryUndoSnapshot(int command, const CUndoScope& scope, int mergeKey) {
    return TrySnapshot(command, scope, mergeKey, nullptr);
}

bool COrvexDoc::TrySnapshot(int command, const CUndoScope& scope, int mergeKey, CPendingRows* pending) {
    m_bChanged = 1;
    ++m_dataChanges;
    if (mergeKey != 0 && !m_undo.CanRedo()) {
        const CUndoEntry* last = m_undo.NextUndo();
        if (last != nullptr && last->command == command && last->mergeKey == mergeKey && last->b3D == m_b3D &&
            last->slot == m_2DPrevCurve)
            return true;  // one more step of the action that entry holds
    }
    m_undo.DropRedo();
    CUndoEntry entry{command, mergeKey, m_b3D, m_2DPrevCurve, {}};
    entry.pieces.emplace_back();
    if (!CapturePiece(scope, entry.pieces.back(), nullptr, pending)) return false;
    const std::size_t bytes = CUndoHistory::EntryBytes(entry), largest = CUndoHistory::LargestPiece(entry);
    m_undo.PushUndo(std::move(entry));
    m_undo.Reserve(bytes, largest);
    return true;
}

bool COrvexDoc::ExtendUndoSnapshot(const CUndoScope& scope) {
    CUndoEntry* last = m_undo.LastUndo();
    if (last == nullptr) return false;
    CUndoPiece piece;
    if (!CapturePiece(scope, piece)) {
        // Half an entry cannot give the state back.
        m_undo.Clear();
        UndoOutOfMemory();
        return false;
    }
    last->pieces.push_back(std::move(piece));
    m_undo.Reserve(CUndoHistory::EntryBytes(*last), CUndoHistory::LargestPiece(*last));
    return true;
}

void COrvexDoc::CancelUndoSnapshot() {
    if (!m_undo.CanUndo()) return;
    CUndoEntry entry = m_undo.TakeUndo();
    for (auto it = entry.pieces.rbegin(); it != entry.pieces.rend(); ++it) RestorePiece(*it);
    m_undo.Return(entry);
    m_fitCurveInputs.valid = false;
    RefreshFitCurves();
    UpdateChangedRanges();
}

void COrvexDoc::UndoOutOfMemory() {
    m_strInfo += kCannotUndo;
    RefreshInfoPane(0);
}

void COrvexDoc::SetUndoBudget(std::size_t bytes) {
    m_undo.SetOutsideBytes(m_3DBackgroundBytes);
    m_undo.SetBudget(bytes);
}

void COrvexDoc::SetBackground3DBytes(std::size_t bytes) {
    m_3DBackgroundBytes = bytes;
    SetUndoBudget(m_undo.Budget());
}

void COrvexDoc::ReturnTo(const CUndoEntry& e) {
    // An entry that holds the mode and the current slot puts them back itself.
    if (HasPart(e, UndoPart::Mode)) return;
    if (e.b3D != 0) {
        m_b3D = e.b3D;
        return;
    }
    m_b3D = 0;
    if (m_2DPrevCurve == e.slot) return;
    // As when the user moves to that curve.
    StoreCurve();
    m_2DPrevCurve = e.slot;
    LoadCurve(e.slot);
}

CUndoEntry COrvexDoc::Exchange(CUndoEntry& entry) {
    ReturnTo(entry);
    CUndoEntry other{entry.command, entry.mergeKey, entry.b3D, entry.slot, {}};
    // An entry of one piece is restored right after the capture of the same
    // scope, which measured how far each array is in use (nothing is
    // measured where the capture failed).
    std::vector<int> inUse;
    const bool onePiece = entry.pieces.size() == 1;
    for (const CUndoPiece& piece : entry.pieces) {
        other.pieces.emplace_back();
        if (!CapturePiece(piece.scope, other.pieces.back(), onePiece ? &inUse : nullptr)) {
            m_undo.Release(other);
            m_strInfo += "\r\n撤消内存不足：这一步之后无法重做。";
            RefreshInfoPane(0);
            break;
        }
    }
    for (auto it = entry.pieces.rbegin(); it != entry.pieces.rend(); ++it)
        RestorePiece(*it, inUse.empty() ? nullptr : &inUse);
    m_undo.Return(entry);
    return other;
}

void COrvexDoc::AfterHistoryStep() {
    // The fitted curves follow from inputs the refresh compares bit for
    // bit: a step that gave back the same ones leaves them standing.
    RefreshFitCurves();
    UpdateChangedRanges();
    UpdateTitle();
    RefreshFileInfo(m_b3D != 0 ? -1 : m_2DPrevCurve);
    // The data are no longer those last read or saved.
    m_bChanged = 1;
    m_ui.RedrawAllViews();
}

// Undo takes the newest undo entry and leaves the state it replaces for
// Redo; Redo the other way round.
void COrvexDoc::HistoryStep(bool redo) {
    if (redo ? !m_undo.CanRedo() : !m_undo.CanUndo()) return;
    CUndoEntry entry = redo ? m_undo.TakeRedo() : m_undo.TakeUndo();
    ++m_dataChanges;
    CUndoEntry back = Exchange(entry);
    const std::size_t bytes = CUndoHistory::EntryBytes(back), largest = CUndoHistory::LargestPiece(back);
    if (!back.pieces.empty()) {
        if (redo)
            m_undo.PushUndo(std::move(back));
        else
            m_undo.PushRedo(std::move(back));
    }
    m_undo.Reserve(bytes, largest);
    AfterHistoryStep();
}

void COrvexDoc::OnEditUndo() { HistoryStep(false); }  // 32857

void COrvexDoc::OnEditRedo() { HistoryStep(true); }  // 32858

}  // namespace orvex
