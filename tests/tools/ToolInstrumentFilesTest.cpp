// orvex-tool info on Risø BIN/BINX and XSYG files: the record list as text and JSON,
// and a file read only in part (exit status 1, what was read still listed).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "BinFixtures.h"
#include "ToolRun.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"

namespace orvex {
namespace {

using test::Tool;
using test::ToolRun;

TEST_F(Tool, InfoListsTheRecordsOfABinFile) {
    test::CBinFields tl;
    tl.points = 6;
    test::CBinFields osl = tl;
    osl.version = 6;
    osl.lightType = 2;  // IRSL
    osl.position = 9;
    std::vector<std::uint8_t> bytes = test::BinRecord(tl);
    const std::vector<std::uint8_t> second = test::BinRecord(osl);
    bytes.insert(bytes.end(), second.begin(), second.end());
    test::WriteAll(dir.File("two.binx"), bytes);
    const ToolRun text = Exec({"info", dir.File("two.binx")});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("1  TL  3  quartz A  10 Gy  6  20-520 C  2 K/s"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("2  IRSL  9  quartz A"), std::string::npos);
    // Cut in the second record's counts: the first is still listed.
    bytes.resize(bytes.size() - 3);
    test::WriteAll(dir.File("cut.binx"), bytes);
    const ToolRun cut = Exec({"info", "--json", dir.File("cut.binx")});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("read only in part: record 2 at byte " + std::to_string(507 + 24) +
                           ": the counts end beyond the end of the file"),
              std::string::npos)
        << cut.err;
    const nlohmann::json j = nlohmann::json::parse(cut.out)["files"][0];
    ASSERT_EQ(j["records"].size(), 1u);
    EXPECT_NEAR(j["records"][0]["doseGy"].get<double>(), 10.0, 1e-5);  // 100 s at 0.1 Gy/s
    EXPECT_EQ(j["records"][0]["type"], "TL");
    EXPECT_NE(j["error"].get<std::string>().find("record 2"), std::string::npos);
}

// The example file of version 03: its irradiation in its own unit.
TEST_F(Tool, InfoListsTheExampleBinFile) {
    const std::string v3 = std::string(ORVEX_SHARED_DATA_DIR) + "/risoe/BINfile_V3.bin";
    if (!std::filesystem::exists(v3)) GTEST_SKIP() << "no example files";
    const ToolRun example = Exec({"info", v3});
    EXPECT_EQ(example.status, 0);
    EXPECT_NE(example.out.find("2  TL  2  BT 607  0 Gy  250  0-221 C  5 K/s"), std::string::npos) << example.out;
}

TEST_F(Tool, InfoListsTheRecordsOfAnXsygFile) {
    test::WriteAll(dir.File("run.xsyg"),
                   std::string("<Sample><Sequence><Record recordType=\"OSL\"/><Record recordType=\"TL\">"
                               "<Curve curveType=\"measured\" detector=\"D\" curveDescripter=\"t [s]; cts [1/ch]\">"
                               "1,10;2,20;3,30</Curve>"
                               "<Curve curveType=\"measured\" curveDescripter=\"t [s]; T [°C]\">0,0;3,30</Curve>"
                               "</Record><Record recordType=\"TL\"/></Sequence></Sample>"));
    const ToolRun r = Exec({"info", dir.File("run.xsyg")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(
                  "1  OSL  1  -\n2  TL  1  3  283.15-303.15 K  10 K/s\n3  TL  1  not a glow curve: no curve of counts"),
              std::string::npos)
        << r.out;
    test::WriteAll(dir.File("bad.xsyg"), std::string("<Sample><Sequence>"));
    const ToolRun bad = Exec({"info", "--json", dir.File("bad.xsyg")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(nlohmann::json::parse(bad.out)["files"][0]["error"].get<std::string>().find("not well-formed XML"),
              std::string::npos);
}

// fit on a BIN/BINX file: every TL record with its own heating rate, or the
// one FILE#N names; a record that is not TL or does not exist is refused.
TEST_F(Tool, FitTheTlRecordsOfABinFile) {
    const double peak[3] = {1.2, 12.0, 3e4};
    std::vector<std::int32_t> counts;
    for (int k = 1; k <= 300; ++k)  // 50 .. 350 C at 1 C a channel
        counts.push_back(static_cast<std::int32_t>(
            std::lround(PeakModelValue(kFirstOrder, peak, 2.0, 50 + k * 300.0 / 300 + 273.15))));
    test::CBinFields tl;
    tl.points = 300;
    tl.low = 50;
    tl.high = 350;
    tl.rate = 2;
    test::CBinFields osl = tl;
    osl.lightType = 1;
    std::vector<std::uint8_t> bytes = test::BinRecord(osl, counts);
    const std::vector<std::uint8_t> second = test::BinRecord(tl, counts);
    bytes.insert(bytes.end(), second.begin(), second.end());
    test::WriteAll(dir.File("peak.binx"), bytes);
    const ToolRun r = Exec({"fit", "--model", "1", "--auto", "1", "--json", dir.File("peak.binx")});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json files = nlohmann::json::parse(r.out)["files"];
    ASSERT_EQ(files.size(), 1u);  // the OSL record is not fitted
    EXPECT_EQ(files[0]["file"], dir.File("peak.binx") + "#2");
    EXPECT_EQ(files[0]["heatingRate"].get<double>(), 2.0);
    EXPECT_NEAR(files[0]["peaks"][0]["E"].get<double>(), 1.2, 0.01);
    EXPECT_EQ(Exec({"fit", "--model", "1", "--auto", "1", dir.File("peak.binx") + "#2"}).status, 0);
    const ToolRun notTl = Exec({"fit", "--model", "1", "--auto", "1", dir.File("peak.binx") + "#1"});
    EXPECT_EQ(notTl.status, 1);
    EXPECT_NE(notTl.err.find("peak.binx#1 is not a TL record"), std::string::npos) << notTl.err;
    const ToolRun missing = Exec({"fit", "--model", "1", "--auto", "1", dir.File("peak.binx") + "#3"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("has no record 3"), std::string::npos) << missing.err;
    // convert FILE#N writes that record; a file of one TL record needs no N,
    // and a record that is not TL is refused.
    ASSERT_EQ(Exec({"convert", dir.File("peak.binx") + "#2", dir.File("two.csv")}).status, 0);
    ASSERT_EQ(Exec({"convert", dir.File("peak.binx"), dir.File("whole.csv")}).status, 0);
    EXPECT_EQ(test::ReadAll(dir.File("two.csv")), test::ReadAll(dir.File("whole.csv")));
    const ToolRun convertOsl = Exec({"convert", dir.File("peak.binx") + "#1", dir.File("osl.csv")});
    EXPECT_EQ(convertOsl.status, 1);
    EXPECT_NE(convertOsl.err.find("#1: not a TL record read from the file"), std::string::npos) << convertOsl.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("osl.csv")));
}

// A TLD reader's export of two dosimeters: each a fit of its own, named
// FILE#N, with the heating rate its time column gives; FILE#N fits one.
TEST_F(Tool, FitTheSamplesOfATldExport) {
    const double peak[3] = {1.2, 12.0, 3e4};
    std::string text = "TLD reader export\nSampling rate: 1 Hz\nSample No.,Barcode,Time (s),Temperature,Counts\n";
    for (int sample = 1; sample <= 2; ++sample)
        for (int k = 0; k < 300; ++k)
            text += Format("%d,B%d,%d,%d,%.0f\n", sample, sample, k, 50 + k,
                           sample * PeakModelValue(kFirstOrder, peak, 1.0, 50 + k + 273.15));
    test::WriteAll(dir.File("tld.csv"), text);
    const ToolRun r = Exec({"fit", "--model", "1", "--auto", "1", "--json", dir.File("tld.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json files = nlohmann::json::parse(r.out)["files"];
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1]["file"], dir.File("tld.csv") + "#2");
    EXPECT_NEAR(files[1]["heatingRate"].get<double>(), 1.0, 1e-4);
    EXPECT_NEAR(files[1]["peaks"][0]["E"].get<double>(), 1.2, 0.01);
    const ToolRun one = Exec({"fit", "--model", "1", "--auto", "1", "--json", dir.File("tld.csv") + "#1"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(nlohmann::json::parse(one.out)["files"].size(), 1u);
    EXPECT_EQ(Exec({"fit", "--model", "1", "--auto", "1", dir.File("tld.csv") + "#3"}).status, 1);
}

}  // namespace
}  // namespace orvex
