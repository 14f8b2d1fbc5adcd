#include "OpenHarness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NullView.h"
#include "WorkFolder.h"
#include "document/COrvexDoc.h"
#include "DocState.h"
#include "commands/CommandTable.h"
#include "platform/BatchUi.h"
#include "processing3d/Commands3D.h"
#include "view/COrvexView.h"

namespace orvex::fuzz {

namespace {

// The command being checked, for the report of a broken promise.
int g_command = -1;

void Check(bool promise, const char* what) {
    if (promise) return;
    std::fprintf(stderr, "broken promise: %s (command %d)\n", what, g_command);
    std::abort();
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
void FitAndStop(COrvexDoc& d, COrvexView& v) {
    Table<32875>(d, v);
    if (v.m_bFitCurrent == 0) return;
    v.RunFitBatch();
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
    const test::CDocState before(d);
    const int levels = d.UndoHistory().UndoLevels();
    const CUndoEntry* top = d.UndoHistory().NextUndo();
    const int topKey = top != nullptr ? top->mergeKey : 0;
    ++g_command;
    step.run(d, v);
    const test::CDocState after(d);
    if (d.UndoHistory().UndoLevels() == levels && topKey != 0 && d.UndoHistory().NextUndo()->mergeKey == topKey)
        return;  // a key pressed again on the same point: part of the step before
    if (d.UndoHistory().UndoLevels() == levels) {
        Check(after == before, "a command that takes no step of the history changes nothing");
        return;
    }
    d.OnEditUndo();
    Check(test::CDocState(d) == before, "Undo gives back the state before the command");
    d.OnEditRedo();
    Check(test::CDocState(d) == after, "Redo gives back the state after the command");
    d.OnEditUndo();
    Check(test::CDocState(d) == before, "Undo after Redo gives back the state before the command");
    d.OnEditRedo();
}

std::vector<int> Ranges(const COrvexDoc& d) {
    std::vector<int> r(d.m_3DArrA, d.m_3DArrA + kMaxRows);
    r.insert(r.end(), d.m_3DArrB, d.m_3DArrB + kMaxRows);
    r.insert(r.end(), d.m_3DArrC, d.m_3DArrC + kMaxCols);
    r.insert(r.end(), d.m_3DArrD, d.m_3DArrD + kMaxCols);
    r.insert(r.end(), d.m_2DYMax, d.m_2DYMax + kMaxCurves);
    r.insert(r.end(), d.m_2DXMin, d.m_2DXMin + kMaxCurves);
    for (int v : {d.m_3DRangeZMin, d.m_3DRangeZMax, d.m_3DRangeXMin, d.m_3DRangeYMax, d.m_2DViewXMax, d.m_2DViewYMin})
        r.push_back(v);
    return r;
}

}  // namespace

void RunOpen(const std::uint8_t* data, std::size_t size, const char* extension) {
    const std::string path = WriteInputFile(std::string("input.") + extension, data, size);

    CConfirmingUi ui;
    auto doc = std::make_unique<COrvexDoc>(ui);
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

    // The ranges kept along the way are those of a full scan.
    const std::vector<int> kept = Ranges(*doc);
    doc->UpdateRanges();
    Check(Ranges(*doc) == kept, "the kept ranges are those of a full scan");

    // Every command, each undone and redone; then all of them undone and
    // redone in one go.
    const test::CDocState opened(*doc);
    g_command = -1;
    if (doc->m_b3D != 0) {
        for (const CStep& step : kCommands3D) RunUndoable(*doc, view, step);
    } else {
        for (const CStep& step : kCommands2D) RunUndoable(*doc, view, step);
    }
    Check(doc->m_points >= 0 && doc->m_points <= kMaxPoints, "the point count within the arrays");
    Check(doc->m_3DRows >= 0 && doc->m_3DRows <= kMaxRows && doc->m_3DCols >= 0 && doc->m_3DCols <= kMaxCols,
          "the spectrum within the arrays");
    view.Redraw(surface);
    const test::CDocState done(*doc);
    g_command = -1;
    while (doc->UndoHistory().UndoLevels() > 1) doc->OnEditUndo();  // the Open stays
    Check(test::CDocState(*doc) == opened, "Undo of every command gives back the file as opened");
    while (doc->UndoHistory().CanRedo()) doc->OnEditRedo();
    Check(test::CDocState(*doc) == done, "Redo of every command gives back the end of the work");
    Check(doc->UndoHistory().HeldBytes() <= doc->UndoHistory().Budget(), "the history within its budget");
}

}  // namespace orvex::fuzz
