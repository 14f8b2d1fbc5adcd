// Cost of constructing the document: time per construction and the
// resident memory it adds (the storage is reserved, not touched); the
// resident memory after "新建" (New) on a fresh document and after one that
// held a full spectrum; and what 1,000 stored 250-point curves cost.
#include <chrono>
#include <cstdio>
#include <memory>

#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"

namespace {

long ResidentKiB() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident * 4;
}

}  // namespace

int main() {
    orvex::CBatchUi ui(nullptr);
    const long before = ResidentKiB();
    auto t0 = std::chrono::steady_clock::now();
    auto doc = std::make_unique<orvex::COrvexDoc>(ui);
    auto t1 = std::chrono::steady_clock::now();
    const long after = ResidentKiB();
    std::printf("first construction: %.2f ms, resident memory %.1f MiB -> %.1f MiB (document adds %.1f MiB)\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count(), before / 1024.0, after / 1024.0,
                (after - before) / 1024.0);
    doc.reset();

    const int runs = 20;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) doc = std::make_unique<orvex::COrvexDoc>(ui);
    t1 = std::chrono::steady_clock::now();
    std::printf("mean of %d constructions: %.2f ms\n", runs,
                std::chrono::duration<double, std::milli>(t1 - t0).count() / runs);
    doc.reset();

    // New through its command, on a fresh document and after a full
    // spectrum (New then gives the pages back).
    doc = std::make_unique<orvex::COrvexDoc>(ui);
    const long fresh = ResidentKiB();
    doc->OnFileNew();
    std::printf("resident memory: fresh document %.1f MiB, after New %.1f MiB\n", fresh / 1024.0,
                ResidentKiB() / 1024.0);
    doc->m_b3D = 1;
    doc->m_3DRows = orvex::kMaxRows;
    doc->m_3DCols = orvex::kMaxCols;
    for (int r = 0; r < orvex::kMaxRows; ++r)
        for (int c = 0; c < orvex::kMaxCols; ++c) doc->m_3DData[r][c] = static_cast<float>(r + c);
    const long full = ResidentKiB();
    doc->m_bChanged = 0;
    doc->OnFileNew();
    std::printf("resident memory: with a full spectrum %.1f MiB, after New %.1f MiB\n", full / 1024.0,
                ResidentKiB() / 1024.0);
    doc.reset();

    // 1,000 short curves stored as curve switching stores them.
    doc = std::make_unique<orvex::COrvexDoc>(ui);
    const long empty = ResidentKiB();
    for (int j = 0; j < 1000; ++j) {
        doc->m_points = 250;
        for (int i = 0; i < 250; ++i) doc->m_y[i] = static_cast<float>(i + j);
        doc->m_2DPrevCurve = j;
        doc->StoreCurve();
    }
    std::printf("1000 stored 250-point curves add %.1f MiB (their points take %.1f MiB)\n",
                (ResidentKiB() - empty) / 1024.0, 1000.0 * 250 * 8 / 1048576.0);
    return 0;
}
