// The 3D processing commands on an 8192 x 2048 spectrum, each through its
// command (dialogs answered with fixed entries, undo snapshot included):
// first in a plain process through the command table, then inside the
// running window through the shell's dispatch, the redraw of the result
// included.  Beside them: one pass over the matrix (a copy of its 64 MiB,
// timed again beside each command, so that a command's count of passes
// holds while the machine's load changes) and, alone, the undo snapshot, the range scan and the kernels that stream
// the whole matrix.  An argument runs only the commands whose
// name holds it, outside the window (for a profiler).
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "CommandBinder.h"
#include "CommandTable.h"
#include "FormDialog.h"
#include "OrvexApp.h"
#include "document/COrvexDoc.h"
#include "ProcessingBench.h"
#include "processing3d/Background3DKernels.h"
#include "processing3d/Commands3D.h"
#include "processing3d/IntensityKernels.h"
#include "processing3d/Smoothing3DKernels.h"
#include "view/COrvexView.h"

namespace {

using namespace orvex;
using Clock = std::chrono::steady_clock;
using bench::MedianMs;

struct CCase {
    const char* name;
    int id;
    std::vector<FieldEntry> entries;  // the dialog's, if it has one
};

// The pipeline with every step on: a window that keeps nearly all of the
// halved spectrum, the most passes the dialog allows, the correction.
const std::vector<FieldEntry> kPipelineEntries = {{1026, "1", 0},   {1027, "1", 0},    {1055, "4", 0}, {1079, "5", 0},
                                                  {1072, "210", 0}, {1082, "1200", 0}, {1084, "", 1},  {1073, "300", 0},
                                                  {1083, "700", 0}, {1081, "0.5", 0}};

const std::vector<CCase> kCases = {
    {"wavelength compression 32842", 32842, {}},
    {"temperature compression 32909", 32909, {}},
    {"smoothing along wavelength 32838", 32838, {}},
    {"smoothing along temperature 32837", 32837, {}},
    {"stripes, rows, 100 nm (200 columns) 32849", 32849, {{1135, "", 0}, {1138, "210", 0}, {1139, "310", 0}}},
    {"stripes, rows, the whole width 32849", 32849, {{1135, "", 0}, {1138, "199", 0}, {1139, "1200", 0}}},
    {"stripes, columns, 1000 curves 32849", 32849, {{1135, "", 1}, {1140, "0", 0}, {1141, "999", 0}}},
    {"set as background 32901", 32901, {}},
    {"subtract background 32902", 32902, {}},
    {"clear background 32903", 32903, {}},
    {"intensity correction 32861", 32861, {}},
    {"fusion 32908", 32908, {}},
    {"region to 2D, 2048 columns 32844", 32844, {}},
    {"pipeline, every step on 32889", 32889, kPipelineEntries},
};

double Ms(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

}  // namespace

int main(int argc, char** argv) {
    const char* only = argc > 1 ? argv[1] : nullptr;
    const std::size_t matrixBytes = sizeof(float) * kMaxRows * kMaxCols;
    std::vector<double> plain;
    double pass = 0, snapshot = 0;
    std::vector<double> passes;  // the copy, timed beside each command
    std::vector<char> copyFrom(matrixBytes, 1), copyTo(matrixBytes);
    auto timePass = [&] { return MedianMs(5, [&] { std::memcpy(copyTo.data(), copyFrom.data(), matrixBytes); }); };
    {
        bench::CEntryUi ui;
        auto doc = std::make_unique<COrvexDoc>(ui);
        COrvexDoc& d = *doc;
        C3Ddefault settings;
        CCommandContext ctx{d};
        pass = timePass();
        bench::FullSpectrum(d);
        snapshot = MedianMs(5, [&] { d.TakeUndoSnapshot(32838); });
        const CMatrixRef m{d.m_3DData[0], kMaxCols, kMaxRows, kMaxCols};
        const std::vector<std::pair<const char*, std::function<void()>>> pieces = {
            {"range scan", [&] { d.UpdateRanges(); }},
            {"smoothing kernel along wavelength", [&] { SmoothRows(m, 0); }},
            {"smoothing kernel along temperature", [&] { SmoothColumns(m, 0); }},
            {"row levels kernel, the whole width", [&] { RemoveRowLevels(m, 0, kMaxCols - 1); }},
            {"row levels changed and scanned, the whole width",
             [&] { d.ChangeSpectrumRows([&](int f, int e) { RemoveRowLevels(m, 0, kMaxCols - 1, f, e); }); }},
            {"intensity correction kernel", [&] { CorrectIntensities(m, d.m_3DXAxis); }},
        };
        for (const auto& [name, run] : pieces)
            if (only == nullptr || std::strstr(name, only) != nullptr)
                std::printf("%-46s %8.1f ms\n", name,
                            MedianMs(
                                5, [&] { bench::FullSpectrum(d); }, run));
        for (const CCase& c : kCases) {
            if (only != nullptr && std::strstr(c.name, only) == nullptr) continue;
            ui.entries = c.entries;
            plain.push_back(MedianMs(
                5,
                [&] {
                    bench::FullSpectrum(d);
                    if (c.id == 32902) OnSetBackground3D(d);
                },
                [&] {
                    if (c.id == 32889)
                        OnDataProcessing(d, settings);
                    else
                        FindCommand(c.id)->handler(ctx);
                }));
            passes.push_back(timePass());
            if (only != nullptr)
                std::printf("%-46s %8.1f ms, %.1f passes\n", c.name, plain.back(), plain.back() / passes.back());
        }
    }
    if (only != nullptr) {
        std::printf("one pass over the matrix %.1f ms\n", pass);
        return 0;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    COrvexApp app;
    if (!app.InitInstance({})) return 1;
    auto settle = [] {
        const auto t0 = Clock::now();
        while (Ms(t0) < 300) QApplication::processEvents();
    };
    settle();
    COrvexDoc& d = app.Doc();
    std::vector<double> window;
    for (const CCase& c : kCases) {
        window.push_back(MedianMs(
            3,
            [&] {
                bench::FullSpectrum(d);
                if (c.id == 32902) OnSetBackground3D(d);
                app.Context().pipeline = C3Ddefault();
                settle();
                // The dialog, if any, is filled in and confirmed as soon as it shows.
                if (!c.entries.empty()) {
                    QTimer::singleShot(0, [&c] {
                        auto* dlg = qobject_cast<CFormDialog*>(QApplication::activeModalWidget());
                        if (dlg == nullptr) return;
                        for (const FieldEntry& e : c.entries) {
                            if (QLineEdit* edit = dlg->Edit(e.id)) edit->setText(QString::fromStdString(e.text));
                            if (QCheckBox* box = dlg->Check(e.id)) box->setChecked(e.choice != 0);
                            if (QButtonGroup* group = dlg->Radio(e.id)) group->button(e.choice)->setChecked(true);
                        }
                        dlg->accept();
                    });
                }
            },
            [&] {
                app.Commands().Dispatch(c.id);
                QApplication::processEvents();  // the redraw
            }));
    }

    std::printf("8192 x 2048 spectrum (64 MiB): one pass over the matrix %.1f ms, the undo snapshot %.1f ms\n", pass,
                snapshot);
    std::printf("%-46s %12s %8s %18s\n", "command", "plain (ms)", "passes", "in the window (ms)");
    for (std::size_t i = 0; i < kCases.size(); ++i)
        std::printf("%-46s %12.1f %8.1f %18.1f\n", kCases[i].name, plain[i], plain[i] / passes[i], window[i]);
    return 0;
}
