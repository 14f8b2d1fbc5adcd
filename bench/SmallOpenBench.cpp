// What opening a small file costs through the Open command: a 3 x 4
// spectrum and a 250-point glow curve, each on a fresh document (as
// orvex-tool and every fuzz input pay it) and again on one document that
// has held the file already (as the window does), New and Open timed apart.
// Costs should follow the data, not the capacity: a small Open aims at
// under 1 ms.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "platform/BatchUi.h"

namespace {

using orvex::COrvexDoc;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Write(bool spectrum) {
    orvex::CBatchUi ui(nullptr);
    auto doc = std::make_unique<COrvexDoc>(ui);
    const std::string path = "/tmp/orvex-small-" + std::to_string(getpid()) + (spectrum ? "-3d" : "-2d") + ".orx";
    if (spectrum) {
        doc->m_b3D = 1;
        doc->m_3DRows = 3;
        doc->m_3DCols = 4;
        for (int r = 0; r < 3; ++r) {
            doc->m_3DYAxis[r] = static_cast<float>(50 + r);
            for (int c = 0; c < 4; ++c) doc->m_3DData[r][c] = static_cast<float>(10 * r + c);
        }
        for (int c = 0; c < 4; ++c) doc->m_3DXAxis[c] = static_cast<float>(300 + c);
    } else {
        doc->m_points = 250;
        for (int i = 0; i < 250; ++i) {
            doc->m_x[i] = static_cast<float>(i);
            doc->m_y[i] = static_cast<float>(i % 37);
        }
        doc->m_2DStartPoint = 0;
        doc->m_2DEndPoint = 249;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    orvex::CArchive ar(f, orvex::CArchive::Mode::Store);
    doc->Serialize(ar);
    ar.Flush();
    std::fclose(f);
    return path;
}

void Measure(const char* what, const std::string& path) {
    orvex::CBatchUi ui(nullptr);
    const int fresh = 50, again = 500;
    auto t0 = Clock::now();
    for (int i = 0; i < fresh; ++i) {
        auto doc = std::make_unique<COrvexDoc>(ui);
        ui.QueueOpenPaths({path});
        doc->OnFileOpen();
    }
    const double freshMs = Ms(Clock::now() - t0) / fresh;

    // New and Open timed apart: New's snapshot holds every stored curve
    // (New keeps their count), so it grows with the store while the Open of
    // a small file should not.
    auto doc = std::make_unique<COrvexDoc>(ui);
    ui.QueueOpenPaths({path});
    doc->OnFileOpen();
    Clock::duration newTime{}, openTime{};
    for (int i = 0; i < again; ++i) {
        doc->m_bChanged = 0;
        t0 = Clock::now();
        doc->OnFileNew();
        const auto t1 = Clock::now();
        ui.QueueOpenPaths({path});
        doc->OnFileOpen();
        newTime += t1 - t0;
        openTime += Clock::now() - t1;
    }
    const bool read = doc->m_b3D != 0 ? doc->m_3DRows == 3 : doc->m_points == 250;
    std::printf(
        "%s: fresh document + Open %.3f ms; on a used document: Open %.3f ms, New %.3f ms (%d curves stored)%s\n", what,
        freshMs, Ms(openTime) / again, Ms(newTime) / again, doc->m_2DFiles, read ? "" : " (the file was NOT read)");
}

}  // namespace

int main() {
    const std::string spectrum = Write(true), curve = Write(false);
    Measure("3 x 4 spectrum", spectrum);
    Measure("250-point curve", curve);
    std::remove(spectrum.c_str());
    std::remove(curve.c_str());
    return 0;
}
