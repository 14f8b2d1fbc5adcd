// Opening 1,000 fitted full-size glow-curve records in one selection and
// one by one, and exporting a
// 2048 x 2048 spectrum as a cell list beside plain fprintf of the same lines.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "TenPeakFit.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

}  // namespace

int main(int argc, char** argv) {
    const bool openOnly = argc > 1 && std::string(argv[1]) == "open";
    const std::string dir = "/tmp/orvex-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    orvex::CBatchUi ui(stderr);

    // 1,000 records of 8,192 points with 10 fitted first-order peaks,
    // written once through the program; opened in one selection and one by
    // one as from the command line.
    std::vector<std::string> paths;
    {
        auto doc = std::make_unique<orvex::COrvexDoc>(ui);
        for (int i = 0; i < orvex::kMaxPoints; ++i) doc->m_2DY[0][i] = static_cast<float>(i % 37);
        doc->m_points = orvex::kMaxPoints;
        doc->m_2DEndPoint = orvex::kMaxPoints - 1;
        orvex::bench::SetTenFirstOrderPeaks(*doc);
        for (int i = 0; i < 1000; ++i) {
            doc->m_a[0] = 1.0 + 1e-4 * i;  // every curve has its own fit
            paths.push_back(dir + "/c" + std::to_string(i) + ".orx");
            doc->OnSaveDocument(paths.back());
        }
    }
    {
        auto doc = std::make_unique<orvex::COrvexDoc>(ui);
        ui.QueueOpenPaths(paths);
        const auto t0 = Clock::now();
        const int read = doc->OnFileOpen();
        const auto t1 = Clock::now();
        std::printf("open 1000 fitted 8192-point records in one selection: %.1f ms (%d read)\n", Ms(t0, t1), read);
    }
    {
        // The command line's path: the files named at start-up.
        auto doc = std::make_unique<orvex::COrvexDoc>(ui);
        const auto t0 = Clock::now();
        const int all = doc->OpenNamedFiles(paths);
        const auto t1 = Clock::now();
        std::printf("open the same 1000 records named on the command line: %.1f ms (all read: %d)\n", Ms(t0, t1), all);
    }
    {
        // The recent-file list's path: one named file after the other.
        auto doc = std::make_unique<orvex::COrvexDoc>(ui);
        ui.SetQuestionAnswer(orvex::MsgResult::No);
        const auto t0 = Clock::now();
        int read = 0;
        for (const auto& p : paths) read += doc->OnOpenDocument(p);
        const auto t1 = Clock::now();
        std::printf("open them one by one as from the recent-file list: %.1f ms (%d read)\n", Ms(t0, t1), read);
    }

    // The 2048 x 2048 spectrum as a cell list.
    if (!openOnly) {
        auto doc = std::make_unique<orvex::COrvexDoc>(ui);
        doc->m_b3D = 1;
        doc->m_3DRows = doc->m_3DCols = 2048;
        for (int r = 0; r < 2048; ++r) {
            doc->m_3DYAxis[r] = 300.0f + 0.25f * static_cast<float>(r);
            for (int c = 0; c < 2048; ++c) doc->m_3DData[r][c] = static_cast<float>((r * 7 + c * 13) % 5000) * 0.37f;
        }
        for (int c = 0; c < 2048; ++c) doc->m_3DXAxis[c] = 200.0f + 0.5f * static_cast<float>(c);

        const std::string out = dir + "/export.txt";
        ui.QueueSavePath(out);
        auto t0 = Clock::now();
        doc->OnFileSaveAs();
        auto t1 = Clock::now();
        const double exportMs = Ms(t0, t1);

        t0 = Clock::now();
        std::FILE* f = std::fopen((dir + "/plain.txt").c_str(), "wb");
        std::fprintf(f, "Wavelength\tTemperature\tIntensity\r\n");
        for (int r = 0; r < 2048; ++r)
            for (int c = 0; c < 2048; ++c)
                std::fprintf(f, "%6.2f\t%8.2f\t%8.2f\r\n", doc->m_3DXAxis[c], doc->m_3DYAxis[r], doc->m_3DData[r][c]);
        std::fclose(f);
        t1 = Clock::now();
        const double plainMs = Ms(t0, t1);
        std::printf(
            "export 2048 x 2048 spectrum as TXT: %.0f ms; plain fprintf of the same lines: %.0f ms (ratio %.2f)\n",
            exportMs, plainMs, exportMs / plainMs);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
