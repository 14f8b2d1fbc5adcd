// orvex-samples DIR: writes the synthetic sample files into DIR.
#include <cstdio>
#include <filesystem>

#include "SampleData.h"
#include "platform/BatchUi.h"

// Creates DIR with its missing parents, has WriteSampleFiles fill it and lists the written paths
// on stdout, one a line.
int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: orvex-samples DIR\nWrites synthetic sample files into DIR.\n");
        return argc == 2 ? 0 : 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "orvex-samples: cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    orvex::CBatchUi ui(stderr);
    const auto written = orvex::WriteSampleFiles(argv[1], ui);
    for (const auto& path : written) std::printf("%s\n", path.c_str());
    // Three glow curves and one spectrum make 4. A sample added to WriteSampleFiles must raise
    // this number, or a complete run returns 1.
    return written.size() == 4 ? 0 : 1;
}
