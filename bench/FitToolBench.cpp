// orvex-tool fit as laboratories run it, a process per run: the wall time
// of `fit --auto N` on each reference curve (start-up included, one core),
// and of 1,000 curves (the reference curves over and over) with -j on all
// cores.  The curves are read from the shared data folder.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Run(const std::string& command) {
    const auto t0 = Clock::now();
    if (std::system((command + " >/dev/null").c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main() {
    const std::string folder = std::string(ORVEX_SHARED_DATA_DIR) + "/glocanin/";
    const std::string tool = ORVEX_TOOL_PATH;
    if (!std::filesystem::exists(folder + "x001.csv")) {
        std::printf("no reference curves in %s\n", folder.c_str());
        return 0;
    }
    const int peaks[10] = {1, 4, 4, 4, 5, 5, 3, 3, 7, 4};
    // The reference curves carry no heating rate: 5 K/s, as the fits are listed.
    const std::string limits = " --max 0=4 --max 1=40 --heating-rate 5 ";
    std::string all;
    double total = 0;
    for (int c = 0; c < 10; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "x%03d.csv", c + 1);
        const std::string args = "--auto " + std::to_string(peaks[c]) + limits + folder + name;
        const double l2 = Run(tool + " fit " + args), l1 = Run(tool + " fit --loss l1 " + args);
        total += l2;
        std::printf("%s, %d peaks: %.0f ms (l2), %.0f ms (l1)\n", name, peaks[c], l2, l1);
    }
    std::printf("mean over the reference curves (l2): %.0f ms a curve\n", total / 10);

    // 1,000 four-peak fits: the reference curves of four peaks, 250 times.
    std::string files;
    for (int i = 0; i < 250; ++i)
        for (const char* name : {"x002.csv", "x003.csv", "x004.csv", "x010.csv"}) files += " " + folder + name;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const double ms = Run(tool + " fit -j " + std::to_string(cores) + " --auto 4" + limits + files);
    std::printf("1000 curves, --auto 4, -j %u: %.1f s (%.0f ms a curve)\n", cores, ms / 1000, ms / 1000);
    return 0;
}
