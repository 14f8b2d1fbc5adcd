// orvex-tool process3d and to2d as a user runs them: what they write is
// what the program's own commands and Save as give.
#include <gtest/gtest.h>

#include <memory>

#include "FakeUi.h"
#include "SampleData.h"
#include "TempDir.h"
#include "ToolRun.h"
#include "document/COrvexDoc.h"
#include "processing3d/Commands3D.h"

namespace orvex {
namespace {

using test::Tool;
using test::ToolRun;

// Checks process3d and to2d by doing the same job twice: once through the tool in a child process,
// once in memory on a COrvexDoc whose dialogs a fake UI answers. SetUp first writes the sample
// files into the test's own folder; Direct then opens the sample spectrum, applies the change and
// saves it, and the two output files must agree byte for byte. The remaining checks pin the exit
// statuses: 2 for a bad command line, 1 for a file that cannot be used or written.
class Tool3D : public Tool {
protected:
    void SetUp() override {
        test::CFakeUi ui;
        ASSERT_EQ(WriteSampleFiles(dir.File(""), ui).size(), 4u);
    }
    // The sample spectrum opened in a document, changed by `change`, saved
    // as `name` by Save as.
    std::vector<std::uint8_t> Direct(const std::string& name, const std::function<void(COrvexDoc&)>& change) {
        test::CFakeUi ui;
        auto doc = std::make_unique<COrvexDoc>(ui);
        ui.openAnswers.push_back({spectrum});
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the bytes.
        EXPECT_EQ(doc->OnFileOpen(), 1);
        change(*doc);
        ui.saveAnswers.push_back(dir.File(name));
        doc->OnFileSaveAs();
        return test::ReadAll(dir.File(name));
    }
    // dir belongs to the base class, so it is already constructed when this initializer uses it;
    // the file itself appears in SetUp.
    std::string spectrum = dir.File("spectrum-lif.orx");
};

TEST_F(Tool3D, Process3DWritesWhatThePipelineGives) {
    const ToolRun r =
        Exec({"process3d", spectrum, dir.File("out.txt"), "--compress-y", "1", "--smooth-x", "2", "--window-x", "350",
              "600", "--correct", "--factor", "0.5", "--spike-ratio", "8", "--background", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("波长压缩0次，温度压缩1次，\n"), std::string::npos);
    // The window 350-600 at 2 a channel keeps 250 / 2 + 1 = 126 channels, and one compression
    // halves the 60 temperatures to 30.
    EXPECT_NE(r.out.find("保留波长为350-600、温度为80-800的数据，\n波长数据现为126道，温度数据现为30道。"),
              std::string::npos);
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    // These settings must mirror the options above one for one. What the command line leaves out,
    // such as --compress-x, stays at C3Ddefault's value, so the comparison covers the defaults
    // too.
    const auto direct = Direct("direct.txt", [](COrvexDoc& d) {
        C3Ddefault s;
        s.m_yCompress = 1;
        s.m_xSmooth = 2;
        s.m_xFrom = 350;
        s.m_xTo = 600;
        s.m_correct = 1;
        s.m_zFactor = 0.5f;
        s.m_spikeRatio = 8;
        s.m_background = 10;
        RunPipeline3D(d, s);
    });
    EXPECT_EQ(test::ReadAll(dir.File("out.txt")), direct);

    // A record without extension gets ".orx" and reads back.
    ASSERT_EQ(Exec({"process3d", spectrum, dir.File("plain")}).status, 0);
    const ToolRun info = Exec({"info", dir.File("plain.orx")});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("X数据点：200，"), std::string::npos);
}

TEST_F(Tool3D, Process3DRefusesWhatTheDialogRefuses) {
    // Range and order are refused separately: 900 and 300 both lie within 0-2000, so that pair
    // fails for its order, with a message of its own.
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* err;
    } cases[] = {
        {{"--spike-ratio", "30"}, 2, "--spike-ratio: 请输入一个介于 2 和 20 之间的整数。"},
        {{"--factor", "0"}, 2, "--factor: 请输入一个介于 0.0001 和 10 之间的数字。"},
        {{"--window-x", "100", "2001"}, 2, "--window-x: 请输入一个介于 0 和 2000 之间的整数。"},
        {{"--compress-x", "2.5"}, 2, "--compress-x: 请输入一个整数。"},
        {{"--window-x", "900", "300"}, 2, "x轴截取范围900-300的起点大于终点，请重新设置参数。"},
        {{"--window-y", "10"}, 2, "--window-y needs a value"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"process3d", spectrum, dir.File("x.orx")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun r = Exec(args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    EXPECT_EQ(Exec({"process3d", spectrum}).status, 2);
    // The command line is sound here and the file is of the wrong kind, so the status is 1, not 2.
    const ToolRun curve = Exec({"process3d", dir.File("glow-caso4.orx"), dir.File("x.orx")});
    EXPECT_EQ(curve.status, 1);
    EXPECT_NE(curve.err.find("a glow curve, not a spectrum"), std::string::npos);
    EXPECT_EQ(Exec({"process3d", dir.File("missing.orx"), dir.File("x.orx")}).status, 1);
    EXPECT_EQ(Exec({"process3d", spectrum, dir.File("no/such/folder/x.orx")}).status, 1);
}

TEST_F(Tool3D, To2DWritesTheBandAsAGlowCurve) {
    const ToolRun r = Exec({"to2d", spectrum, dir.File("band.csv"), "--region", "10", "12"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto direct = Direct("direct.csv", [](COrvexDoc& d) {
        d.m_3DRegionStart = 10;
        d.m_3DRegionEnd = 12;
        OnRegionTo2D(d);
    });
    EXPECT_EQ(test::ReadAll(dir.File("band.csv")), direct);
    // Region ends are channel indices from 0, so 0-199 takes in all 200 channels; the curve has
    // one point for each of the 60 temperatures.
    ASSERT_EQ(Exec({"to2d", spectrum, dir.File("band"), "--region", "0", "199"}).status, 0);
    const ToolRun info = Exec({"info", dir.File("band.orx")});
    EXPECT_NE(info.out.find("数据点：60，"), std::string::npos) << info.out;

    for (const auto& region : std::vector<std::vector<std::string>>{
             {"12", "10"}, {"5", "200"}, {"-1", "3"}, {"3", "3"}, {"a", "3"}, {"3"}, {}}) {
        // --region goes last, so that with one value or none the argument list really ends there.
        std::vector<std::string> args = {"to2d", spectrum, dir.File("x.csv")};
        args.push_back("--region");
        args.insert(args.end(), region.begin(), region.end());
        EXPECT_EQ(Exec(args).status, 2) << (region.empty() ? "" : region[0]);
    }
    EXPECT_EQ(Exec({"to2d", dir.File("glow-caso4.orx"), dir.File("x.csv"), "--region", "1", "2"}).status, 1);
}

}  // namespace
}  // namespace orvex
