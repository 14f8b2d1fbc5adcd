/*
 * Feeds short texts held in memory to the reader of text curves and checks the curves, notes and
 * faults it returns. The cases go from layouts and units, through several samples in one text and
 * the heating rate, to refused input, the limit on points and the order of temperatures.
 * Temperatures are expected in kelvin whatever the text's unit. The last test turns to the step
 * before reading, where a file's name and first bytes decide whether it is taken as text at all.
 */
#include "formats/TextCurve.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/InstrumentFile.h"

namespace orvex {
namespace {

// Passes pointer and length, so the text need not end in a zero byte.
CTextCurves Read(const std::string& text) { return ReadTextCurves(text.data(), text.size()); }

// Rows for from up to but not including to. The format must hold two integer fields, since i is
// passed twice, as temperature and as count. Callers start at 1 because a temperature of 0 K is
// refused.
std::string Rows(int from, int to, const char* format) {
    std::string out;
    char line[128];
    for (int i = from; i < to; ++i) {
        std::snprintf(line, sizeof line, format, i, i);
        out += line;
    }
    return out;
}

// The layouts of the two-column files and of TLD exports: where the
// temperature and counts come from, and in which unit.
TEST(TextCurve, LayoutsAndUnits) {
    // Bare two-column numbers are taken as kelvin, while the export with named columns and no unit
    // is taken as °C: 50 becomes 323.15. A unit in the header or the lines above it overrides
    // this. The literals are split after \xb0 and \xbf because a hex escape would otherwise
    // swallow the C or the 4 that follows.
    struct Case {
        const char* what;
        std::string text;
        float x0, y0;
        std::size_t points;
    } cases[] = {
        {"commas, a header line", "temperature,counts\n400,10\n401,11\n", 400, 10, 2},
        {"spaces, no header", "400 10\n401   11\r\n", 400, 10, 2},
        {"tabs with a decimal comma", "400,5\t10,25\n401,5\t11\n", 400.5f, 10.25f, 2},
        {"semicolons, a header naming °C",
         "Temperature (\xc2\xb0"
         "C);Counts\n100;5\n101;6\n",
         373.15f, 5, 2},
        {"byte-order mark",
         "\xef\xbb\xbf"
         "400,1\n401,2\n",
         400, 1, 2},
        {"a TLD export in °C",
         "Glow curve export\nFile: a.tld\nDate: 2026-01-02\nSampling rate: 10 Hz\n"
         "Sample No.,Barcode,Time,Temperature,Counts\n"
         "1,AB12,0.1,50,7\n1,AB12,0.2,51,8\n1,AB12,0.3,52,9\n",
         323.15f, 7, 3},
        {"a TLD export whose header says K",
         "Reader export\nTemperatures in kelvin\nTime;Temp;PMT counts\n0,1;400;7\n0,2;401;8\n", 400, 7, 2},
        {"columns named in another order", "Counts\tTemperature [K]\tTime\n7\t400\t1\n8\t401\t2\n", 400, 7, 2},
    };
    for (const Case& c : cases) {
        const CTextCurves r = Read(c.text);
        ASSERT_EQ(r.fault, "") << c.what;
        ASSERT_EQ(r.curves.size(), 1u) << c.what;
        EXPECT_EQ(r.curves[0].x.size(), c.points) << c.what;
        EXPECT_FLOAT_EQ(r.curves[0].x[0], c.x0) << c.what;
        EXPECT_FLOAT_EQ(r.curves[0].y[0], c.y0) << c.what;
    }
    // Case 5 is the export in °C; its title is the first line of the text.
    EXPECT_EQ(Read(cases[5].text).title, "Glow curve export");
}

// Each sample of a TLD export is a curve of its own; a time column with its
// unit gives the heating rate.
TEST(TextCurve, SamplesAndHeatingRate) {
    // Sample 1 rises one degree every 0.1 s, which is the 10 per second expected below. Time and
    // temperature start again for sample 2, and the change in the first column is what separates
    // the curves.
    std::string text = "Sample No., Barcode, Time (s), Temperature, Counts\n";
    for (int i = 0; i < 50; ++i) text += "1, A, " + std::to_string(i * 0.1) + ", " + std::to_string(50 + i) + ", 3\n";
    for (int i = 0; i < 40; ++i) text += "2, B, " + std::to_string(i * 0.1) + ", " + std::to_string(50 + i) + ", 4\n";
    const CTextCurves r = Read(text);
    ASSERT_EQ(r.fault, "");
    ASSERT_EQ(r.curves.size(), 2u);
    EXPECT_EQ(r.curves[0].sample, "1");
    EXPECT_EQ(r.curves[1].sample, "2");
    EXPECT_EQ(r.curves[0].x.size(), 50u);
    EXPECT_EQ(r.curves[1].y[0], 4.0f);
    EXPECT_NEAR(r.curves[0].heatingRate, 10.0, 1e-3);
    // Without a unit the time says nothing of the rate.
    EXPECT_EQ(Read("Time,Temperature,Counts\n1,50,3\n2,51,3\n").curves[0].heatingRate, 0.0);
}

// Lines count from 1 and include headers. A line of words is accepted before the numbers begin,
// but not after. 1e39 is a valid double yet beyond the largest float, about 3.4e38, so it counts
// as not finite.
TEST(TextCurve, RefusedWithTheLine) {
    struct Case {
        std::string text;
        const char* fault;
    } cases[] = {
        {"temperature,counts\n1,2\nthree,4\n", "line 3 is not two numbers"},
        {"390,5\n391,nan\n", "line 2 holds a value that is not a finite number"},
        {"390,5\n391,1e39\n", "line 2 holds a value that is not a finite number"},
        {"0,5\n391,6\n", "line 1: a temperature of 0 K"},
        {"400,5\n400,6\n400,7\n", "line 3: every temperature is 400 K: no glow curve"},
        {"Title\nTime,Temperature,Counts\n1,50,3\n2,x,3\n", "line 4: the Temperature or Counts column holds no number"},
        {"", "no points"},
        {"just words\n", "no points"},
    };
    for (const Case& c : cases) {
        const CTextCurves r = Read(c.text);
        // rfind with position 0 tests whether the fault starts with the expected text; more may
        // follow it.
        EXPECT_EQ(r.fault.rfind(c.fault, 0), 0u) << c.text << " -> " << r.fault;
        EXPECT_TRUE(r.curves.empty()) << c.text;
    }
    // The curves before the fault are kept.
    const CTextCurves part = Read("Sample,Temperature,Counts\n1,400,1\n1,401,2\n2,400,1\n2,z,1\n");
    EXPECT_EQ(part.curves.size(), 1u);
    EXPECT_EQ(part.fault, "line 5: the Temperature or Counts column holds no number");
}

// 8,192 points are a curve; one more is refused.
TEST(TextCurve, PointLimitAndOrder) {
    EXPECT_EQ(Read(Rows(1, 8193, "%d,%d\n")).curves.at(0).x.size(), 8192u);
    EXPECT_EQ(Read(Rows(1, 8194, "%d,%d\n")).fault, "line 8193: more than 8192 points");
    // Falling as a whole: turned round, said so; one jitter step stays.
    const CTextCurves down = Read("402,3\n401,2\n400,1\n");
    // The temperatures fall from 402 to 400, so the points are reversed with their counts, and the
    // count 1 that came last is now first.
    EXPECT_EQ(down.curves[0].x.front(), 400.0f);
    EXPECT_EQ(down.curves[0].y.front(), 1.0f);
    EXPECT_EQ(down.curves[0].notes.size(), 1u);
    const CTextCurves jitter = Read("400,1\n399.5,2\n401,3\n");
    // The step back to 399.5 lies in a curve that rises from 400 to 401 as a whole, so the points
    // are neither sorted nor remarked on.
    EXPECT_EQ(jitter.curves[0].x[1], 399.5f);
    EXPECT_TRUE(jitter.curves[0].notes.empty());
}

// The extension csv decides by itself, in capitals too. For dat or no extension the contents must
// show rows of numbers, while prn and orx are turned down even with the same rows that pass as
// dat.
TEST(TextCurve, KindOfAFile) {
    const std::string rows = "400,1\n401,2\n";
    const std::string tld = "Title\nSample,Temperature,Counts\n";
    // The length is given because the bytes include a zero, at which a plain C string would end.
    const std::string binary("\x01\x02\x00\x05", 4);
    const auto kind = [](const std::string& name, const std::string& s) {
        return InstrumentKindOf(name, reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    EXPECT_EQ(kind("a.CSV", "anything"), InstrumentKind::Text);
    EXPECT_EQ(kind("a.dat", rows), InstrumentKind::Text);
    EXPECT_EQ(kind("a", tld + "1,400,5\n"), InstrumentKind::Text);
    EXPECT_EQ(kind("a.dat", binary), InstrumentKind::None);
    EXPECT_EQ(kind("a.dat", "words only\n"), InstrumentKind::None);
    EXPECT_EQ(kind("a.prn", rows), InstrumentKind::None);
    EXPECT_EQ(kind("a.orx", rows), InstrumentKind::None);
}

}  // namespace
}  // namespace orvex
