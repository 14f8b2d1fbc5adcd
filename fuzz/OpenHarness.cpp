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
#include "platform/BatchUi.h"
#include "processing3d/Commands3D.h"
#include "view/COrvexView.h"

namespace orvex::fuzz {

namespace {

void Check(bool promise, const char* what) {
    if (promise) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

// The current data as Undo must give them back, compared bit for bit (a NaN
// stays the same NaN).
std::vector<std::uint8_t> CurrentData(const COrvexDoc& d) {
    std::vector<std::uint8_t> out;
    auto add = [&out](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    add(&d.m_b3D, sizeof d.m_b3D);
    if (d.m_b3D == 0) {
        const std::size_t n = static_cast<std::size_t>(d.m_points);
        add(&d.m_points, sizeof d.m_points);
        add(&d.m_2DStartPoint, sizeof d.m_2DStartPoint);
        add(&d.m_2DEndPoint, sizeof d.m_2DEndPoint);
        add(&d.m_fitpeaknum, sizeof d.m_fitpeaknum);
        add(&d.m_fitparanum, sizeof d.m_fitparanum);
        add(&d.m_fitFunc, sizeof d.m_fitFunc);
        add(d.m_x, sizeof(float) * n);
        add(d.m_y, sizeof(float) * n);
        for (double a : d.m_a) {
            const float f = static_cast<float>(a);
            add(&f, sizeof f);
        }
        return out;
    }
    add(&d.m_3DRows, sizeof d.m_3DRows);
    add(&d.m_3DCols, sizeof d.m_3DCols);
    add(d.m_3DXAxis, sizeof(float) * static_cast<std::size_t>(d.m_3DCols));
    add(d.m_3DYAxis, sizeof(float) * static_cast<std::size_t>(d.m_3DRows));
    for (int r = 0; r < d.m_3DRows; ++r) add(d.m_3DData[r], sizeof(float) * static_cast<std::size_t>(d.m_3DCols));
    return out;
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

    CBatchUi ui(nullptr);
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

    // Snapshot and Undo: the record written for the current data reads back.
    const std::vector<std::uint8_t> before = CurrentData(*doc);
    const int messages = ui.MessageCount();
    doc->TakeUndoSnapshot();
    doc->OnEditUndo();
    Check(ui.MessageCount() == messages, "Undo reads the snapshot without a message");
    Check(CurrentData(*doc) == before, "Undo gives the current data back unchanged");

    if (doc->m_b3D == 0) return;
    // The 3D processing a user can run without a dialog, each followed by
    // Undo, then all of them one after another; the counts stay within the
    // arrays and the views draw the result.
    void (*const commands[])(COrvexDoc&) = {OnCompressWavelength, OnCompressTemperature, OnSmoothWavelength,
                                            OnSmoothTemperature,  OnCorrectIntensity,    OnFuseData};
    for (auto* command : commands) {
        command(*doc);
        doc->OnEditUndo();
        Check(CurrentData(*doc) == before, "Undo after a 3D command gives the spectrum back");
    }
    RunPipeline3D(*doc, C3Ddefault());
    Check(doc->m_3DRows >= 1 && doc->m_3DRows <= kMaxRows && doc->m_3DCols >= 1 && doc->m_3DCols <= kMaxCols,
          "the pipeline keeps the spectrum within the arrays");
    view.Redraw(surface);
    doc->OnEditUndo();
    Check(CurrentData(*doc) == before, "Undo after the pipeline gives the spectrum back");
    for (auto* command : commands) command(*doc);
    OnSetBackground3D(*doc);
    OnSubtractBackground3D(*doc);
    doc->m_3DRegionStart = 0;
    doc->m_3DRegionEnd = doc->m_3DCols - 1;
    OnRegionTo2D(*doc);
    Check(doc->m_points >= 0 && doc->m_points <= kMaxPoints, "the 3D-to-2D curve within the arrays");
    view.Redraw(surface);
}

}  // namespace orvex::fuzz
