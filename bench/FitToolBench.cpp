// orvex-tool fit as laboratories run it, a process per run, start-up
// included: the CPU time and figure of merit of `fit --auto N --background
// exp` with the l1 and the Poisson loss on each reference curve, pinned to
// one core (the aim: under 1.5 s a curve), and the wall time of 1,000
// measured-like curves of 1,000 points with -j on all cores (the aim: at
// most 1.5 s x 1,000 / cores, plus 10 %).  The reference curves are read
// from the shared data folder; the 1,000 curves are written here: four
// general-order peaks on a rising background, with Poisson noise.  And the
// automatic peaks' stability: x009 with 7 peaks refitted on 30 noise
// replicas of its own fit, at the data's own noise level, beside the
// figure the true curve gives on them.
//
// Given the path of an earlier build of orvex-tool (bench_fit_tool
// EARLIER-TOOL; the one this comparison was first run against is built from
// commit 7397ab6: git worktree add /tmp/earlier 7397ab6, then cmake and make
// orvex-tool there), both fit the reference curves and the measured-like
// curves of the tests, one after the other on one core, with
// --auto any and --auto N (N the listed count), --background exp, under l1
// and Poisson: each curve's CPU and FOM side by side, the median ratio of
// CPU and the ratio on the curve the earlier tool takes longest for.  The
// aims: --auto any at most a third of the earlier CPU in the median and
// half on its slowest curve, --auto N no slower in all, and no FOM worse by
// more than 1 % of itself.  bench/fit-tool-earlier.csv keeps the earlier
// tool's figures of merit (and its CPU on the machine it ran on).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "MeasuredLikeCurves.h"

namespace {

using Clock = std::chrono::steady_clock;

double ChildrenCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct CRun {
    double cpu = 0, wall = 0;
    std::string output;
    bool ok = false;
};

CRun Run(const std::string& command) {
    CRun r;
    const double cpu0 = ChildrenCpuSeconds();
    const auto t0 = Clock::now();
    if (std::FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        r.ok = pclose(p) == 0;
    }
    r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    r.cpu = ChildrenCpuSeconds() - cpu0;
    if (!r.ok) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return r;
}

// The first "FOM x %" of the tool's text.
double Fom(const std::string& text) {
    const std::size_t at = text.find("FOM ");
    return at == std::string::npos ? NAN : std::atof(text.c_str() + at + 4);
}

// A general-order peak (E eV, log10 s, height at 1, b) at T, heating rate beta.
double Peak(double t, double e, double logS, double b, double beta) {
    const double d = t / e / 11603.0, s = std::pow(10.0, logS);
    const double boltz = std::exp(-1.0 / d);
    const double f = t * boltz * (d - 2 * d * d + 6 * d * d * d - 24 * std::pow(d, 4) + 120 * std::pow(d, 5));
    return s * boltz * std::pow(1 + (b - 1) * s / beta * f, -b / (b - 1));
}

// n curves of 1,000 points at 0.5 K from 300 K, each with noise of its own.
std::vector<std::string> WriteCurves(const std::string& folder, int n) {
    const double peaks[4][3] = {{1.1, 12.8, 1.3}, {1.3, 14.0, 1.5}, {1.45, 14.5, 1.2}, {1.7, 16.0, 1.6}};
    std::vector<double> shape(1000);
    double top = 0;
    for (int i = 0; i < 1000; ++i) {
        const double t = 300 + 0.5 * i;
        for (const auto& p : peaks) shape[static_cast<std::size_t>(i)] += Peak(t, p[0], p[1], p[2], 2.0);
        top = std::max(top, shape[static_cast<std::size_t>(i)]);
    }
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    std::mt19937_64 random(1);
    for (int c = 0; c < n; ++c) {
        const std::string path = folder + "/curve" + std::to_string(c) + ".csv";
        std::FILE* out = std::fopen(path.c_str(), "w");
        if (out == nullptr) break;
        std::fprintf(out, "temperature,counts\n");
        for (int i = 0; i < 1000; ++i) {
            const double t = 300 + 0.5 * i;
            const double mean = 5000 * shape[static_cast<std::size_t>(i)] / top + 20 + 3 * std::exp((t - 650) / 40);
            std::fprintf(out, "%.1f,%lld\n", t,
                         static_cast<long long>(std::poisson_distribution<long long>(mean)(random)));
        }
        std::fclose(out);
        files.push_back(path);
    }
    return files;
}

// The temperatures, counts and fitted sums of a fit-data file.
struct CFitted {
    std::vector<double> t, y, f;
};
CFitted ReadFitData(const std::string& path) {
    CFitted d;
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return d;
    char line[4096];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        std::vector<double> v;
        for (char* p = line; *p != '\0';) {
            char* end;
            const double x = std::strtod(p, &end);
            if (end == p) break;
            v.push_back(x);
            p = *end == ',' ? end + 1 : end;
        }
        if (v.size() < 4) continue;
        d.t.push_back(v[0]);
        d.y.push_back(v[1]);
        d.f.push_back(v[v.size() - 2]);  // the sum; the background follows it
    }
    std::fclose(in);
    return d;
}

void ReplicaStability(const std::string& tool, const std::string& curve, const std::string& work) {
    std::filesystem::create_directories(work);
    const std::string fit = " --auto 7 --background exp --heating-rate 5 ";
    Run(tool + " fit --loss poisson" + fit + "--data " + work + " " + curve + " >/dev/null");
    const CFitted d = ReadFitData(work + "/x009_fitdata.csv");
    if (d.t.empty()) return;
    // Noise of the data around the fit, as a multiple of the counts' own.
    double k = 0;
    for (std::size_t i = 0; i < d.t.size(); ++i) k += (d.y[i] - d.f[i]) * (d.y[i] - d.f[i]) / std::max(d.f[i], 1.0);
    k /= static_cast<double>(d.t.size());
    std::mt19937_64 random(9);
    std::normal_distribution<double> normal;
    std::string files;
    double lowTrue = HUGE_VAL, highTrue = 0;
    for (int r = 0; r < 30; ++r) {
        const std::string path = work + "/replica" + std::to_string(r) + ".csv";
        std::FILE* out = std::fopen(path.c_str(), "w");
        if (out == nullptr) return;
        std::fprintf(out, "temperature,counts\n");
        double dev = 0, sum = 0;
        for (std::size_t i = 0; i < d.t.size(); ++i) {
            const double y = std::max(0.0, std::round(d.f[i] + std::sqrt(k * std::max(d.f[i], 1.0)) * normal(random)));
            std::fprintf(out, "%g,%.0f\n", d.t[i], y);
            dev += std::fabs(y - d.f[i]);
            sum += d.f[i];
        }
        std::fclose(out);
        lowTrue = std::min(lowTrue, 100 * dev / sum);
        highTrue = std::max(highTrue, 100 * dev / sum);
        files += " " + path;
    }
    for (const char* loss : {"l1", "poisson"}) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const CRun all = Run(tool + " fit -j " + std::to_string(cores) + " --loss " + loss + fit + files);
        std::vector<double> foms;
        for (std::size_t at = 0; (at = all.output.find("FOM ", at)) != std::string::npos; at += 4)
            foms.push_back(std::atof(all.output.c_str() + at + 4));
        std::sort(foms.begin(), foms.end());
        if (foms.empty()) continue;
        std::printf(
            "x009, 7 peaks, 30 noise replicas (%.1f x the counts' variance), %s: FOM %.3g-%.3g %% "
            "(median %.3g %%; the true curve's on them %.3g-%.3g %%)\n",
            k, loss, foms.front(), foms.back(), foms[foms.size() / 2], lowTrue, highTrue);
    }
}

// The tests' measured-like curves as text files: their names.
std::vector<std::pair<std::string, int>> WriteMeasuredLike(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::pair<std::string, int>> written;
    int k = 0;
    for (const orvex::test::CMeasuredLike& c : orvex::test::MeasuredLikeCurves()) {
        std::vector<float> x, y;
        c.Points(x, y);
        const std::string path = folder + "/m" + std::to_string(++k) + ".csv";
        std::FILE* out = std::fopen(path.c_str(), "w");
        if (out == nullptr) break;
        std::fprintf(out, "temperature,counts\n");
        for (std::size_t i = 0; i < x.size(); ++i) std::fprintf(out, "%.2f,%.0f\n", x[i], y[i]);
        std::fclose(out);
        written.emplace_back(path, static_cast<int>(c.peaks.size()));
    }
    return written;
}

double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One curve's fit by both tools: CPU seconds and FOM of each.
struct CSideBySide {
    std::string curve, loss, mode;
    double cpu[2] = {}, fom[2] = {};
};

// The earlier tool against this one, as the header says.
bool CompareWithEarlier(const std::string& earlier, const std::string& tool,
                        const std::vector<std::pair<std::string, int>>& curves) {
    std::vector<CSideBySide> rows;
    for (const char* loss : {"l1", "poisson"})
        for (const auto& [path, peaks] : curves)
            for (const std::string& mode : {std::string("any"), std::to_string(peaks)}) {
                CSideBySide row{std::filesystem::path(path).stem().string(), loss, mode};
                const std::string args = " fit --loss " + std::string(loss) + " --background exp --auto " + mode +
                                         " --heating-rate 5 " + path;
                for (int k = 0; k < 2; ++k) {
                    const CRun r = Run("taskset -c 0 " + (k == 0 ? earlier : tool) + args);
                    row.cpu[k] = r.cpu;
                    row.fom[k] = Fom(r.output);
                }
                std::printf("%-5s %-8s %-4s earlier %6.2f s FOM %-10.4g  now %6.2f s FOM %-10.4g  CPU x %.2f\n",
                            row.curve.c_str(), loss, mode.c_str(), row.cpu[0], row.fom[0], row.cpu[1], row.fom[1],
                            row.cpu[1] / row.cpu[0]);
                rows.push_back(row);
            }
    bool met = true;
    for (const char* loss : {"l1", "poisson"}) {
        std::vector<double> anyRatio;
        double fixedEarlier = 0, fixedNow = 0, slowest = 0, slowestRatio = NAN;
        std::string worse;
        for (const CSideBySide& r : rows) {
            if (r.loss != loss) continue;
            if (!(r.fom[1] <= r.fom[0] * 1.01))
                worse +=
                    " " + r.curve + " " + r.mode + std::to_string(r.fom[1] / r.fom[0]).substr(0, 5).insert(0, " x");
            if (r.mode != "any") {
                fixedEarlier += r.cpu[0];
                fixedNow += r.cpu[1];
                continue;
            }
            anyRatio.push_back(r.cpu[1] / r.cpu[0]);
            if (r.cpu[0] > slowest) {
                slowest = r.cpu[0];
                slowestRatio = r.cpu[1] / r.cpu[0];
            }
        }
        const double median = Median(anyRatio);
        const bool speed = median <= 1.0 / 3 && slowestRatio <= 0.5;
        met = met && speed && worse.empty();
        std::printf(
            "%s: --auto any CPU x %.2f in the median (aim 1/3), x %.2f on the earlier tool's slowest curve "
            "(aim 1/2)%s; --auto N %.2f s against %.2f s (x %.2f)\n",
            loss, median, slowestRatio, speed ? ", met" : ", NOT met", fixedNow, fixedEarlier, fixedNow / fixedEarlier);
        std::printf("%s: FOM worse by more than 1 %% of the earlier one:%s\n", loss,
                    worse.empty() ? " none" : worse.c_str());
    }
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = std::string(ORVEX_SHARED_DATA_DIR) + "/glocanin/";
    const std::string tool = ORVEX_TOOL_PATH;
    const std::string work = "/tmp/orvex-bench-fit-" + std::to_string(getpid());
    if (argc > 1) {
        // The comparison with an earlier build alone.
        std::vector<std::pair<std::string, int>> curves;
        if (std::filesystem::exists(folder + "x001.csv")) {
            const int peaks[10] = {1, 4, 4, 4, 5, 5, 3, 3, 7, 4};
            for (int c = 0; c < 10; ++c) {
                char name[16];
                std::snprintf(name, sizeof name, "x%03d.csv", c + 1);
                curves.emplace_back(folder + name, peaks[c]);
            }
        }
        for (const auto& c : WriteMeasuredLike(work)) curves.push_back(c);
        const bool met = CompareWithEarlier(argv[1], tool, curves);
        std::filesystem::remove_all(work);
        return met ? 0 : 1;
    }
    if (std::filesystem::exists(folder + "x001.csv")) {
        const int peaks[10] = {1, 4, 4, 4, 5, 5, 3, 3, 7, 4};
        const double listed[10] = {0.0015, 0.0086, 2.08, 2.41, 0.87, 0.96, 1.28, 1.25, 1.25, 4.85};
        // The reference curves carry no heating rate: 5 K/s, as the fits are listed.
        for (const char* loss : {"l1", "poisson"}) {
            double worst = 0;
            for (int c = 0; c < 10; ++c) {
                char name[16];
                std::snprintf(name, sizeof name, "x%03d.csv", c + 1);
                const CRun r = Run("taskset -c 0 " + tool + " fit --loss " + loss + " --background exp --auto " +
                                   std::to_string(peaks[c]) + " --heating-rate 5 " + folder + name);
                worst = std::max(worst, r.cpu);
                std::printf("%s %s, %d peaks: FOM %.4g %% (listed %.4g %%), %.2f s CPU\n", name, loss, peaks[c],
                            Fom(r.output), listed[c], r.cpu);
            }
            std::printf("%s: at most %.2f s of CPU a curve (aim 1.5 s)\n", loss, worst);
        }
        ReplicaStability(tool, folder + "x009.csv", "/tmp/orvex-bench-replicas-" + std::to_string(getpid()));
        std::filesystem::remove_all("/tmp/orvex-bench-replicas-" + std::to_string(getpid()));
    } else {
        std::printf("no reference curves in %s\n", folder.c_str());
    }

    const std::vector<std::string> files = WriteCurves(work, 1000);
    std::string list;
    for (const std::string& f : files) list += " " + f;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const CRun all = Run(tool + " fit -j " + std::to_string(cores) +
                         " --loss poisson --background exp --auto 4 --heating-rate 2" + list + " >/dev/null");
    std::printf(
        "%zu curves of 1,000 points, --loss poisson --background exp --auto 4, -j %u: %.1f s (aim %.1f s), "
        "%.2f s of CPU a curve\n",
        files.size(), cores, all.wall, 1.5 * 1000 / cores * 1.1, all.cpu / static_cast<double>(files.size()));
    std::filesystem::remove_all(work);
    return all.ok ? 0 : 1;
}
