// How often the 1 and 2 sigma intervals of a Poisson fit (orvex-tool fit
// --loss poisson, one curve as the tool fits it) cover the truth, over many
// noise replicas of a general-order peak, a first-order peak and a
// two-peak curve (500 points at 0.5 K, 2 K/s, about 10^4 counts at the
// maximum) and of the general-order peak at 10^5 counts, and the mean error
// of each parameter in units of its spread: E, log s, b and the peak's
// maximum Tm (aim 63-73 % at 1 sigma, 93-97 % at 2 sigma).
// Usage: bench_poisson_coverage [REPLICAS (default 1000)]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PoissonReplicas.h"

int main(int argc, char** argv) {
    const int replicas = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (replicas < 2) {
        std::fprintf(stderr, "usage: bench_poisson_coverage [REPLICAS >= 2]\n");
        return 2;
    }
    const std::string folder = (std::filesystem::temp_directory_path() / "orvex-poisson-coverage").string();
    std::filesystem::create_directories(folder);
    const int threads = orvex::CoreCount();
    bool inside = true;
    for (const orvex::test::CCoverageCase& c : orvex::test::CoverageCases()) {
        const orvex::test::CCoverage cov = orvex::test::MeasureCoverage(c, replicas, threads, folder);
        std::printf("%s: %d replicas, %d failed\n", c.name, replicas, cov.failed);
        for (const auto& q : cov.parameters) {
            const double one = 100 * q.Share(q.within1), two = 100 * q.Share(q.within2);
            const double bias = q.Bias() / q.Spread();
            std::printf("  %-16s 1 sigma %5.1f %%  2 sigma %5.1f %%  mean error %+.3f sigma\n", q.name.c_str(), one,
                        two, bias);
            // The peak maximum's aim at 2 sigma is 93-97 %.
            const bool tm = q.name.find(" Tm") != std::string::npos;
            inside = inside && one >= 63 && one <= 73 && two >= (tm ? 93 : 92) && two <= 97;
            if (q.name.find(" E") != std::string::npos) inside = inside && std::fabs(bias) <= 0.2;
        }
        inside = inside && cov.failed == 0;
    }
    std::filesystem::remove_all(folder);
    std::printf(inside ? "every figure within 63-73 %% (1 sigma), 92-97 %% (2 sigma; Tm 93-97 %%), E within 0.2 sigma\n"
                       : "SOME FIGURE OUTSIDE 63-73 %% (1 sigma), 92-97 %% (2 sigma; Tm 93-97 %%) or E beyond 0.2 "
                         "sigma\n");
    return inside ? 0 : 1;
}
