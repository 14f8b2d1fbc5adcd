// Cost of constructing the document: time per construction and the
// resident memory it adds (the storage is reserved, not touched).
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
    return 0;
}
