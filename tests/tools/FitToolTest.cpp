// orvex-tool fit: arguments, start peaks from a file and found on the curve,
// the outputs, parallel runs, and the reference glow curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "PlacePeaks.h"
#include "FakeUi.h"
#include "RecordBuilder.h"
#include "ToolRun.h"
#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "fitting/FitBackground.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"

namespace orvex {
namespace {

using test::Tool;
using test::ToolRun;

// A two-column CSV of the sum of peaks of a model, 1 K a point from 330 K.
std::string WriteCurve(test::CTempDir& dir, const std::string& name, int model,
                       const std::vector<std::vector<double>>& peaks, double beta, int n = 250) {
    std::string text = "temperature,counts\n";
    for (int i = 0; i < n; ++i) {
        const double x = 330.0 + i;
        double y = 0;
        for (const auto& p : peaks) y += PeakModelValue(model, p.data(), beta, x);
        text += Format("%g,%.9g\n", x, y);
    }
    test::WriteAll(dir.File(name), text);
    return dir.File(name);
}

TEST_F(Tool, FitArgumentsAreChecked) {
    WriteCurve(dir, "c.csv", 3, {{0, 100, 400, 10}}, 1);
    const std::string c = dir.File("c.csv");
    const std::vector<std::vector<std::string>> bad = {
        {"fit"},
        {"fit", "--auto", "11", c},
        {"fit", "--auto", "0", c},
        {"fit", "--model", "5", c},
        {"fit", "--model", "4", c},
        {"fit", "--loss", "l3", c},
        {"fit", "--init", "i.txt", "--auto", "2", c},
        {"fit", "--region", "5", "2", c},
        {"fit", "--exponent", "3.5", c},
        {"fit", "--min", "10=1", c},
        {"fit", "--heating-rate", "0", c},
        {"fit", "-j", "0", c},
        {"fit", "--bogus", c},
        {"fit", "--auto"},
        {"fit", "--max-steps", "1e20", c},  // beyond int: refused before any conversion
        {"fit", "--max-steps", "nan", c},
        {"fit", "--auto", "2.5", c},
        {"fit", "--exponent", "nan", c},
        {"fit", "--min", "1=inf", c},
        {"fit", "--max", "2=nan", c},
        {"fit", "--min", "1=5", "--max", "1=4", c},
        {"fit", "--heating-rate", "-2", c},
        {"fit", "--heating-rate", "inf", c},
        {"fit", "--background", "quadratic", c},
        {"fit", "--starts", "0", c},
        {"fit", "--starts", "65", c},
        {"fit", "--auto", "many", c},
        {"fit", "--auto", "any", "--init", "i.txt", c},
    };
    for (const auto& args : bad) {
        const ToolRun r = Exec(args);
        EXPECT_EQ(r.status, 2) << args.back() << " " << r.err;
        EXPECT_NE(r.err.find("orvex-tool fit: "), std::string::npos);
    }
    // The help: on standard output, exit status 0, nothing fitted.
    const ToolRun help = Exec({"fit", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("orvex-tool fit"), std::string::npos);
    EXPECT_EQ(help.err, "");
    // --min equal to --max holds a parameter and is taken.
    EXPECT_EQ(Exec({"fit", "--model", "3", "--auto", "1", "--min", "0=0", "--max", "0=0", c}).status, 0);
}

TEST_F(Tool, FitFilesThatCannotBeFittedGiveStatus1) {
    test::WriteAll(dir.File("text.csv"), std::string("temperature,counts\n1,2\nthree,4\n"));
    WriteCurve(dir, "c.csv", 3, {{0, 100, 400, 10}}, 1);
    test::WriteAll(dir.File("nan.csv"), std::string("temperature,counts\n390,5\n391,nan\n392,7\n393,6\n394,5\n"));
    test::WriteAll(dir.File("inf.csv"), std::string("temperature,counts\n390,5\ninf,6\n392,7\n393,6\n394,5\n"));
    test::WriteAll(dir.File("huge.csv"), std::string("temperature,counts\n390,5\n391,6\n392,1e39\n393,6\n"));
    test::WriteAll(dir.File("cold.csv"), std::string("temperature,counts\n0,5\n391,6\n392,7\n393,6\n"));
    test::WriteAll(dir.File("flat.csv"), std::string("400,5\n400,6\n400,7\n"));
    test::WriteAll(dir.File("nan-start.txt"), std::string("# a start value that is no number\npeak,0,100,nan,10\n"));
    test::WriteAll(dir.File("inf-limit.txt"), std::string("min,-inf,0,300,1\npeak,0,100,400,10\n"));
    test::WriteAll(dir.File("big-lock.txt"), std::string("peak,0,100,400,10\nlock,1e20,0,0,0\n"));
    // A formula that is a finite number only where A0 is exactly 1
    // (sqrt(-(A0 - 1)^2)): every trial point of the fit is not.
    test::WriteAll(dir.File("edge.txt"), std::string("A0,0,1,2\nA1,0,1,2\nF0=A0-1\nF1=F0*F0\nF2=F1*-1\n"
                                                     "F3=sqrt(F2)\nF4=X*A1\nY=F3+F4\n"));
    test::WriteAll(dir.File("edge-start.txt"), std::string("peak,1,1.5\n"));

    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"fit", "--auto", "1", dir.File("missing.csv")}, "cannot be read"},
        {{"fit", "--auto", "1", dir.File("text.csv")}, "line 3 is not two numbers"},
        {{"fit", "--heating-rate", "1", dir.File("c.csv")}, "no start peaks"},
        {{"fit", "--init", dir.File("missing.txt"), dir.File("c.csv")}, "cannot be read"},
        {{"fit", "--model", "3", "--init", dir.File("nan-start.txt"), dir.File("c.csv")},
         "nan-start.txt:2: \"nan\" is not a finite number"},
        {{"fit", "--model", "3", "--init", dir.File("inf-limit.txt"), dir.File("c.csv")},
         "inf-limit.txt:1: \"-inf\" is not a finite number"},
        {{"fit", "--model", "3", "--init", dir.File("big-lock.txt"), dir.File("c.csv")},
         "big-lock.txt:2: a lock is 0 or 1"},
        {{"fit", "--model", "2", "--auto", "1", dir.File("c.csv")},
         "no peaks can be placed: the model needs to be 0, 1 or 3"},
        {{"fit", "--heating-rate", "1", "--auto", "1", "--region", "10", "400", dir.File("c.csv")},
         "--region: the curve has 250 points"},
        // A text curve has no heating rate: the kinetics models refuse it.
        {{"fit", "--auto", "1", dir.File("c.csv")}, "the curve has no heating rate of its own: give --heating-rate"},
        {{"fit", "--model", "1", "--auto", "1", dir.File("c.csv")}, "no heating rate"},
        {{"fit", "--model", "3", "--auto", "1", dir.File("nan.csv")},
         "line 3 holds a value that is not a finite number"},
        {{"fit", "--model", "3", "--auto", "1", dir.File("inf.csv")},
         "line 3 holds a value that is not a finite number"},
        {{"fit", "--model", "3", "--auto", "1", dir.File("huge.csv")},
         "line 4 holds a value that is not a finite number"},
        {{"fit", "--model", "3", "--auto", "1", dir.File("cold.csv")}, "line 2: a temperature of 0 K"},
        {{"fit", "--model", "3", "--auto", "1", dir.File("flat.csv")}, "every temperature is 400 K"},
        {{"fit", "--model", "4", "--formula", dir.File("edge.txt"), "--init", dir.File("edge-start.txt"),
          dir.File("c.csv")},
         "every step of the fit was rejected"},
    };
    for (const Case& c : cases) {
        const ToolRun r = Exec(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // With --json each curve says whether it was fitted; a failed one says
    // why, and the others' results are still there.
    const ToolRun r = Exec({"fit", "--model", "3", "--auto", "1", "--json", dir.File("nan.csv"), dir.File("c.csv")});
    EXPECT_EQ(r.status, 1);
    const nlohmann::json files = nlohmann::json::parse(r.out)["files"];
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]["status"], "failed");
    EXPECT_NE(files[0]["error"].get<std::string>().find("not a finite number"), std::string::npos);
    // A record's counts are checked over the fit region.
    test::CFakeUi ui;
    auto doc = std::make_unique<COrvexDoc>(ui);
    doc->m_points = 5;
    for (int i = 0; i < 5; ++i) {
        doc->m_x[i] = 390.0f + static_cast<float>(i);
        doc->m_y[i] = 5;
    }
    doc->m_y[3] = std::numeric_limits<float>::quiet_NaN();
    doc->m_2DEndPoint = 4;
    doc->m_2DFiles = 1;
    ASSERT_EQ(doc->OnSaveDocument(dir.File("nan.orx")), 1);
    const ToolRun rec = Exec({"fit", "--model", "3", "--auto", "1", dir.File("nan.orx")});
    EXPECT_EQ(rec.status, 1);
    EXPECT_NE(rec.err.find("point 4 of the curve is not a finite number"), std::string::npos) << rec.err;
    EXPECT_EQ(files[1]["status"], "fitted");
    EXPECT_LT(files[1]["FOM"].get<double>(), 0.01);
}

// --background exp: a first-order peak on a + b exp(T / c) is found with
// its background, from an --init file's start and lock lines; the text, the
// JSON and the fit-data file's last column give it; the formula model has
// no background.
TEST_F(Tool, FitWithABackgroundTerm) {
    const double peak[3] = {1.2, 13.0, 3e4}, bg[3] = {50, 0.5, 60};
    std::string text;
    for (int i = 0; i < 400; ++i) {
        const double x = 330 + 0.5 * i;
        text +=
            Format("%g,%.9g\n", x, PeakModelValue(kFirstOrder, peak, 2, x) + BackgroundValue(kExpBackground, bg, x));
    }
    test::WriteAll(dir.File("bg.csv"), text);
    test::WriteAll(dir.File("i.txt"), std::string("peak,1.18,12.7,2.8e4\nbackground,40,0.3,70\n"));
    std::filesystem::create_directory(dir.File("data"));
    const ToolRun r = Exec({"fit", "--model", "1", "--heating-rate", "2", "--background", "exp", "--init",
                            dir.File("i.txt"), "--json", "--data", dir.File("data"), dir.File("bg.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json f = nlohmann::json::parse(r.out)["files"][0];
    EXPECT_EQ(f["background"]["kind"], "exp");
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f["background"]["parameters"][i].get<double>(), bg[i], 1e-3 * bg[i]) << i;
    EXPECT_NEAR(f["peaks"][0]["E"].get<double>(), 1.2, 1e-4);
    EXPECT_LT(f["FOM"].get<double>(), 1e-3);
    const std::vector<std::uint8_t> data = test::ReadAll(dir.File("data/bg_fitdata.csv"));
    const std::string line(data.begin(), std::find(data.begin(), data.end(), '\r'));
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 4);  // x, y, peak, sum, background
    EXPECT_NEAR(std::stod(line.substr(line.rfind(',') + 1)), BackgroundValue(kExpBackground, bg, 330), 0.05);
    // --auto with the background: the peak is found on the bump, not on the
    // rising tail, and the background with it.
    const ToolRun automatic = Exec({"fit", "--model", "1", "--heating-rate", "2", "--background", "exp", "--auto", "1",
                                    "--json", dir.File("bg.csv")});
    ASSERT_EQ(automatic.status, 0) << automatic.err;
    const nlohmann::json a = nlohmann::json::parse(automatic.out)["files"][0];
    EXPECT_NEAR(a["peaks"][0]["E"].get<double>(), 1.2, 1e-4);
    EXPECT_NEAR(a["background"]["parameters"][2].get<double>(), 60, 0.1);
    // A background locked at its start, and the text report.
    test::WriteAll(dir.File("locked.txt"), std::string("peak,1.18,12.7,2.8e4\nbackground,50,0.5,60\n"
                                                       "background-lock,1,1,1\n"));
    const ToolRun t = Exec({"fit", "--model", "1", "--heating-rate", "2", "--background", "exp", "--init",
                            dir.File("locked.txt"), dir.File("bg.csv")});
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_NE(t.out.find("background exp (a + b exp(T/c)):  a 50 (locked)  b 0.5 (locked)  c 60 (locked)"),
              std::string::npos)
        << t.out;
    // The wrong number of background values, and the formula model.
    test::WriteAll(dir.File("two.txt"), std::string("peak,1.18,12.7,2.8e4\nbackground,40,0.3\n"));
    const ToolRun wrong = Exec({"fit", "--model", "1", "--heating-rate", "2", "--background", "exp", "--init",
                                dir.File("two.txt"), dir.File("bg.csv")});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("the background line has 2 values, the background takes 3"), std::string::npos);
    test::WriteAll(dir.File("g.txt"), std::string("A0,0,1,2\nY=A0*X\n"));
    test::WriteAll(dir.File("gi.txt"), std::string("peak,1\n"));
    const ToolRun formula = Exec({"fit", "--model", "4", "--formula", dir.File("g.txt"), "--background", "linear",
                                  "--init", dir.File("gi.txt"), dir.File("bg.csv")});
    EXPECT_EQ(formula.status, 1);
    EXPECT_NE(formula.err.find("the formula model has no background term"), std::string::npos);
}

// --starts K: the best of K starts, the same whatever -j (and so whatever
// the threads each curve's starts get), no worse than one start;
// --auto any: the peak count by BIC, with what was tried.
TEST_F(Tool, StartsAndTheAutomaticPeakCount) {
    // Two general-order peaks with Poisson noise, about 5000 counts.
    std::mt19937_64 random(11);
    const double p1[4] = {1.1, 12.5, 1, 1.5}, p2[4] = {1.3, 13.5, 1, 1.2};
    std::string text;
    for (int i = 0; i < 300; ++i) {
        const double x = 330 + i;
        const double f = 3e6 * PeakModelValue(kGeneralOrder, p1, 2, x) + 5e6 * PeakModelValue(kGeneralOrder, p2, 2, x);
        text += Format("%g,%ld\n", x, std::poisson_distribution<long>(std::max(f, 1e-9))(random));
    }
    test::WriteAll(dir.File("two.csv"), text);
    const std::string curve = dir.File("two.csv");
    const auto fit = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"fit", "--heating-rate", "2", "--json"});
        const ToolRun r = Exec(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out.empty() ? std::string("{}") : r.out);
    };
    const nlohmann::json one = fit({"--auto", "2", curve});
    const nlohmann::json serial = fit({"--auto", "2", "--starts", "5", "-j", "1", curve, curve});
    const nlohmann::json parallel = fit({"--auto", "2", "--starts", "5", "-j", "2", curve, curve});
    ASSERT_EQ(serial["files"].size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(serial["files"][i]["peaks"], parallel["files"][i]["peaks"]);
        EXPECT_EQ(serial["files"][i]["bestStart"], parallel["files"][i]["bestStart"]);
    }
    EXPECT_EQ(serial["files"][0]["peaks"], serial["files"][1]["peaks"]);
    EXPECT_EQ(serial["files"][0]["starts"], 5);
    // Each count's starts include its first, so more starts end no worse
    // (to rounding: the counts below may end a last digit apart).
    EXPECT_LE(serial["files"][0]["reducedChiSquare"].get<double>(),
              one["files"][0]["reducedChiSquare"].get<double>() * (1 + 1e-6));
    const nlohmann::json any = fit({"--auto", "any", curve});
    const nlohmann::json& f = any["files"][0];
    EXPECT_EQ(f["autoAny"]["chosen"], 2);
    EXPECT_EQ(f["peaks"].size(), 2u);
    ASSERT_GE(f["autoAny"]["tried"].size(), 4u);  // 1 to 4 at least: two counts past the best
    EXPECT_EQ(f["autoAny"]["tried"][0]["peaks"], 1);
    EXPECT_LT(f["autoAny"]["tried"][1]["BIC"].get<double>(), f["autoAny"]["tried"][0]["BIC"].get<double>());
    const ToolRun t = Exec({"fit", "--heating-rate", "2", "--auto", "any", curve});
    EXPECT_NE(t.err.find("--auto any: tried 1 (BIC "), std::string::npos) << t.err;
    EXPECT_NE(t.err.find("chose 2 peaks, the lowest BIC"), std::string::npos);
}

// Two first-order peaks from a start 3 % off, the second peak's energy
// locked at its true value, limits from the file; the outputs.
TEST_F(Tool, FitFromAnInitFileWithLocksAndOutputs) {
    const std::string curve = WriteCurve(dir, "two.csv", 1, {{1.1, 11.5, 2e4}, {1.4, 13.8, 3e4}}, 2.0);
    test::WriteAll(dir.File("init.txt"), std::string("# E, log10 s, amplitude\n"
                                                     "min,0.5,5,1\nmax,3,30,1e9\n"
                                                     "peak,1.13,11.8,1.9e4\n"
                                                     "peak,1.4,14.1,3.2e4\nlock,1,0,0\n"));
    std::filesystem::create_directory(dir.File("data"));
    const ToolRun r =
        Exec({"fit", "--model", "1", "--heating-rate", "2", "--init", dir.File("init.txt"), "--params",
              dir.File("p.csv"), "--data", dir.File("data"), "--table", dir.File("t.csv"), "--json", curve});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    const nlohmann::json& f = j["files"][0];
    EXPECT_EQ(f["model"], 1);
    ASSERT_EQ(f["peaks"].size(), 2u);
    EXPECT_NEAR(f["peaks"][0]["E"].get<double>(), 1.1, 1e-4);
    EXPECT_NEAR(f["peaks"][0]["parameters"][1].get<double>(), 11.5, 1e-3);
    EXPECT_EQ(f["peaks"][1]["E"].get<double>(), 1.4);  // locked
    EXPECT_EQ(f["peaks"][1]["locked"][0], true);
    EXPECT_EQ(f["peaks"][1]["uncertainties"][0].get<double>(), 0.0);
    EXPECT_GT(f["peaks"][0]["uE"].get<double>(), 0.0);
    EXPECT_LT(f["FOM"].get<double>(), 1e-3);
    EXPECT_GT(f["R"].get<double>(), 0.999999);
    EXPECT_NEAR(f["peaks"][1]["s"].get<double>(), std::pow(10.0, 13.8), std::pow(10.0, 13.8) * 1e-2);

    const std::vector<std::uint8_t> p = test::ReadAll(dir.File("p.csv"));
    const std::string params(p.begin(), p.end());
    EXPECT_EQ(params.rfind("\xCE\xC4\xBC\xFE\xC3\xFB,X,", 0), 0u);  // "文件名,X," in GBK
    EXPECT_NE(params.find("\r\n" + curve + ",0,"), std::string::npos);
    const std::vector<std::uint8_t> d = test::ReadAll(dir.File("data/two_fitdata.csv"));
    const std::string data(d.begin(), d.end());
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 250);
    EXPECT_EQ(data.rfind("330,", 0), 0u);

    // The results table: a row per peak, the numbers those of the report.
    const std::vector<std::uint8_t> t = test::ReadAll(dir.File("t.csv"));
    std::istringstream table(std::string(t.begin(), t.end()));
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line.rfind("file,record,curve,model,peak,Tm (K),Im,area,E (eV),u(E),", 0), 0u);
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(std::getline(table, line));
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 21u) << line;
        const nlohmann::json& peak = f["peaks"][static_cast<std::size_t>(n)];
        EXPECT_EQ(cells[0], curve);
        EXPECT_EQ(cells[4], std::to_string(n));
        EXPECT_EQ(std::stod(cells[5]), peak["Tm"].get<double>());
        EXPECT_EQ(std::stod(cells[8]), peak["E"].get<double>());
        EXPECT_EQ(std::stod(cells[9]), peak["uE"].get<double>());
        EXPECT_EQ(std::stod(cells[10]), peak["s"].get<double>());
        EXPECT_EQ(std::stod(cells[15]), f["FOM"].get<double>());
        EXPECT_EQ(cells[17], "l2");
        EXPECT_EQ(cells[18], "2");
        EXPECT_EQ(std::stod(cells[19]), peak["uTm"].get<double>());
        EXPECT_EQ(std::stod(cells[20]), peak["uArea"].get<double>());
    }
    EXPECT_FALSE(std::getline(table, line));
}

// A record that carries its fit (two first-order peaks) is fitted from its
// own peaks, with the limits of its model.
TEST_F(Tool, FitFromTheRecordsOwnPeaks) {
    test::CFakeUi ui;
    auto doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
    const test::PeakRows truth = {{1.1, 11.5, 2e4}, {1.4, 13.8, 3e4}};
    d.m_points = 300;
    for (int i = 0; i < 300; ++i) {
        d.m_x[i] = 330.0f + static_cast<float>(i) * 0.6f;
        d.m_y[i] = static_cast<float>(PeakModelValue(kFirstOrder, truth[0].data(), 1, d.m_x[i]) +
                                      PeakModelValue(kFirstOrder, truth[1].data(), 1, d.m_x[i]));
    }
    d.m_2DStartPoint = 0;
    d.m_2DEndPoint = 299;
    d.m_2DFiles = 1;
    test::PlacePeaks(d, kFirstOrder, test::Scaled(truth, {1.01, 1.01, 1.1}));
    hdr::MarkWithoutHeatingProgram(d.m_2DHeader[0]);  // the X values are its own
    d.m_2DHeader[0][hdr::kRate2] = 10;                // 1 K/s
    d.m_heatRate = 1.0f;                              // as loading the curve gives it
    d.StoreCurve();
    ASSERT_EQ(d.OnSaveDocument(dir.File("g.orx")), 1);
    const ToolRun r = Exec({"fit", "--json", dir.File("g.orx")});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json f = nlohmann::json::parse(r.out)["files"][0];
    EXPECT_EQ(f["model"], 1);
    EXPECT_EQ(f["heatingRate"], 1.0);
    ASSERT_EQ(f["peaks"].size(), 2u);
    EXPECT_NEAR(f["peaks"][0]["E"].get<double>(), 1.1, 1e-4);
    EXPECT_NEAR(f["peaks"][1]["E"].get<double>(), 1.4, 1e-4);
}

// --heating-rate fills only a curve without a rate of its own; a record's
// own rate is used, and the tool says so when the option differs.
TEST_F(Tool, TheCurvesOwnHeatingRateIsUsedAndTheOptionFillsTheOthers) {
    test::CFakeUi ui;
    auto doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
    const double truth[3] = {1.2, 12.0, 2e4};
    d.m_points = 200;
    for (int i = 0; i < 200; ++i) {
        d.m_x[i] = 350.0f + static_cast<float>(i);
        d.m_y[i] = static_cast<float>(PeakModelValue(1, truth, 2, d.m_x[i]));
    }
    d.m_2DEndPoint = 199;
    d.m_2DFiles = 1;
    hdr::MarkWithoutHeatingProgram(d.m_2DHeader[0]);
    d.m_heatRate = 2.0f;  // set by the user: the header holds none
    ASSERT_EQ(d.OnSaveDocument(dir.File("own.orx")), 1);
    const std::string csv = WriteCurve(dir, "c.csv", 1, {{1.2, 12.0, 2e4}}, 2);
    const ToolRun r =
        Exec({"fit", "--model", "1", "--auto", "1", "--heating-rate", "3", "--json", dir.File("own.orx"), csv});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["files"][0]["heatingRate"], 2.0);
    EXPECT_EQ(j["files"][1]["heatingRate"], 3.0);
    EXPECT_NE(r.err.find("own.orx: the curve's own heating rate 2 K/s is used, not --heating-rate 3"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("c.csv"), std::string::npos);
}

// A record whose region reaches past its points is fitted over its points.
TEST_F(Tool, ARegionPastThePointsIsFittedOverThePoints) {
    test::FitBlockValues fit;
    fit.peaks = 0;
    fit.start = 0;
    fit.end = 8191;
    std::vector<float> x(200), y(200);
    for (int i = 0; i < 200; ++i) {
        x[static_cast<std::size_t>(i)] = 300.0f + static_cast<float>(i);
        const double g[4] = {0, 1000, 400, 15};
        y[static_cast<std::size_t>(i)] = static_cast<float>(PeakModelValue(3, g, 1, x[static_cast<std::size_t>(i)]));
    }
    test::Bytes header = test::MakeHeader(200);
    hdr::SetU16(header.data(), hdr::kSegPoints1 + 2, 0);  // its own temperatures
    test::WriteAll(dir.File("r.orx"), test::Make2DRecord(header, x, y, fit));
    const ToolRun r = Exec({"fit", "--model", "3", "--auto", "1", "--json", dir.File("r.orx")});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json f = nlohmann::json::parse(r.out)["files"][0];
    EXPECT_EQ(f["region"], nlohmann::json::array({0, 199}));
    EXPECT_NEAR(f["peaks"][0]["parameters"][2].get<double>(), 400, 0.01);
}

// The default l2 fit runs until a batch no longer lowers chi-square: at
// least two batches of 230 steps, never one (the first has nothing to be
// compared with), and it says why it stopped.
TEST_F(Tool, AnL2FitRunsToItsConvergenceTest) {
    const std::string curve = WriteCurve(dir, "l2.csv", 1, {{1.1, 11.5, 2e4}, {1.4, 13.8, 3e4}}, 2.0);
    test::WriteAll(dir.File("init.txt"), std::string("min,0.5,5,1\nmax,3,30,1e9\n"
                                                     "peak,1.0,10.5,1e4\npeak,1.5,15,5e4\n"));
    const ToolRun r =
        Exec({"fit", "--model", "1", "--heating-rate", "2", "--init", dir.File("init.txt"), "--json", curve});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json f = nlohmann::json::parse(r.out)["files"][0];
    // Batches end early once the damping no longer moves anything, so the
    // steps are few; the result is the minimum itself.
    EXPECT_GT(f["steps"].get<int>(), 1);
    EXPECT_EQ(f["stop"], "chi-square no longer falls");
    EXPECT_NEAR(f["peaks"][0]["E"].get<double>(), 1.1, 1e-6);
    EXPECT_NEAR(f["peaks"][1]["E"].get<double>(), 1.4, 1e-6);
    EXPECT_LT(f["FOM"].get<double>(), 1e-4);
}

// A text curve written from the hot end is turned round (and the tool says
// so): it is fitted as the same curve read the other way; a single falling
// step of thermocouple jitter stays as measured.
TEST_F(Tool, TemperatureOrderOfATextCurve) {
    const std::string rising = WriteCurve(dir, "rising.csv", 3, {{0, 100, 400, 10}}, 1);
    std::ifstream in(rising);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string falling = lines[0] + "\n";
    for (std::size_t i = lines.size() - 1; i >= 1; --i) falling += lines[i] + "\n";
    test::WriteAll(dir.File("falling.csv"), falling);
    std::string jitter = lines[0] + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i)
        jitter += (i == 50 ? lines[51] : i == 51 ? lines[50] : lines[i]) + "\n";
    test::WriteAll(dir.File("jitter.csv"), jitter);
    const std::vector<std::string> args = {"fit", "--model", "3", "--auto", "1", "--json"};
    auto fit = [&](const std::string& file) {
        std::vector<std::string> a = args;
        a.push_back(file);
        return Exec(a);
    };
    const ToolRun up = fit(rising), down = fit(dir.File("falling.csv")), jit = fit(dir.File("jitter.csv"));
    ASSERT_EQ(up.status, 0) << up.err;
    ASSERT_EQ(down.status, 0) << down.err;
    ASSERT_EQ(jit.status, 0) << jit.err;
    EXPECT_NE(down.err.find("the curve is turned round"), std::string::npos) << down.err;
    EXPECT_EQ(jit.err.find("turned round"), std::string::npos) << jit.err;
    const nlohmann::json a = nlohmann::json::parse(up.out)["files"][0], b = nlohmann::json::parse(down.out)["files"][0];
    EXPECT_EQ(a["peaks"][0]["Tm"], b["peaks"][0]["Tm"]);
    EXPECT_EQ(a["FOM"], b["FOM"]);
    EXPECT_EQ(nlohmann::json::parse(jit.out)["files"][0]["status"], "fitted");
}

// The outputs of many curves: fit-data files of distinct names (only the
// last extension goes, a name met again gets _2), no parameter file when no
// curve was fitted, and JSON for a file name that is not UTF-8.
TEST_F(Tool, OutputsOfManyCurvesKeepApart) {
    std::filesystem::create_directories(dir.File("a"));
    std::filesystem::create_directories(dir.File("b"));
    std::filesystem::create_directory(dir.File("data"));
    const std::vector<std::vector<double>> peak = {{0, 100, 400, 10}};
    const std::vector<std::string> curves = {
        WriteCurve(dir, "s.1.csv", 3, peak, 1), WriteCurve(dir, "s.2.csv", 3, peak, 1),
        WriteCurve(dir, "a/s.csv", 3, peak, 1), WriteCurve(dir, "b/s.csv", 3, peak, 1)};
    std::vector<std::string> args = {"fit", "--model", "3", "--auto", "1", "--data", dir.File("data")};
    args.insert(args.end(), curves.begin(), curves.end());
    ASSERT_EQ(Exec(args).status, 0);
    for (const char* name : {"s.1_fitdata.csv", "s.2_fitdata.csv", "s_fitdata.csv", "s_2_fitdata.csv"})
        EXPECT_TRUE(std::filesystem::exists(dir.File(std::string("data/") + name))) << name;

    test::WriteAll(dir.File("bad.csv"), std::string("temperature,counts\n1,2\nthree,4\n"));
    const ToolRun none = Exec({"fit", "--auto", "1", "--params", dir.File("p.csv"), dir.File("bad.csv")});
    EXPECT_EQ(none.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("p.csv")));
    EXPECT_NE(none.err.find("not written: no curve was fitted"), std::string::npos) << none.err;

    const std::string latin1 = dir.File("gl\xFChkurve.csv");  // "glühkurve" in Latin-1
    std::filesystem::copy_file(curves[0], latin1);
    const ToolRun j = Exec({"fit", "--model", "3", "--auto", "1", "--json", latin1});
    ASSERT_EQ(j.status, 0) << j.err;
    const nlohmann::json f = nlohmann::json::parse(j.out)["files"][0];
    EXPECT_EQ(f["status"], "fitted");
    std::string bytes;
    for (const auto& b : f["fileBytes"]) bytes.push_back(static_cast<char>(b.get<int>()));
    EXPECT_EQ(bytes, latin1);
}

// A parameter that ends at a limit is said to be there, in the text and
// the JSON; the others are not.
TEST_F(Tool, AParameterHeldAtALimitIsMarked) {
    const std::string curve = WriteCurve(dir, "limit.csv", 3, {{0, 100, 400, 10}}, 1);
    test::WriteAll(dir.File("init.txt"), std::string("min,-1e9,0,300,1\nmax,1e9,1e9,395,100\n"
                                                     "peak,0,90,390,9\n"));
    const std::vector<std::string> args = {"fit", "--model", "3", "--init", dir.File("init.txt")};
    std::vector<std::string> json = args;
    json.insert(json.end(), {"--json", curve});
    const ToolRun r = Exec(json);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json peak = nlohmann::json::parse(r.out)["files"][0]["peaks"][0];
    EXPECT_EQ(peak["parameters"][2].get<double>(), 395.0);  // the centre, held below the truth
    EXPECT_EQ(peak["atLimit"], nlohmann::json::parse("[false, false, true, false]"));
    std::vector<std::string> text = args;
    text.push_back(curve);
    const ToolRun t = Exec(text);
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_NE(t.out.find("a2 395 (at limit)"), std::string::npos) << t.out;
    EXPECT_EQ(t.out.find("(at limit)"), t.out.rfind("(at limit)"));  // that one only
}

// Peaks given hotter first are reported in order of temperature, in the
// text and the JSON, each with its slot in the record's fit block.
TEST_F(Tool, PeaksAreReportedInOrderOfTemperature) {
    const std::string curve = WriteCurve(dir, "order.csv", 1, {{1.1, 11.5, 2e4}, {1.4, 13.8, 3e4}}, 2.0);
    test::WriteAll(dir.File("init.txt"), std::string("min,0.5,5,1\nmax,3,30,1e9\n"
                                                     "peak,1.4,13.8,3e4\npeak,1.1,11.5,2e4\n"));
    const std::vector<std::string> args = {"fit",    "--model",           "1", "--heating-rate", "2",
                                           "--init", dir.File("init.txt")};
    std::vector<std::string> json = args;
    json.insert(json.end(), {"--json", curve});
    const ToolRun r = Exec(json);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json peaks = nlohmann::json::parse(r.out)["files"][0]["peaks"];
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_LT(peaks[0]["Tm"].get<double>(), peaks[1]["Tm"].get<double>());
    EXPECT_EQ(peaks[0]["slot"], 1);
    EXPECT_NEAR(peaks[0]["E"].get<double>(), 1.1, 1e-4);
    EXPECT_EQ(peaks[1]["slot"], 0);
    std::vector<std::string> text = args;
    text.push_back(curve);
    const ToolRun t = Exec(text);
    ASSERT_EQ(t.status, 0) << t.err;
    const std::size_t first = t.out.find("peak 0: Tm "), second = t.out.find("peak 1: Tm ");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(std::stod(t.out.substr(first + 11)), std::stod(t.out.substr(second + 11)));
}

// Peaks found on the curve: positions within a few points of the truth.
TEST_F(Tool, AutomaticPeaksFindTheirPositions) {
    struct Case {
        int model;
        std::vector<std::vector<double>> peaks;
        std::vector<double> positions;
    } cases[] = {
        {3, {{0, 500, 400, 8}, {0, 300, 440, 12}, {0, 200, 500, 10}}, {400, 440, 500}},
        {0, {{1.2, 13.5, 3e4, 1.3}, {1.5, 15.5, 2e4, 1.6}}, {}},
    };
    // The kinetics peaks' positions: where each true peak is highest.
    for (const auto& p : cases[1].peaks) {
        double best = 0, at = 0;
        for (double x = 330; x < 580; x += 0.05)
            if (PeakModelValue(0, p.data(), 1.0, x) > best) best = PeakModelValue(0, p.data(), 1.0, at = x);
        cases[1].positions.push_back(at);
    }
    for (const Case& c : cases) {
        const std::string curve = WriteCurve(dir, "auto.csv", c.model, c.peaks, 1.0);
        const ToolRun r = Exec({"fit", "--model", std::to_string(c.model), "--heating-rate", "1", "--auto",
                                std::to_string(c.peaks.size()), "--json", curve});
        ASSERT_EQ(r.status, 0) << r.err;
        const nlohmann::json f = nlohmann::json::parse(r.out)["files"][0];
        std::vector<double> found;
        for (const auto& p : f["peaks"]) found.push_back(p["Tm"].get<double>());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), c.positions.size());
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], c.positions[i], 3.0);
        EXPECT_LT(f["FOM"].get<double>(), 0.01);
    }
}

// Several files at once give what one at a time gives.
TEST_F(Tool, ParallelFitsGiveTheSameResults) {
    std::vector<std::string> args = {"fit", "--model", "3", "--auto", "2"};
    for (int i = 0; i < 6; ++i)
        args.push_back(WriteCurve(dir, Format("c%d.csv", i), 3, {{0, 400.0 + 10 * i, 420, 9}, {0, 200, 460, 14}}, 1));
    const auto noTimes = [](std::string s) {
        for (std::size_t at; (at = s.find("  time ")) != std::string::npos;) s.erase(at, s.find(" ms", at) + 3 - at);
        return s;
    };
    const ToolRun one = Exec(args);
    args.insert(args.begin() + 1, {"-j", "4"});
    const ToolRun four = Exec(args);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(four.status, 0);
    EXPECT_EQ(noTimes(four.out), noTimes(one.out));
}

}  // namespace
}  // namespace orvex
