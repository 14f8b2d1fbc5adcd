// Opening a Risø BINX of 1,000 TL records of 500 points (2.5 MB) through
// the Open command into the 2D store of a fresh document, four times; the
// aim is under 200 ms.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BinFixtures.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
    const std::string path = "/tmp/orvex-bench-" + std::to_string(getpid()) + ".binx";
    std::vector<std::uint8_t> bytes;
    for (int r = 0; r < 1000; ++r) {
        orvex::test::CBinFields f;
        f.points = 500;
        f.position = r % 48 + 1;
        const std::vector<std::uint8_t> record = orvex::test::BinRecord(f);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    orvex::CBatchUi ui(nullptr);
    for (int run = 0; run < 4; ++run) {
        // A fresh document each time: an Open joins the curves already held.
        auto doc = std::make_unique<orvex::COrvexDoc>(ui);
        ui.QueueOpenPaths({path});
        const auto t0 = Clock::now();
        const int read = doc->OnFileOpen();
        const double ms = Ms(Clock::now() - t0);
        std::printf("Open of %zu bytes: %d file, %d curves in the store, %.1f ms\n", bytes.size(), read, doc->m_2DFiles,
                    ms);
    }
    std::remove(path.c_str());
    return 0;
}
