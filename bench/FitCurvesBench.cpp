// The fitted-curve computation (10 first-order peaks over 8,192 points) in a
// plain process and after the Qt application object exists, where code
// outside the program may leave the wide vector registers' upper halves in
// use and slow the ordinary vector code that follows.
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TenPeakFit.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"

namespace {

using namespace orvex;
using Clock = std::chrono::steady_clock;

// Median of many runs: single runs of a few milliseconds vary with the
// machine's load.
double RefreshMs(COrvexDoc& doc) {
    std::vector<double> ms;
    for (int r = 0; r < 201; ++r) {
        doc.m_a[1] += 1e-9;  // a changed parameter: the curves are computed again
        const auto t0 = Clock::now();
        doc.RefreshFitCurves();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::nth_element(ms.begin(), ms.begin() + 100, ms.end());
    return ms[100];
}

void SetUp(COrvexDoc& doc) {
    doc.m_points = kMaxPoints;
    for (int i = 0; i < kMaxPoints; ++i) doc.m_x[i] = 300.0f + 0.05f * static_cast<float>(i);
    bench::SetTenFirstOrderPeaks(doc);
}

}  // namespace

int main(int argc, char** argv) {
    CBatchUi ui(nullptr);
    auto doc = std::make_unique<COrvexDoc>(ui);
    SetUp(*doc);
    std::printf("fitted curves, 10 peaks x 8192 points, plain process: %.2f ms (median)\n", RefreshMs(*doc));
    qputenv("QT_QPA_PLATFORM", argc > 1 ? argv[1] : "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("the same after QGuiApplication (%s): %.2f ms\n", qgetenv("QT_QPA_PLATFORM").constData(),
                RefreshMs(*doc));
    return 0;
}
