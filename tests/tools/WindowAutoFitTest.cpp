// The window's automatic fit against orvex-tool fit on the same reference
// curve and settings: the same peaks and figure of merit (the window keeps
// its results in single precision).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FakeUi.h"
#include "RecordingSurface.h"
#include "ToolRun.h"
#include "document/COrvexDoc.h"
#include "view/COrvexView.h"

namespace orvex {
namespace {

using test::Tool;

// The FOM of the last quality line in the log.
double LastFom(const std::string& log) {
    const std::size_t at = log.rfind("\nFOM=");
    return at == std::string::npos ? NAN : std::strtod(log.c_str() + at + 5, nullptr);
}

// The peak maxima, lowest first.
std::vector<double> Sorted(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

struct CCase {
    const char* curve;
    const char* loss;   // orvex-tool's --loss
    int lossChoice;     // the dialog's
    int background;     // 0 none, 1 exp
    const char* peaks;  // --auto
};

TEST_F(Tool, TheWindowsAutomaticFitIsTheTools) {
    const std::string folder = std::string(ORVEX_SHARED_DATA_DIR) + "/glocanin";
    if (!std::filesystem::exists(folder + "/x002.csv")) GTEST_SKIP() << "no reference curves in " << folder;
    const CCase cases[] = {
        {"x002", "l2", 0, 0, "any"},
        {"x007", "l1", 1, 1, "any"},
        {"x001", "poisson", 2, 0, "any"},
        {"x010", "l2", 0, 1, "4"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.curve + std::string(" ") + c.loss);
        const std::string path = folder + "/" + c.curve + ".csv";
        std::vector<std::string> args = {"fit", "--json", "--heating-rate", "5", "--auto", c.peaks, "--loss", c.loss};
        if (c.background != 0) args.insert(args.end(), {"--background", "exp"});
        args.push_back(path);
        const test::ToolRun run = Exec(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json tool = nlohmann::json::parse(run.out)["files"][0];

        // The window: the curve opened, its heating rate entered, then
        // "自动拟合..." with the background and loss of the case.
        test::CFakeUi ui;
        auto doc = std::make_unique<COrvexDoc>(ui);
        COrvexDoc& d = *doc;
        test::CFakeViewWindow window;
        COrvexView view(d, window);
        ui.openAnswers.push_back({path});
        ASSERT_EQ(d.OnFileOpen(), 1);
        d.m_heatRate = 5;
        ui.dialogAnswers.push_back([&c](DialogForm& form) {
            for (DialogField& f : form.fields) {
                if (f.id == 1064) *f.intValue = std::string(c.peaks) == "any" ? 0 : 1;
                if (f.id == 1024 && std::string(c.peaks) != "any") *f.intValue = std::atoi(c.peaks);
                if (f.id == 1065) *f.intValue = c.background;
                if (f.id == 1066) *f.intValue = c.lossChoice;
            }
            return true;
        });
        view.OnAutoFit();
        ASSERT_TRUE(ui.Messages().empty()) << ui.Messages().front();
        ASSERT_EQ(d.m_fitpeaknum, static_cast<int>(tool["peaks"].size())) << ui.messageLog;
        const double fom = tool["FOM"].get<double>();
        EXPECT_NEAR(LastFom(d.m_strInfo), fom, 0.005 * fom);
        std::vector<double> windowTm, tools;
        for (int p = 0; p < d.m_fitpeaknum; ++p) {
            windowTm.push_back(d.m_2DPeakPos[d.CurrentSlot()][p]);
            tools.push_back(tool["peaks"][p]["Tm"].get<double>());
        }
        windowTm = Sorted(windowTm);
        tools = Sorted(tools);
        for (int p = 0; p < d.m_fitpeaknum; ++p) EXPECT_NEAR(windowTm[p], tools[p], 0.05) << p;
        EXPECT_NE(d.m_strInfo.find(std::string("拟合状态：") + tool["status"].get<std::string>()), std::string::npos);
    }
}

}  // namespace
}  // namespace orvex
