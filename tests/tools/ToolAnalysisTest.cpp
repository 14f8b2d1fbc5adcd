// orvex-tool dose, initial-rise and vhr as a user runs them: BIN files of
// synthetic glow curves with their doses, data types and heating rates, the
// reports, tables and plots, and the exit statuses of what cannot be had.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "SyntheticCurves.h"
#include "ToolRun.h"

namespace orvex {
namespace {

using test::ToolRun;

using test::CBinCurve;

class ToolAnalysis : public test::Tool {
protected:
    std::string WriteBin(const std::string& name, const std::vector<CBinCurve>& curves) {
        test::WriteAll(dir.File(name), test::SyntheticBin(curves, 1));
        return dir.File(name);
    }
    std::string DoseSeries(double natural = 60) { return WriteBin("series.binx", test::DoseSeries(natural)); }
};

TEST_F(ToolAnalysis, DoseOfTheNaturalFromAWindowAndFromTheFittedPeak) {
    const std::string bin = DoseSeries();
    const ToolRun w = Exec(
        {"dose", bin, "--window", "300", "540", "--json", "--table", dir.File("d.csv"), "--plot", dir.File("d.svg")});
    ASSERT_EQ(w.status, 0) << w.err;
    const nlohmann::json j = nlohmann::json::parse(w.out);
    EXPECT_EQ(j["unit"], "Gy");
    EXPECT_EQ(j["model"], "exp");
    EXPECT_EQ(j["fit"]["status"], "fitted");
    ASSERT_EQ(j["curves"].size(), 6u);
    const nlohmann::json& nat = j["curves"][5];
    EXPECT_EQ(nat["role"], "natural");
    EXPECT_EQ(nat["name"], bin + "#6");
    const double de = nat["De"], lo = nat["DeLow"], hi = nat["DeHigh"];
    EXPECT_LT(lo, de);
    EXPECT_LT(de, hi);
    EXPECT_NEAR(de, 60, 5 * (hi - lo));  // within a few of its intervals of the truth
    EXPECT_EQ(nat["draws"], 2000);
    const std::vector<std::uint8_t> table = test::ReadAll(dir.File("d.csv"));
    const std::string text(table.begin(), table.end());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    EXPECT_NE(text.find(",natural,,Gy,"), std::string::npos);
    const std::vector<std::uint8_t> svg = test::ReadAll(dir.File("d.svg"));
    const std::string picture(svg.begin(), svg.end());
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    EXPECT_NE(picture.find("剂量"), std::string::npos);  // Qt writes the Chinese in a run of its own
    EXPECT_NE(picture.find("Gy)"), std::string::npos);

    // The fitted peak's area (peaks found on each curve): the same dose
    // within the noise, and the text report.
    const ToolRun p = Exec({"dose", bin, "--peak", "430", "--peak-tolerance", "40", "--auto", "1"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_NE(p.out.find("dose response exp over 5 curves"), std::string::npos) << p.out;
    const std::size_t at = p.out.find("natural, signal");
    ASSERT_NE(at, std::string::npos) << p.out;
    const double peakDe = std::strtod(p.out.c_str() + p.out.find("De ", at) + 3, nullptr);
    EXPECT_NEAR(peakDe, de, 0.1 * de) << p.out;
}

TEST_F(ToolAnalysis, DoseRefusalsAndWhatCannotBeHad) {
    const std::string bin = DoseSeries(-1);  // a natural above the saturation
    const ToolRun saturated = Exec({"dose", bin, "--window", "300", "540"});
    EXPECT_EQ(saturated.status, 1);
    EXPECT_NE(saturated.err.find("saturation"), std::string::npos) << saturated.err;
    EXPECT_NE(saturated.out.find("dose response exp over 5 curves"), std::string::npos);  // the fit is still given

    // Doses from a file for a file that carries none: text curves, and one
    // left without a dose.
    std::string csv;
    for (int i = 0; i < 3; ++i) {
        std::ofstream f(dir.File("c" + std::to_string(i) + ".csv"));
        for (int t = 0; t < 50; ++t) f << 300 + t << "," << (i + 1) * 100 + t << "\n";
    }
    std::ofstream(dir.File("doses.csv")) << "file,dose\nc0.csv,10\nc1.csv, natural\n";
    const ToolRun missing = Exec({"dose", "--doses", dir.File("doses.csv"), "--window", "300", "349", "--model",
                                  "origin", dir.File("c0.csv"), dir.File("c1.csv"), dir.File("c2.csv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("c2.csv: no dose: give the curve's dose, or mark it natural"), std::string::npos)
        << missing.err;
    EXPECT_NE(missing.out.find("natural, signal"), std::string::npos) << missing.out;  // c1 still has its De
    // Too few curves for the model.
    const ToolRun few = Exec(
        {"dose", "--doses", dir.File("doses.csv"), "--window", "300", "349", dir.File("c0.csv"), dir.File("c1.csv")});
    EXPECT_EQ(few.status, 1);
    EXPECT_NE(few.err.find("too few dosed curves: the exp dose response needs at least 3"), std::string::npos);

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::string c0 = dir.File("c0.csv");
    std::ofstream(dir.File("bad.csv")) << "file,dose\nc0.csv,ten\n";
    const Case cases[] = {
        {{"dose", c0}, 2, "dose needs the signal: --peak TM or --window T1 T2"},
        {{"dose", c0, "--peak", "400", "--window", "300", "400"}, 2, "--peak and --window exclude each other"},
        {{"dose", c0, "--window", "400", "300"}, 2, "--window: T1 must be below T2"},
        {{"dose", c0, "--peak", "400", "--model", "cubic"}, 2, "--model must be linear, origin, exp or explin"},
        {{"dose", c0, "--peak", "400", "--plot", dir.File("p.gif")}, 2, "the extension of --plot"},
        {{"dose", "--window", "300", "400"}, 2, "no file given"},
        {{"dose", c0, "--window", "300", "400", "--doses", dir.File("bad.csv")}, 1, "line 2: not FILE, dose"},
        {{"initial-rise", c0, "--peak", "400"}, 2, "unknown option --peak"},
        {{"vhr", c0, "--region", "1", "2", "--model", "exp"}, 2, "unknown option --model"},
    };
    const ToolRun help = Exec({"vhr", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("orvex-tool vhr"), std::string::npos);
    for (const Case& c : cases) {
        const ToolRun r = Exec(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(ToolAnalysis, InitialRiseOfEachRecord) {
    CBinCurve first;
    first.area = 5e6, first.b = 1.001, first.e = 1.1;
    const std::string bin = WriteBin("rise.binx", {first, first});
    const ToolRun r = Exec({"initial-rise", bin, "--json", "--plot", dir.File("r.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["curves"].size(), 2u);
    EXPECT_NEAR(j["curves"][0]["E"].get<double>(), 1.1, 0.03 * 1.1);
    EXPECT_TRUE(j["curves"][0]["warnings"].empty());
    EXPECT_EQ(test::ReadAll(dir.File("r.png")).at(1), 'P');
    // A region of two points with counts: too few for a line's uncertainty
    // is said as a warning; one without counts is refused.
    const ToolRun two = Exec({"initial-rise", bin + "#1", "--region", "340", "341.5"});
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_NE(two.out.find("fewer than 5"), std::string::npos) << two.out;
    const ToolRun none = Exec({"initial-rise", bin + "#1", "--region", "100", "200"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("too few points with counts"), std::string::npos) << none.err;
}

TEST_F(ToolAnalysis, VariousHeatingRatesFromTheRecordsOwnRates) {
    std::vector<CBinCurve> specs;
    for (const double beta : {0.5, 1.0, 2.0, 5.0, 10.0}) {
        CBinCurve s;
        s.area = 1e6, s.rate = beta, s.b = 1.001, s.e = 1.25, s.high = 400;
        specs.push_back(s);
    }
    const std::string bin = WriteBin("rates.binx", specs);
    const ToolRun r = Exec({"vhr", bin, "--peak", "460", "--peak-tolerance", "60", "--auto", "1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_NEAR(j["E"].get<double>(), 1.25, 0.02 * 1.25);
    EXPECT_EQ(j["rates"], 5);
    EXPECT_TRUE(j["warnings"].empty());
    // The curves' maxima: no fit.
    const ToolRun m = Exec({"vhr", bin, "--table", dir.File("v.csv")});
    ASSERT_EQ(m.status, 0) << m.err;
    EXPECT_NE(m.out.find("various heating rates, 5 curves at 5 rates"), std::string::npos) << m.out;
    // One rate only: refused with its reason; text curves have none.
    const ToolRun one = Exec({"vhr", bin + "#2"});
    EXPECT_EQ(one.status, 1);
    EXPECT_NE(one.err.find("at least two different heating rates (1 given)"), std::string::npos) << one.err;
    std::ofstream(dir.File("t.csv")) << "300,1\n301,5\n302,9\n303,5\n304,1\n";
    const ToolRun unread = Exec({"vhr", "--json", bin, dir.File("none.orx")});
    EXPECT_EQ(unread.status, 1);
    const nlohmann::json listed = nlohmann::json::parse(unread.out);
    ASSERT_EQ(listed["curves"].size(), 6u);  // the five records, and the file that is not there
    EXPECT_EQ(listed["curves"][5]["name"], dir.File("none.orx"));
    EXPECT_EQ(listed["curves"][5]["status"], "failed");
    EXPECT_NEAR(listed["E"].get<double>(), 1.25, 0.05);
    const ToolRun norate = Exec({"vhr", dir.File("t.csv"), bin + "#1"});
    EXPECT_EQ(norate.status, 1);
    EXPECT_NE(norate.err.find("t.csv: no heating rate"), std::string::npos) << norate.err;
}

}  // namespace
}  // namespace orvex
