// lexsyg XSYG files: the example file's records and TL glow curves, and
// small documents for each rule of the merge and each fault.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "formats/Xsyg.h"

namespace orvex {
namespace {

CXsygFile Read(const std::string& text) { return ReadXsyg(text.data(), text.size()); }

// A document of one sequence holding the given records' XML.
std::string Document(const std::string& records) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Sample name=\"s\"><Sequence position=\"3\">" + records +
           "</Sequence></Sample>";
}

std::string TlRecord(const std::string& curves) { return "<Record recordType=\"TL\">" + curves + "</Record>"; }

const char kCounts[] =
    "<Curve curveType=\"measured\" detector=\"UVVIS\" curveDescripter=\"t [s]; cts [1/ch]\">"
    "1,10;2,20;3,30;4,40;5,50;6,60</Curve>";

TEST(Xsyg, TheExampleFile) {
    const std::string path = std::string(ORVEX_SHARED_DATA_DIR) + "/risoe/XSYG_file.xsyg";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no example files";
    const std::vector<std::uint8_t> bytes = test::ReadAll(path);
    const char* text = reinterpret_cast<const char*>(bytes.data());
    ASSERT_TRUE(LooksLikeXsyg(text, bytes.size()));
    const CXsygFile f = ReadXsyg(text, bytes.size());
    EXPECT_EQ(f.fault, "");
    ASSERT_EQ(f.records.size(), 4u);
    EXPECT_EQ(f.records[0].recordType, "TL");
    EXPECT_EQ(f.records[1].recordType, "OSL");
    EXPECT_EQ(f.records[2].recordType, "irradiation");
    EXPECT_EQ(f.records[3].number, 4);
    const CXsygGlowCurve g = XsygGlowCurve(f.records[0]);
    EXPECT_EQ(g.error, "");
    EXPECT_NEAR(g.heatingRate, 235.0 / 47, 1e-9);  // the programmed ramp 25 -> 260 C in 47 s
    ASSERT_GT(g.x.size(), 100u);
    EXPECT_LT(g.x.size(), 569u);  // the hold and the cooling left out
    EXPECT_NEAR(g.x.back(), *std::max_element(g.x.begin(), g.x.end()), 1e-3);
    EXPECT_GT(g.x.back(), 250 + 273.15f);
    EXPECT_FALSE(g.notes.empty());
}

TEST(Xsyg, TheRulesOfTheMerge) {
    const std::string measured =
        "<Curve curveType=\"measured\" curveDescripter=\"t [s]; T [°C]\">2,100;4,120;5,119.5;6,110</Curve>";
    const std::string programmed =
        "<Curve curveType=\"predefined\" curveDescripter=\"t [s]; T [°C]\">0,100;5,150;9,150</Curve>";
    CXsygFile f = Read(Document(TlRecord(kCounts + measured + programmed)));
    ASSERT_EQ(f.records.size(), 1u);
    CXsygGlowCurve g = XsygGlowCurve(f.records[0]);
    // Count 1 before the track, 5 and 6 after its maximum at 4 s; 3 s is
    // halfway between 100 and 120.
    EXPECT_EQ(g.y, (std::vector<float>{20, 30, 40}));
    EXPECT_FLOAT_EQ(g.x[1], 110 + 273.15f);
    EXPECT_EQ(g.notes.size(), 2u);
    EXPECT_EQ(g.notes[0], "counts left out outside the temperature curve's times: 1");
    EXPECT_NE(g.notes[1].find("counts left out after the temperature's maximum (hold, cooling): 2"), std::string::npos);
    EXPECT_DOUBLE_EQ(g.heatingRate, 10);  // the programmed 100 -> 150 in 5 s
    // Only the programmed curve: used, with a warning.
    f = Read(Document(TlRecord(kCounts + programmed)));
    g = XsygGlowCurve(f.records[0]);
    EXPECT_EQ(g.y.size(), 5u);
    EXPECT_NE(g.notes[0].find("the programmed one is used"), std::string::npos);
    // No temperature at all, and no counts.
    EXPECT_EQ(XsygGlowCurve(Read(Document(TlRecord(kCounts))).records[0]).error, "no temperature curve");
    EXPECT_EQ(XsygGlowCurve(Read(Document(TlRecord(measured))).records[0]).error, "no curve of counts");
}

TEST(Xsyg, FaultsKeepTheRecordsBefore) {
    EXPECT_NE(Read("<Sample><Sequence>").fault.find("not well-formed XML"), std::string::npos);
    EXPECT_EQ(Read("<?xml version=\"1.0\"?><Other/>").fault, "no Sample element");
    const CXsygFile f = Read(Document(TlRecord(kCounts) + TlRecord("<Curve curveDescripter=\"x\">1,2;3,zz</Curve>")));
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.fault, "record 2: a curve value that is not a number (x)");
    EXPECT_FALSE(LooksLikeXsyg("\x01\x02", 2));
    // Tuples of mixed widths, or of more than three values, are no curve.
    EXPECT_NE(Read(Document(TlRecord("<Curve>1,2;3,4,5</Curve>"))).fault, "");
    EXPECT_NE(Read(Document(TlRecord("<Curve>1,2,3,4</Curve>"))).fault, "");
}

// A TL spectrum: a row for every time on the heating ramp at its
// temperature, a column for every wavelength in rising order.
TEST(Xsyg, ATlSpectrum) {
    const std::string spectrum =
        "<Curve curveType=\"measured\" detector=\"Spectrometer\" curveDescripter=\"t [s]; lambda [nm]; counts "
        "[1/ch]\">1,500,5;1,400,4;2,400,8;2,500,10;3,400,1;9,400,7</Curve>";
    const std::string track = "<Curve curveType=\"measured\" curveDescripter=\"t [s]; T [°C]\">0,20;4,60;9,60</Curve>";
    const CXsygFile f = Read(Document(TlRecord(spectrum + track) + TlRecord(kCounts + track)));
    ASSERT_EQ(f.fault, "");
    ASSERT_TRUE(IsXsygSpectrum(f.records[0]));
    EXPECT_FALSE(IsXsygSpectrum(f.records[1]));
    const CXsygSpectrum sp = XsygSpectrum(f.records[0]);
    ASSERT_EQ(sp.error, "");
    EXPECT_EQ(sp.wavelengths, (std::vector<float>{400, 500}));
    ASSERT_EQ(sp.temperatures.size(), 3u);  // t = 9 lies after the ramp's end
    EXPECT_FLOAT_EQ(sp.temperatures[1], 40 + 273.15f);
    EXPECT_EQ(sp.counts, (std::vector<float>{4, 5, 8, 10, 1, 0}));
    EXPECT_EQ(sp.notes,
              std::vector<std::string>{"spectra left out after the temperature's maximum (hold, cooling): 1"});
    // The glow curve of the other record is as before.
    EXPECT_EQ(XsygGlowCurve(f.records[1]).error, "");
    EXPECT_EQ(XsygSpectrum(Read(Document(TlRecord(spectrum))).records[0]).error, "no temperature curve");
}

}  // namespace
}  // namespace orvex
