// Risø BIN/BINX records: the example files of three versions give the same
// curves, fixtures of every version and of mixed files read their fields,
// broken files keep what came before the fault, and the glow curve of a
// record with a hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "BinFixtures.h"
#include "TempDir.h"
#include "formats/RisoeBin.h"

namespace orvex {
namespace {

// Parses a file held in memory, so broken bytes can be tested without writing any to disk.
CBinFile Read(const std::vector<std::uint8_t>& bytes) { return ReadBinFile(bytes.data(), bytes.size()); }

// Puts records end to end with nothing between them, which is how a file of several records is
// laid out here.
std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One set of expected values serves all three files, so a wrong offset in one version shows up as
// a difference from the others. The test is skipped if the version 3 file is absent; the other two
// are then not looked for.
TEST(RisoeBin, TheExampleFilesOfThreeVersionsGiveTheSameCurves) {
    const std::string folder = std::string(ORVEX_SHARED_DATA_DIR) + "/risoe/";
    if (!std::filesystem::exists(folder + "BINfile_V3.bin")) GTEST_SKIP() << "no example files in " << folder;
    for (const char* name : {"BINfile_V3.bin", "BINfile_V5.binx", "BINfile_V8.binx"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = test::ReadAll(folder + name);
        ASSERT_TRUE(LooksLikeBin(bytes.data(), bytes.size()));
        const CBinFile f = Read(bytes);
        EXPECT_EQ(f.fault, "");
        ASSERT_EQ(f.records.size(), 2u);
        const CBinRecord& r = f.records[0];
        EXPECT_EQ(r.sample, "BT 607");
        EXPECT_EQ(r.lightType, 0);
        EXPECT_EQ(r.position, 1);
        EXPECT_EQ(f.records[1].position, 2);
        EXPECT_EQ(r.low, 0.0f);
        EXPECT_EQ(r.high, 221.0f);
        EXPECT_EQ(r.rate, 5.0f);
        EXPECT_EQ(r.anTemp, 220.0f);
        EXPECT_EQ(r.time, "191432");
        EXPECT_EQ(r.date, "060920");
        EXPECT_EQ(r.counts.size(), 250u);
        // The sum and the maximum stand in for a list of all 250 counts: a shift by a byte or a
        // lost channel would very likely change them.
        EXPECT_EQ(std::accumulate(r.counts.begin(), r.counts.end(), 0), 4227);
        EXPECT_EQ(std::accumulate(f.records[1].counts.begin(), f.records[1].counts.end(), 0), 3281);
        EXPECT_EQ(*std::max_element(r.counts.begin(), r.counts.end()), 144);
        // TOL fields all 0: the plain ramp, in kelvin.
        const CGlowCurve g = TlGlowCurve(r);
        EXPECT_EQ(g.warning, "");
        ASSERT_EQ(g.x.size(), 250u);
        // A channel is placed at the temperature it ends on: the first at 0 + 221 / 250 = 0.884
        // °C, the last at 221 °C itself, each plus 273.15.
        EXPECT_FLOAT_EQ(g.x[0], static_cast<float>(221.0 / 250 + 273.15));
        EXPECT_FLOAT_EQ(g.x[249], static_cast<float>(221 + 273.15));
    }
}

// Every version's fields from its own offsets; a file may mix versions,
// and an ROI record of version 08 is counted and skipped.
TEST(RisoeBin, EveryVersionAndMixedFiles) {
    // Index i holds version i + 3. Position and number of points differ for each version, so a
    // record read in the wrong place or with another's size is noticed.
    std::vector<std::vector<std::uint8_t>> records;
    for (int v = 3; v <= 8; ++v) {
        test::CBinFields f;
        f.version = v;
        f.position = v;
        f.points = 4 + v;
        records.push_back(test::BinRecord(f));
    }
    // The ROI record has no counts but a body of 504 bytes after its header. LENGTH is set to 1011
    // by hand because BinRecord would put 507, the size of what it writes.
    test::CBinFields roi;
    roi.rectype = 128;
    roi.points = 0;
    roi.length = 507 + 504;
    // BinRecord returns the header alone; the zero bytes added next make the buffer as long as its
    // LENGTH says, so the record behind it starts where the reader expects it.
    std::vector<std::uint8_t> roiRecord = test::BinRecord(roi);
    roiRecord.resize(507 + 504, 0);
    // The ROI record stands between versions 5 and 6. Had its body not been stepped over in full,
    // the three records after it could not be read.
    const std::vector<std::uint8_t> bytes =
        Join({records[0], records[1], records[2], roiRecord, records[3], records[4], records[5]});
    const CBinFile f = Read(bytes);
    EXPECT_EQ(f.fault, "");
    ASSERT_EQ(f.records.size(), 7u);
    EXPECT_TRUE(f.records[3].roi);
    // Numbers count from 1 and include the ROI record, so index 3 is record 4.
    EXPECT_EQ(f.records[3].number, 4);
    for (int i : {0, 1, 2, 4, 5, 6}) {
        const CBinRecord& r = f.records[static_cast<std::size_t>(i)];
        SCOPED_TRACE(r.version);
        EXPECT_EQ(r.position, r.version);
        EXPECT_EQ(r.counts.size(), static_cast<std::size_t>(4 + r.version));
        // The default counts are 10 * (i + 1), so the last is ten times the number of points: 7
        // points and 70 for version 3.
        EXPECT_EQ(r.counts.back(), 10 * (4 + r.version));
        EXPECT_EQ(r.sample, "quartz A");
        EXPECT_EQ(r.high, 520.0f);
        EXPECT_EQ(r.rate, 2.0f);
        EXPECT_EQ(r.dataType, 1);
        EXPECT_EQ(r.irrTime, 100.0f);
        // Versions 3 and 4 have no dose rate or set in the fixture and give 0, but they carry the
        // unit byte 2; from version 5 on the unit is expected as -1.
        EXPECT_EQ(r.irrDoseRate, r.version < 5 ? 0.0f : 0.1f);
        EXPECT_EQ(r.irrUnit, r.version < 5 ? 2 : -1);
        EXPECT_EQ(r.run, 7);
        EXPECT_EQ(r.set, r.version < 5 ? 0 : 2);
    }
    // The offset is where the record's version byte lies, counted from the start of the file: the
    // total size less the last record.
    EXPECT_EQ(f.records[6].offset, static_cast<std::int64_t>(bytes.size() - records[5].size()));
}

// A fault keeps the records before it and names the record and its byte.
TEST(RisoeBin, BrokenFilesKeepWhatCameBefore) {
    // A good version 8 record of 527 bytes. It comes first in each case below, so the fault must
    // name record 2 at byte 527.
    const std::vector<std::uint8_t> good = test::BinRecord({});
    // Builds a record that differs from the good one just in what the given function changes.
    const auto with = [](auto change) {
        test::CBinFields f;
        change(f);
        return test::BinRecord(f);
    };
    std::vector<std::uint8_t> cut = good;
    cut.resize(300);  // in the header
    std::vector<std::uint8_t> shortCounts = good;
    // Cuts into the last count, while NPOINTS and LENGTH still agree with each other; only the end
    // of the file gives the fault away.
    shortCounts.resize(good.size() - 2);
    std::vector<std::uint8_t> badVersion = good;
    badVersion[0] = 9;
    const std::size_t second = good.size();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string fault;
    } cases[] = {
        {"a header cut short", Join({good, cut}),
         "record 2 at byte " + std::to_string(second) + ": the header ends beyond the end of the file"},
        {"counts cut short", Join({good, shortCounts}),
         "record 2 at byte " + std::to_string(second) + ": the counts end beyond the end of the file"},
        {"a version byte of 9", Join({good, badVersion}),
         "record 2 at byte " + std::to_string(second) + ": the version byte is 9, not 03 to 08"},
        {"NPOINTS 0", Join({good, with([](test::CBinFields& f) { f.points = 0; })}),
         "record 2 at byte " + std::to_string(second) + ": NPOINTS is 0"},
        {"a negative NPOINTS", Join({good, with([](test::CBinFields& f) {
                                         // No counts are written and LENGTH is the bare 507-byte
                                         // header, leaving the negative NPOINTS as the thing to be
                                         // refused.
                                         f.points = -3;
                                         f.written = 0;
                                         f.length = 507;
                                     })}),
         "record 2 at byte " + std::to_string(second) + ": NPOINTS is -3"},
        {"a LENGTH that disagrees", Join({good, with([](test::CBinFields& f) { f.length = 600; })}),
         "record 2 at byte " + std::to_string(second) + ": LENGTH 600 is not the header and 5 counts"},
        {"a huge NPOINTS", Join({good, with([](test::CBinFields& f) {
                                     // Four bytes for each of 2147483647 counts do not fit in 32
                                     // bits, so the size must be worked out in a wider type and
                                     // refused before memory is taken for it. The fixture itself
                                     // writes 5 counts, and LENGTH 527 matches those.
                                     f.points = 0x7fffffff;
                                     f.written = 5;
                                     f.length = 507 + 20;
                                 })}),
         "record 2 at byte " + std::to_string(second) + ": LENGTH 527 is not the header and 2147483647 counts"},
    };
    // The good record must survive with its 5 counts, and nothing of the broken one may be added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CBinFile f = Read(c.bytes);
        EXPECT_EQ(f.fault, c.fault);
        ASSERT_EQ(f.records.size(), 1u);
        EXPECT_EQ(f.records[0].counts.size(), 5u);
    }
    EXPECT_FALSE(LooksLikeBin(badVersion.data(), badVersion.size()));
    EXPECT_TRUE(Read({}).records.empty());
}

// A ramp, a hold and a second ramp: the glow curve is the two ramps, the
// hold's channels left out, and the warning says so; TOL fields that do not
// add up give the plain ramp with a warning.
TEST(RisoeBin, TheGlowCurveOfARecordWithAHold) {
    // The TOL fields split the 8 channels into 2 + 2 + 4. The first ramp goes from 0 to 100 °C in
    // 2 channels (50, 100), channels 3 and 4 are the hold at 100, and the second ramp goes from
    // 100 to 300 in 4 (150, 200, 250, 300).
    CBinRecord r;
    r.low = 0;
    r.anTemp = 100;
    r.high = 300;
    r.counts = {1, 2, 3, 4, 5, 6, 7, 8};
    r.tolDelay = 2;
    r.tolOn = 2;
    r.tolOff = 4;
    CGlowCurve g = TlGlowCurve(r);
    ASSERT_EQ(g.x.size(), 6u);
    EXPECT_FLOAT_EQ(g.x[0], 50 + 273.15f);
    EXPECT_FLOAT_EQ(g.x[1], 100 + 273.15f);
    EXPECT_FLOAT_EQ(g.x[2], 150 + 273.15f);
    EXPECT_FLOAT_EQ(g.x[5], 300 + 273.15f);
    EXPECT_EQ(g.y, (std::vector<float>{1, 2, 5, 6, 7, 8}));
    EXPECT_NE(g.warning.find("2 channels of the hold"), std::string::npos);
    // Now 2 + 2 + 3 = 7 does not match the 8 counts. All channels are kept and spread evenly from
    // 0 to 300 °C, so the last still ends on 300.
    r.tolOff = 3;
    g = TlGlowCurve(r);
    EXPECT_EQ(g.x.size(), 8u);
    EXPECT_NE(g.warning.find("the plain ramp LOW to HIGH is used"), std::string::npos);
    EXPECT_FLOAT_EQ(g.x[7], 300 + 273.15f);
}

}  // namespace
}  // namespace orvex
