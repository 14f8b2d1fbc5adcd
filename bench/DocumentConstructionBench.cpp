// Cost of constructing the document: time per construction and the
// resident memory it adds (the storage is reserved, not touched); the
// resident memory after "新建" (New) on a fresh document and after one that
// held a full spectrum, and after "设为三维本底" with "扣除三维本底" on a full
// spectrum, each beside the data held and the undo history's bytes (the aim:
// resident memory under 80 MiB more than those two; the history's bytes
// include blocks reserved and not yet written, so what is left besides can
// be below 0); and what 1,000 stored 250-point curves cost.
#include <chrono>
#include <cstdio>
#include <memory>

#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"
#include "processing3d/Commands3D.h"

namespace {

long ResidentKiB() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident * 4;
}

void FillFullSpectrum(orvex::COrvexDoc& d) {
    d.m_b3D = 1;
    d.m_3DRows = orvex::kMaxRows;
    d.m_3DCols = orvex::kMaxCols;
    for (int r = 0; r < orvex::kMaxRows; ++r)
        for (int c = 0; c < orvex::kMaxCols; ++c) d.m_3DData[r][c] = static_cast<float>(r + c);
    d.m_bChanged = 0;
}

// Resident memory beside what it may hold: `data` MiB of data in use and
// the history's bytes.
void ReportMemory(const char* when, const orvex::COrvexDoc& d, double data) {
    const double resident = ResidentKiB() / 1024.0, history = d.UndoHistory().HeldBytes() / 1048576.0;
    std::printf("resident %6.1f MiB = data %5.1f + history %6.1f + %5.1f MiB besides: %s\n", resident, data, history,
                resident - data - history, when);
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
    FillFullSpectrum(*doc);
    ReportMemory("with a full spectrum", *doc, 64);
    doc->OnFileNew();
    ReportMemory("after New", *doc, 0);
    doc.reset();

    // The background taken from the spectrum and subtracted: the spectrum
    // and the background's written pages are the data.
    doc = std::make_unique<orvex::COrvexDoc>(ui);
    FillFullSpectrum(*doc);
    orvex::OnSetBackground3D(*doc);
    ReportMemory("after 设为三维本底", *doc, 128);
    orvex::OnSubtractBackground3D(*doc);
    ReportMemory("after 扣除三维本底", *doc, 128);
    doc->m_bChanged = 0;
    doc->OnFileNew();
    ReportMemory("after New", *doc, 0);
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
