#include "OpenHarness.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FreshDocument.h"
#include "NullView.h"
#include "ResidentPages.h"
#include "WorkFolder.h"
#include "document/COrvexDoc.h"
#include "DocState.h"
#include "commands/CommandTable.h"
#include "platform/BatchUi.h"
#include "processing3d/Commands3D.h"
#include "fitting/FitBatch.h"
#include "view/COrvexView.h"

namespace orvex::fuzz {

namespace {

// The command being checked, for the report of a broken promise.
int g_command = -1;
// Whether the states compare the spectrum's cells: not where only curves
// are worked on (a new document's spectrum of 250 x 1000 zeros would
// dominate every state); those cells are then compared once after all the
// commands were undone and once after they were all redone.
test::SpectrumCells g_cells = test::SpectrumCells::Compared;

void Check(bool promise, const char* what) {
    if (promise) return;
    std::fprintf(stderr, "broken promise: %s (command %d)\n", what, g_command);
    std::abort();
}

// The document is in the state expected; otherwise the first field that
// differs.
void CheckState(const COrvexDoc& d, const test::CDocState& expected, const char* what) {
    if (expected.Matches(d)) return;
    std::fprintf(stderr, "first difference: %s\n", expected.DifferenceFrom(d).c_str());
    Check(false, what);
}

// Dialogs are confirmed with the values they open with.
class CConfirmingUi : public CBatchUi {
public:
    CConfirmingUi() : CBatchUi(nullptr) {}
    bool RunDialog(DialogForm&) override { return true; }
};

using Command = void (*)(COrvexDoc&, COrvexView&);

// Every command a user can run on the data, as the command table runs it.
template <int Id>
void Table(COrvexDoc& d, COrvexView& v) {
    CCommandContext c{d, &v};
    const CCommandInfo* info = FindCommand(Id);
    if (info->enabled == nullptr || info->enabled(c)) info->handler(c);
}
void Key(COrvexDoc&, COrvexView& v, int key) {
    v.OnKeyDown(key);
    v.OnKeyUp();
}
// Where the keys act: the cursor set at the middle point, or at the first.
void MiddleCursor(COrvexDoc& d) {
    d.m_bCursorSet = 1;
    d.m_2DPrevPoint = d.m_points / 2;
    d.m_3DCurCol = d.m_3DCols / 2;
}
struct CCursor {
    int point, column;
};
CCursor CursorOf(const COrvexDoc& d) { return {d.m_2DPrevPoint, d.m_3DCurCol}; }
void PutCursor(COrvexDoc& d, const CCursor& c) {
    d.m_2DPrevPoint = c.point;
    d.m_3DCurCol = c.column;
}
void FirstCursor(COrvexDoc& d) {
    d.m_2DPrevPoint = 0;
    d.m_3DCurCol = 0;
}
void Plus(COrvexDoc& d, COrvexView& v) {
    Key(d, v, vk::kAdd);
    Key(d, v, vk::kAdd);
}
void Minus(COrvexDoc& d, COrvexView& v) { Key(d, v, vk::kSubtract); }
void BackgroundKeys(COrvexDoc& d, COrvexView& v) {
    Key(d, v, vk::kX);
    Key(d, v, vk::kV);
}
// How much of a batch the fit runs before it is stopped: the whole batch
// (every step, its extrapolations and its end), or, for three inputs in
// four while fuzzing, its first pieces (a step, a report, an extrapolation
// and its judgement), as when the user stops a fit that has just begun.
bool g_wholeBatch = true;
void FitAndStop(COrvexDoc& d, COrvexView& v) {
    Table<32875>(d, v);
    if (v.m_bFitCurrent == 0) return;
    if (g_wholeBatch) {
        v.RunFitBatch();
    } else {
        int pieces = 12;
        v.RunFitBatchSlice([&pieces](BatchPiece) { return --pieces > 0; });
    }
    Table<32891>(d, v);
}

// A command, and what moves the cursor before it (no step of the history).
struct CStep {
    Command run;
    void (*prepare)(COrvexDoc&) = nullptr;
};

// clang-format off
const CStep kCommands2D[] = {
    {Table<32822>}, {Table<32852>}, {Table<32834>}, {Plus, MiddleCursor}, {Minus, FirstCursor}, {Table<32835>},
    {Table<32836>}, {Table<32820>}, {Table<32856>}, {Table<32821>}, {Table<32819>}, {Table<32898>}, {Table<32912>},
    {Table<32830>}, {Table<32904>}, {Table<32771>}, {Table<32865>}, {Table<32865>}, {Table<32887>}, {FitAndStop},
    {Table<32866>}, {Table<32862>}, {Table<32909>},
};
const CStep kCommands3D[] = {
    {Table<32842>}, {Table<32909>}, {Table<32838>}, {Table<32837>}, {Table<32861>}, {Table<32908>},
    {Table<32852>}, {Plus, MiddleCursor}, {Table<32834>}, {Minus, FirstCursor}, {Table<32835>}, {Table<32843>},
    {Table<32836>}, {Table<32901>}, {BackgroundKeys}, {Table<32902>}, {Table<32903>}, {Table<32833>},
    {Table<32898>}, {Table<32912>}, {Table<32790>}, {Table<32831>}, {Table<32832>}, {Table<32889>},
    {Table<32862>}, {Table<32844>},
};
// clang-format on

// A command that took a step of the history is undone to the state before
// it, redone to the state after it and undone again; one that took none
// changed nothing.
void RunUndoable(COrvexDoc& d, COrvexView& v, const CStep& step) {
    if (step.prepare != nullptr) step.prepare(d);
    const test::CDocState before(d, g_cells);
    const int levels = d.UndoHistory().UndoLevels();
    const CUndoEntry* top = d.UndoHistory().NextUndo();
    const int topKey = top != nullptr ? top->mergeKey : 0;
    ++g_command;
    step.run(d, v);
    if (d.UndoHistory().UndoLevels() == levels && topKey != 0 && d.UndoHistory().NextUndo()->mergeKey == topKey)
        return;  // a key pressed again on the same point: part of the step before
    if (d.UndoHistory().UndoLevels() == levels) {
        CheckState(d, before, "a command that takes no step of the history changes nothing");
        return;
    }
    const test::CDocState after(d, g_cells);
    d.OnEditUndo();
    CheckState(d, before, "Undo gives back the state before the command");
    d.OnEditRedo();
    CheckState(d, after, "Redo gives back the state after the command");
    d.OnEditUndo();
    CheckState(d, before, "Undo after Redo gives back the state before the command");
    d.OnEditRedo();
}

// With ORVEX_FUZZ_EVERY_COMMAND set (the corpus replays under CTest) every
// command runs on every input; while fuzzing, a few chosen by the input's
// bytes, in the table's order, so that an input costs what its data cost
// and the fuzzer still reaches every command and their sequences.
template <std::size_t N>
void RunCommands(COrvexDoc& d, COrvexView& v, const CStep (&steps)[N], const std::uint8_t* data, std::size_t size) {
    static const bool every = std::getenv("ORVEX_FUZZ_EVERY_COMMAND") != nullptr;
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a of the input
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    const std::size_t chosen[3] = {h % N, (h >> 16) % N, (h >> 32) % N};
    g_wholeBatch = every || (h >> 48) % 4 == 0;
    for (std::size_t i = 0; i < N; ++i) {
        g_command = static_cast<int>(i) - 1;
        if (every || std::find(std::begin(chosen), std::end(chosen), i) != std::end(chosen))
            RunUndoable(d, v, steps[i]);
    }
}

// The kept ranges of the rows, columns and curves in use (a scan writes no
// others).
std::vector<int> Ranges(const COrvexDoc& d) {
    const int rows = d.Rows3D(), cols = d.Cols3D(), curves = d.StoredCurves();
    std::vector<int> r(d.m_3DArrA, d.m_3DArrA + rows);
    r.insert(r.end(), d.m_3DArrB, d.m_3DArrB + rows);
    r.insert(r.end(), d.m_3DArrC, d.m_3DArrC + cols);
    r.insert(r.end(), d.m_3DArrD, d.m_3DArrD + cols);
    r.insert(r.end(), d.m_2DYMax, d.m_2DYMax + curves);
    r.insert(r.end(), d.m_2DXMin, d.m_2DXMin + curves);
    for (int v : {d.m_3DRangeZMin, d.m_3DRangeZMax, d.m_3DRangeXMin, d.m_3DRangeYMax, d.m_2DViewXMax, d.m_2DViewYMin})
        r.push_back(v);
    return r;
}

// Whether every cell of the spectrum's rows and columns in use is zero
// (pages never touched are zero without being read).
bool SpectrumIsZero(const COrvexDoc& d) {
    static const float zeros[kMaxCols] = {};
    const int rows = d.Rows3D(), cols = d.Cols3D();
    if (rows == 0 || cols == 0) return true;
    const std::size_t rowBytes = sizeof(float) * static_cast<std::size_t>(cols);
    const CResidentPages pages(d.m_3DData[0], reinterpret_cast<const unsigned char*>(d.m_3DData[rows - 1]) + rowBytes);
    if (pages.NoneInMemory()) return true;  // a new document's spectrum, never touched
    for (int r = 0; r < rows; ++r)
        if (!pages.Zero(d.m_3DData[r], rowBytes, reinterpret_cast<const unsigned char*>(zeros))) return false;
    return true;
}

}  // namespace

void RunOpen(const std::uint8_t* data, std::size_t size, const char* extension) {
    const std::string path = WriteInputFile(std::string("input.") + extension, data, size);

    CConfirmingUi ui;
    CFreshDocument doc(ui);
    CNullWindow window;
    COrvexView view(*doc, window);
    CNullSurface surface;

    ui.QueueOpenPaths({path});
    doc->OnFileOpen();
    Check(doc->m_2DFiles >= 0 && doc->m_2DFiles <= kMaxCurves, "curve count within the store");
    Check(doc->m_points >= 0 && doc->m_points <= kMaxPoints, "point count within the arrays");
    Check(doc->m_3DRows >= 0 && doc->m_3DRows <= kMaxRows && doc->m_3DCols >= 0 && doc->m_3DCols <= kMaxCols,
          "spectrum within the arrays");

    // The redraws a user can ask for: plain with the cursor; logarithmic
    // with temperatures on the X axis, all curves and the heating curve with
    // its fit; the contour map of a spectrum.
    view.Redraw(surface);
    view.DrawCursor(doc->m_b3D != 0 ? doc->m_3DCurCol : doc->m_2DPrevPoint, true);
    doc->m_bLogX = doc->m_bLogY = 1;
    doc->m_bXAsChannel = 0;
    doc->m_bShowAll2D = 1;
    doc->m_bShowHeatCurve = doc->m_bTempFit = 1;
    view.Redraw(surface);
    doc->m_bShowHeatCurve = 0;
    if (doc->m_b3D != 0) {
        doc->m_bContour = 1;
        view.Redraw(surface);
    }

    // The ranges kept along the way are those of a full scan.  A file of
    // curves leaves the new document's spectrum as it is, the same for every
    // input: its scan is checked with the first such input only.
    static bool newSpectrumScanned = false;
    const std::vector<int> kept = Ranges(*doc);
    if (doc->m_b3D != 0 || !newSpectrumScanned) {
        doc->UpdateRanges();
        newSpectrumScanned = newSpectrumScanned || doc->m_b3D == 0;
    } else {
        doc->UpdateStoredCurveRanges();
    }
    Check(Ranges(*doc) == kept, "the kept ranges are those of a full scan");

    // Commands, each undone and redone; then all of them undone and redone
    // in one go.  A file of curves leaves the new document's spectrum of
    // zeros as it is: where its cells are all zero, a state at either end
    // leaves them out and a check that they are all zero again takes the
    // place of their copy (the counts of rows and columns stay in the state).
    auto cellsOf = [](bool zero) { return zero ? test::SpectrumCells::Left : test::SpectrumCells::Compared; };
    const bool zeroAtOpen = SpectrumIsZero(*doc);
    const test::CDocState opened(*doc, cellsOf(zeroAtOpen));
    const CCursor openedCursor = CursorOf(*doc);
    g_command = -1;
    g_cells = doc->m_b3D != 0 ? test::SpectrumCells::Compared : test::SpectrumCells::Left;
    if (doc->m_b3D != 0) {
        RunCommands(*doc, view, kCommands3D, data, size);
    } else {
        RunCommands(*doc, view, kCommands2D, data, size);
    }
    Check(doc->m_points >= 0 && doc->m_points <= kMaxPoints, "the point count within the arrays");
    Check(doc->m_3DRows >= 0 && doc->m_3DRows <= kMaxRows && doc->m_3DCols >= 0 && doc->m_3DCols <= kMaxCols,
          "the spectrum within the arrays");
    view.Redraw(surface);
    const bool zeroAtEnd = SpectrumIsZero(*doc);
    const test::CDocState done(*doc, cellsOf(zeroAtEnd));
    const CCursor doneCursor = CursorOf(*doc);
    g_command = -1;
    // The cursor moves before a command took no step: it is put back where
    // it stood before each comparison.
    while (doc->UndoHistory().UndoLevels() > 1) doc->OnEditUndo();  // the Open stays
    PutCursor(*doc, openedCursor);
    CheckState(*doc, opened, "Undo of every command gives back the file as opened");
    Check(!zeroAtOpen || SpectrumIsZero(*doc), "Undo of every command gives back the spectrum of zeros");
    while (doc->UndoHistory().CanRedo()) doc->OnEditRedo();
    PutCursor(*doc, doneCursor);
    CheckState(*doc, done, "Redo of every command gives back the end of the work");
    Check(!zeroAtEnd || SpectrumIsZero(*doc), "Redo of every command gives back the spectrum of zeros");
    Check(doc->UndoHistory().HeldBytes() <= doc->UndoHistory().Budget(), "the history within its budget");
}

}  // namespace orvex::fuzz
