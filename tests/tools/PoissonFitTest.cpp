// orvex-tool fit --loss poisson: the quick guard of its uncertainties'
// coverage over noise replicas (the full study is bench_poisson_coverage),
// and what the tool says of each loss.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "PoissonReplicas.h"
#include "ToolRun.h"
#include "platform/Format.h"
#include "platform/Workers.h"
#include "fitting/PeakModels.h"

namespace orvex {
namespace {

using test::Tool;
using test::ToolRun;

// 150 replicas of a general-order peak: the coverage of E, log s, b and Tm
// within a wide band around 68 % and 95 % (150 replicas give a spread of
// about 4 % and 2 %), each mean error well inside its spread, and no failure.  A wrong
// information (sigma = f, or chi-square scaling with other weights) falls
// far outside.
TEST_F(Tool, PoissonUncertaintiesCoverTheTruth) {
    const test::CCoverageCase c = test::CoverageCases()[0];
    const test::CCoverage cov = test::MeasureCoverage(c, 150, CoreCount(), dir.Path());
    EXPECT_EQ(cov.failed, 0);
    ASSERT_EQ(cov.parameters.size(), 4u);
    for (const auto& q : cov.parameters) {
        SCOPED_TRACE(q.name);
        EXPECT_EQ(q.fitted, 150);
        EXPECT_GE(q.Share(q.within1), 0.55);
        EXPECT_LE(q.Share(q.within1), 0.81);
        EXPECT_GE(q.Share(q.within2), 0.89);
        EXPECT_LT(std::fabs(q.Bias()), 0.3 * q.Spread());
    }
}

// The tool names the loss and where the uncertainties come from; a Poisson
// fit of a noise-free curve (with tails far below one count) finds the
// truth, with a deviance of 0.
TEST_F(Tool, EachLossSaysWhereItsUncertaintiesComeFrom) {
    const test::CCoverageCase c = test::CoverageCases()[0];
    std::string text;
    for (int i = 0; i < test::CCoverageCase::kPoints; ++i) text += Format("%.2f,%.9g\n", c.X(i), c.Value(c.X(i)));
    test::WriteAll(dir.File("c.csv"), text);
    test::WriteAll(dir.File("i.txt"),
                   std::string("max,3,30,1e15,2\npeak,1.17,12.2,") + std::to_string(c.peaks[0][2] * 1.2) + ",1.3\n");
    struct Case {
        const char* loss;
        const char* basis;
    } cases[] = {{"l2", "assume equal variances"}, {"l1", "approximate"}, {"poisson", "Fisher information"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.loss);
        const ToolRun r = Exec({"fit", "--loss", k.loss, "--model", "0", "--heating-rate", "2", "--init",
                                dir.File("i.txt"), "--json", dir.File("c.csv")});
        ASSERT_EQ(r.status, 0) << r.err;
        const nlohmann::json f = nlohmann::json::parse(r.out)["files"][0];
        EXPECT_EQ(f["loss"], k.loss);
        EXPECT_NE(f["uncertaintyBasis"].get<std::string>().find(k.basis), std::string::npos);
        EXPECT_EQ(f.contains("deviance"), std::string(k.loss) == "poisson");
        EXPECT_NEAR(f["peaks"][0]["E"].get<double>(), 1.2, 2e-3);
        EXPECT_NEAR(f["peaks"][0]["b"].get<double>(), 1.4, 5e-3);
        const ToolRun t = Exec({"fit", "--loss", k.loss, "--model", "0", "--heating-rate", "2", "--init",
                                dir.File("i.txt"), dir.File("c.csv")});
        EXPECT_NE(t.out.find(std::string("loss ") + k.loss + "; uncertainties from"), std::string::npos) << t.out;
        if (std::string(k.loss) == "poisson") {
            EXPECT_LT(f["deviance"].get<double>(), 1e-4);
            EXPECT_NE(t.out.find("Poisson deviance "), std::string::npos);
            EXPECT_NE(t.out.find("(the Poisson deviance no longer falls)"), std::string::npos);
        }
    }
}

// Five general-order peaks, two of them small, on a rising background,
// 600 points at 0.5 K with counting noise: on these two noise seeds the
// peaks placed by counting weights alone once started the Poisson fit in a
// poor optimum (FOM 1.29 and 1.15 times that of the true curve); the search
// reaches the noise.  On seed 1 the small peaks are hard to tell from the
// others (the fit from the true peaks ends with two closer than the
// separation rule allows): a degenerate fit is said to be one.
TEST_F(Tool, PoissonSearchReachesTheNoiseWhereCountingWeightsPlaceBadly) {
    // E, log10 s, a2 and b of each peak.
    const double peaks[5][4] = {{1.0102, 14.2088, 84771.8, 1.0605},
                                {1.217, 13.7986, 126002.9, 1.0604},
                                {1.5635, 17.0047, 103618.8, 1.4616},
                                {1.1714, 12.125, 7297.7, 1.5942},
                                {1.7652, 18.6436, 7620.1, 1.067}};
    for (unsigned seed : {1u, 23u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::string text = "temperature,counts\n";
        double deviation = 0, sum = 0;
        for (int i = 0; i < 600; ++i) {
            const double t = 300 + 0.5 * i;
            double f = 40.8 + 11.08 * std::exp((t - 599.5) / 39.46);
            for (const auto& p : peaks) f += PeakModelValue(kGeneralOrder, p, 5.0, t);
            const int y = std::poisson_distribution<int>(f)(random);
            text += Format("%.1f,%d\n", t, y);
            deviation += std::fabs(y - f);
            sum += f;
        }
        test::WriteAll(dir.File("c.csv"), text);
        const ToolRun r = Exec({"fit", "--auto", "5", "--loss", "poisson", "--background", "exp", "--heating-rate", "5",
                                "--allow-degenerate", "--json", dir.File("c.csv")});
        ASSERT_EQ(r.status, 0) << r.err;
        const nlohmann::json f = nlohmann::json::parse(r.out)["files"][0];
        // Seed 1's small peaks may end too close for the rule (as the fit
        // from the true peaks does): degenerate is then the answer.
        EXPECT_TRUE(f["status"] == "fitted" || (seed == 1 && f["status"] == "degenerate")) << f["status"];
        EXPECT_LT(f["FOM"].get<double>(), 1.05 * 100 * deviation / sum);
    }
}

}  // namespace
}  // namespace orvex
