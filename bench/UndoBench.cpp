// The undo history at full size: the snapshot of an 8192 x 2048 spectrum
// (64 MiB) as a command takes it, the first into fresh pages and the next
// ones into the blocks the history keeps ready, Undo and Redo of a command,
// the snapshots of 2D work, and Undo through the running window's dispatch
// with its redraw.  Beside them: one pass over the matrix (a copy of its
// 64 MiB into memory already written) and what the history holds.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CommandBinder.h"
#include "OrvexApp.h"
#include "ProcessingBench.h"
#include "document/COrvexDoc.h"
#include "processing2d/Commands2D.h"
#include "processing3d/Commands3D.h"

namespace {

using namespace orvex;
using Clock = std::chrono::steady_clock;
using bench::MedianMs;

// A user's pause between two commands: the history prepares its next
// block meanwhile.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

double Mib(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

}  // namespace

int main(int argc, char** argv) {
    const std::size_t matrixBytes = sizeof(float) * kMaxRows * kMaxCols;
    double pass = 0;
    {
        std::vector<char> a(matrixBytes, 1), b(matrixBytes, 2);
        pass = MedianMs(5, [&] { std::memcpy(b.data(), a.data(), matrixBytes); });
    }
    std::printf("8192 x 2048 spectrum (64 MiB), budget %.0f MiB; one pass over the matrix: %.1f ms\n",
                Mib(kDefaultUndoBudget), pass);

    bench::CEntryUi ui;
    const std::string path = "/tmp/orvex-bench-undo-" + std::to_string(getpid()) + ".orx";
    double fresh = 0, afterOpen = 0;
    {
        auto first = std::make_unique<COrvexDoc>(ui);
        bench::FullSpectrum(*first);
        auto t0 = Clock::now();
        first->TakeUndoSnapshot(32838);
        fresh = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        first->OnSaveDocument(path);
    }
    // As a user works: the file opened, a moment, the first command.
    auto doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
    ui.QueueOpenPaths({path});
    d.OnFileOpen();
    std::remove(path.c_str());
    Pause();
    auto t0 = Clock::now();
    d.TakeUndoSnapshot(32838);
    afterOpen = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("  the first snapshot with no block ready (fresh pages): %6.1f ms\n", fresh);
    std::printf("  the first snapshot after the file was opened:   %7.1f ms\n", afterOpen);
    std::printf("  a snapshot after a pause (a prepared block):   %7.1f ms\n",
                MedianMs(9, Pause, [&] { d.TakeUndoSnapshot(32838); }));
    std::printf("  a snapshot right after the one before:         %7.1f ms\n",
                MedianMs(9, [&] { d.TakeUndoSnapshot(32838); }));
    std::printf("  held by the history: %.0f MiB in %d levels\n", Mib(d.UndoHistory().HeldBytes()),
                d.UndoHistory().UndoLevels());
    std::printf("  smoothing along wavelength 32838, snapshot included: %7.1f ms\n",
                MedianMs(5, Pause, [&] { OnSmoothWavelength(d); }));
    std::printf("  Undo of it (the state kept for Redo, then restored): %7.1f ms\n", MedianMs(
                                                                                         5,
                                                                                         [&] {
                                                                                             OnSmoothWavelength(d);
                                                                                             Pause();
                                                                                         },
                                                                                         [&] { d.OnEditUndo(); }));
    std::printf("  Redo:                                               %7.1f ms\n", MedianMs(
                                                                                        5,
                                                                                        [&] {
                                                                                            OnSmoothWavelength(d);
                                                                                            d.OnEditUndo();
                                                                                            Pause();
                                                                                        },
                                                                                        [&] { d.OnEditRedo(); }));
    std::printf("  held by the history: %.0f MiB in %d levels\n", Mib(d.UndoHistory().HeldBytes()),
                d.UndoHistory().UndoLevels());

    // 2D work: one curve of 8192 points, and the store of 1024 such curves
    // (region arithmetic over every curve records them all).
    auto curves = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& c = *curves;
    for (int j = 0; j < kMaxCurves; ++j) {
        for (int i = 0; i < kMaxPoints; ++i) {
            c.m_2DX[j][i] = 300.0f + 0.05f * static_cast<float>(i);
            c.m_2DY[j][i] = static_cast<float>((i * 37 + j) % 1000);
        }
        c.m_2DPoints[j] = kMaxPoints;
        c.m_2DEndPoints[j] = kMaxPoints - 1;
    }
    c.m_2DFiles = kMaxCurves;
    c.LoadCurve(0);
    c.UpdateRanges();
    std::printf("1024 glow curves of 8192 points:\n");
    std::printf("  smoothing of the current curve, snapshot included: %.3f ms\n", MedianMs(21, [&] { OnSmooth2D(c); }));
    std::printf("  the snapshot of the current curve:                 %.3f ms\n",
                MedianMs(21, [&] { c.TakeUndoSnapshot(32822); }));
    std::printf("  the snapshot of every stored curve (64 MiB):       %.1f ms\n",
                MedianMs(5, Pause, [&] { c.TakeUndoSnapshot(32836, c.StoreScope(true)); }));
    curves.reset();

    // Inside the running window: the command and its Undo through the
    // shell's dispatch, each with the redraw it asks for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    COrvexApp app;
    if (!app.InitInstance({})) return 1;
    auto settle = [] {
        const auto start = Clock::now();
        while (std::chrono::duration<double, std::milli>(Clock::now() - start).count() < 300)
            QApplication::processEvents();
    };
    bench::FullSpectrum(app.Doc());
    settle();
    auto dispatch = [&](int id) {
        app.Commands().Dispatch(id);
        QApplication::processEvents();
    };
    std::printf("in the window:\n");
    std::printf("  smoothing along wavelength 32838 with its redraw: %7.1f ms\n",
                MedianMs(5, settle, [&] { dispatch(32838); }));
    std::printf("  Undo 32857 of it with its redraw:                 %7.1f ms\n", MedianMs(
                                                                                      5,
                                                                                      [&] {
                                                                                          dispatch(32838);
                                                                                          settle();
                                                                                      },
                                                                                      [&] { dispatch(32857); }));
    std::printf("  Redo 32858 with its redraw:                       %7.1f ms\n",
                MedianMs(
                    5,
                    [&] {
                        if (!app.Doc().UndoHistory().CanRedo()) dispatch(32857);
                        settle();
                    },
                    [&] { dispatch(32858); }));
    std::printf("  held by the history: %.0f MiB\n", Mib(app.Doc().UndoHistory().HeldBytes()));
    return 0;
}
