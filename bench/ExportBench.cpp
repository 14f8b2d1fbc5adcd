// The picture export as the window's 导出图形... runs it after its dialogs:
// an 8192-point glow curve with ten fitted peaks as PNG at 300 DPI and as
// SVG (aim: each under 300 ms), and the contour map of an 8192 x 2048
// spectrum as PDF (aim: under 2 s, with no second copy of the spectrum:
// the peak resident memory is printed).
#include <sys/resource.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "TenPeakFit.h"
#include "document/COrvexDoc.h"
#include "picture/FigureExport.h"
#include "picture/PictureWindow.h"
#include "platform/BatchUi.h"
#include "view/COrvexView.h"

namespace {

using namespace orvex;
using Clock = std::chrono::steady_clock;

// The fastest of `runs` exports, in ms; the export's own failure ends the run.
double BestMs(int runs, COrvexView& view, const CFigureOptions& o, const std::string& path) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        const std::string problem = ExportFigure(view, o, {}, path);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
            std::exit(1);
        }
        best = std::min(best, ms);
    }
    return best;
}

long PeakResidentMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    CBatchUi ui(nullptr);
    auto doc = std::make_unique<COrvexDoc>(ui);
    CPictureWindow window;
    COrvexView view(*doc, window);

    bench::SetTenGeneralOrderPeaks(*doc);
    doc->RefreshFitCurves();
    for (int p = 0; p < 10; ++p) doc->ComputePeakProperties(p);
    CFigureOptions curve = FigureOptionsOf(*doc);
    curve.residuals = true;
    std::printf("8192-point curve, 10 peaks and residuals, 160 x 100 mm at 300 DPI: PNG %.0f ms, SVG %.0f ms\n",
                BestMs(5, view, curve, dir + "/orvex-bench.png"), BestMs(5, view, curve, dir + "/orvex-bench.svg"));

    doc->m_b3D = 1;
    doc->m_3DRows = kMaxRows;
    doc->m_3DCols = kMaxCols;
    for (int c = 0; c < kMaxCols; ++c) doc->m_3DXAxis[c] = 200.0f + 0.5f * c;
    for (int r = 0; r < kMaxRows; ++r) {
        doc->m_3DYAxis[r] = 300.0f + 0.05f * r;
        for (int c = 0; c < kMaxCols; ++c) doc->m_3DData[r][c] = static_cast<float>((r * 13 + c * 7) % 120);
    }
    const long before = PeakResidentMiB();
    CFigureOptions map;
    map.contour = true;
    map.contourToData = true;
    const double pdf = BestMs(3, view, map, dir + "/orvex-bench.pdf");
    std::printf(
        "contour map of 8192 x 2048 as PDF: %.0f ms; peak resident memory %ld MiB before, %ld MiB after "
        "(the spectrum itself is 64 MiB)\n",
        pdf, before, PeakResidentMiB());
    for (const char* ext : {"png", "svg", "pdf"}) std::remove((dir + "/orvex-bench." + ext).c_str());
    return 0;
}
