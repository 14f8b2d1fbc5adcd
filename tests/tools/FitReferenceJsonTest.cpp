// The fits of the ten reference curves, as `orvex-tool fit --json` writes
// them, against the JSON kept in tests/tools/fit-reference/: the listed
// peak count found automatically, with an exponential background, under
// each loss.  Every number, step count and stop reason must stay as it is;
// only the time taken and the folder of the curve are left out.  A change
// that moves a result on purpose writes the files anew with
// ORVEX_WRITE_FIT_REFERENCE=1 and shows the difference in its commit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace orvex {
namespace {

using test::Tool;

// The peak counts of the curves' README.
const std::map<std::string, int> kListedPeaks = {{"x001", 1}, {"x002", 4}, {"x003", 4}, {"x004", 4}, {"x005", 5},
                                                 {"x006", 5}, {"x007", 3}, {"x008", 3}, {"x009", 7}, {"x010", 4}};

// One curve's JSON object without what differs from run to run.
std::string Kept(nlohmann::json f) {
    f.erase("seconds");
    f["file"] = std::filesystem::path(f["file"].get<std::string>()).filename().string();
    return f.dump(1) + "\n";
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Tool, ReferenceCurvesFitAsTheyDidBefore) {
    const std::string folder = std::string(ORVEX_SHARED_DATA_DIR) + "/glocanin";
    if (!std::filesystem::exists(folder + "/x001.csv")) GTEST_SKIP() << "no reference curves in " << folder;
    const std::filesystem::path kept = std::filesystem::path(ORVEX_SOURCE_DIR) / "tests/tools/fit-reference";
    const bool write = std::getenv("ORVEX_WRITE_FIT_REFERENCE") != nullptr;
    std::map<int, std::vector<std::string>> byCount;
    for (const auto& [curve, peaks] : kListedPeaks) byCount[peaks].push_back(folder + "/" + curve + ".csv");
    for (const char* loss : {"l2", "l1", "poisson"})
        for (const auto& [peaks, files] : byCount) {
            std::vector<std::string> args = {"fit", "-j", "4", "--json", "--heating-rate", "5"};
            args.insert(args.end(), {"--auto", std::to_string(peaks), "--background", "exp", "--loss", loss});
            args.insert(args.end(), files.begin(), files.end());
            const test::ToolRun r = Exec(args);
            ASSERT_EQ(r.status, 0) << r.err;
            const nlohmann::json all = nlohmann::json::parse(r.out);
            ASSERT_EQ(all["files"].size(), files.size());
            for (const auto& f : all["files"]) {
                const std::string curve = std::filesystem::path(f["file"].get<std::string>()).stem().string();
                const std::filesystem::path path = kept / (curve + "-" + loss + ".json");
                if (write) {
                    std::ofstream(path, std::ios::binary) << Kept(f);
                    continue;
                }
                ASSERT_TRUE(std::filesystem::exists(path)) << path;
                EXPECT_EQ(Kept(f), ReadText(path)) << curve << " under " << loss;
            }
        }
}

}  // namespace
}  // namespace orvex
