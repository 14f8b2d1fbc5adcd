// orvex-tool as a user runs it: exit status, standard output and error.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>

#include <cstdlib>

#include "FakeUi.h"
#include "RecordBuilder.h"
#include "SampleData.h"
#include "TempDir.h"
#include "ToolRun.h"
#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"

namespace orvex {
namespace {

using test::Tool;
using test::ToolRun;

// Runs the tool's general commands in a child process through Exec and checks the exit status, the
// messages and the files written. Status 0 means done, 2 a command line that is refused, and 1 a
// sound command whose file cannot be read, used or written. The tests make their own inputs, by
// the samples command or by hand, so those steps must succeed before the rest means anything. For
// convert the yardstick is a COrvexDoc in the test process that opens and saves the same spectrum.
TEST_F(Tool, ArgumentsAreChecked) {
    const ToolRun help = Exec({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("orvex-tool convert IN OUT"), std::string::npos);
    // No command, an unknown command, and known commands short of operands: convert has an input
    // here but no output.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"frobnicate"}, {"info"}, {"convert", "a"}, {"samples"}}) {
        const ToolRun r = Exec(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

TEST_F(Tool, SamplesInfoAndConvert) {
    const std::string samples = dir.File("samples");
    const ToolRun made = Exec({"samples", samples});
    // Asserted, not just expected: the steps below read the files this command writes.
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("glow-lif-fitted.orx"), std::string::npos);

    const std::string curve = samples + "/glow-lif-fitted.orx";
    const std::string spectrum = samples + "/spectrum-lif.orx";
    const ToolRun info = Exec({"info", curve, spectrum});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("== " + curve + "\n用户名:实验员\n样品名称:LiF:Mg,Ti 标准片\n"), std::string::npos);
    EXPECT_NE(info.out.find("发光曲线第0条，总计1条，文件名：" + curve), std::string::npos);
    EXPECT_NE(info.out.find("拟合方程选择：1,参数3个，峰2个，"), std::string::npos);
    EXPECT_NE(info.out.find("X数据点：200，选中范围0-0        Y数据点：60"), std::string::npos);
    // The console text has bare line feeds, although the CSV files checked below end their lines
    // with CR LF.
    EXPECT_EQ(info.out.find('\r'), std::string::npos);

    // The conversion writes exactly what Save as writes.
    const std::string txt = dir.File("s.txt");
    ASSERT_EQ(Exec({"convert", spectrum, txt}).status, 0);
    test::CFakeUi ui;
    auto doc = std::make_unique<COrvexDoc>(ui);
    ui.openAnswers.push_back({spectrum});
    ASSERT_EQ(doc->OnFileOpen(), 1);
    // Queued before OnFileSaveAs, which takes it as the save dialog's answer. The extension is the
    // one given to the tool, so the two files can be compared byte for byte.
    ui.saveAnswers.push_back(dir.File("direct.txt"));
    doc->OnFileSaveAs();
    EXPECT_EQ(test::ReadAll(txt), test::ReadAll(dir.File("direct.txt")));

    // A text curve becomes a record that reads back.
    test::WriteAll(dir.File("c.prn"), std::string("Temperature\tCounts\n300\t1\n301\t2\n302\t3\n"));
    ASSERT_EQ(Exec({"convert", dir.File("c.prn"), dir.File("c.orx")}).status, 0);
    const ToolRun back = Exec({"info", dir.File("c.orx")});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.out.find("数据点：3，"), std::string::npos);

    // An output name without extension gets ".orx", as the save dialog
    // gives it; the text curve's temperatures come back as written.
    test::WriteAll(dir.File("t.prn"), std::string("Temperature\tCounts\n25\t1\n26\t4\n29\t9\n"));
    ASSERT_EQ(Exec({"convert", dir.File("t.prn"), dir.File("plain")}).status, 0);
    // The extension must replace the bare name, not lead to a second file beside it.
    EXPECT_FALSE(std::filesystem::exists(dir.File("plain")));
    ASSERT_EQ(Exec({"convert", dir.File("plain.orx"), dir.File("plain.csv")}).status, 0);
    const auto csv = test::ReadAll(dir.File("plain.csv"));
    // The temperatures 25, 26 and 29 are unevenly spaced, so a record that kept just the ends and
    // the count would give 27 in the middle. The columns are padded to 8 and 12 characters.
    EXPECT_EQ(std::string(csv.begin(), csv.end()),
              "ORX 2D data\r\n25.00   ,1.00        \r\n26.00   ,4.00        \r\n29.00   ,9.00        \r\n");

    // A record of another program: its temperatures, no heating program
    // and no mark of this program's.
    test::Bytes header = test::MakeHeader(2);
    // The header is changed before Make2DRecord builds the record from it. With this field at 0
    // the conversion must still give the stored 310.5 and 311.5.
    hdr::SetU16(header.data(), hdr::kSegPoints1 + 2, 0);
    test::WriteAll(dir.File("r.orx"), test::Make2DRecord(header, {310.5f, 311.5f}, {7, 8}, test::FitBlockValues()));
    ASSERT_EQ(Exec({"convert", dir.File("r.orx"), dir.File("r.csv")}).status, 0);
    const auto r = test::ReadAll(dir.File("r.csv"));
    EXPECT_EQ(std::string(r.begin(), r.end()), "ORX 2D data\r\n310.50  ,7.00        \r\n311.50  ,8.00        \r\n");
}

TEST_F(Tool, UnreadableAndMalformedFilesFail) {
    const ToolRun missing = Exec({"info", dir.File("missing.orx")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("打开 " + dir.File("missing.orx") + " 失败!"), std::string::npos);

    // The name has the record extension but the content is no record, so the refusal has to come
    // from reading the file.
    test::WriteAll(dir.File("bad.orx"), std::string("not a record at all, just text"));
    const ToolRun bad = Exec({"convert", dir.File("bad.orx"), dir.File("out.csv")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("文件格式错误！"), std::string::npos);

    // The data row is fine; the heading names neither temperature nor counts, unlike the text
    // curves accepted above.
    test::WriteAll(dir.File("neither.prn"), std::string("Energy\n1\t2\n"));
    EXPECT_EQ(Exec({"info", dir.File("neither.prn")}).status, 1);

    const std::string samples = dir.File("s");
    ASSERT_EQ(Exec({"samples", samples}).status, 0);
    // The input is a good sample, so the failure comes from the output folder, which does not
    // exist.
    const ToolRun unwritable = Exec({"convert", samples + "/glow-caso4.orx", dir.File("no/such/dir/x.csv")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("failed!"), std::string::npos);
}

// orvex-tool plot without any display (the environment even asks for X):
// the picture files, and the statuses of what cannot be drawn or asked.
TEST_F(Tool, PlotDrawsWithoutADisplay) {
    const std::string samples = dir.File("samples");
    ASSERT_EQ(Exec({"samples", samples}).status, 0);
    const std::string fitted = samples + "/glow-lif-fitted.orx", spectrum = samples + "/spectrum-lif.orx";
    // Exec puts this unquoted after env, so the shell splits it into separate arguments. It
    // removes both display variables yet asks Qt for its X11 platform, which cannot start without
    // a display; the tool must draw regardless of that request.
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb";
    const ToolRun png =
        Exec({"plot", fitted, dir.File("a.png"), "--residuals", "--width", "80", "--height", "50", "--dpi", "200"},
             noDisplay);
    ASSERT_EQ(png.status, 0) << png.err;
    const std::vector<std::uint8_t> b = test::ReadAll(dir.File("a.png"));
    // The height ends at byte 23, so the reads below need at least 24 bytes. A PNG has an 8-byte
    // signature, then the first chunk's length and type, which puts the width at 16 and the height
    // at 20.
    ASSERT_GT(b.size(), 24u);
    // The PNG header's size: 80 x 50 mm at 200 DPI.
    auto be32 = [&b](std::size_t at) {
        // PNG integers are big-endian. The bytes are promoted to int before the shift, so no bits
        // are lost at these sizes.
        return static_cast<int>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
    };
    // 80 mm / 25.4 * 200 = 629.9, rounded to 630; the height is 50 / 25.4 * 200 = 393.7, rounded
    // to 394.
    EXPECT_EQ(be32(16), 630);
    EXPECT_EQ(be32(20), 394);
    EXPECT_EQ(Exec({"plot", spectrum, dir.File("m.pdf"), "--contour"}, noDisplay).status, 0);
    EXPECT_EQ(Exec({"plot", spectrum, dir.File("r.svg")}, noDisplay).status, 0);  // its current row
    EXPECT_EQ(Exec({"plot", fitted, dir.File("h.svg"), "--heating"}, noDisplay).status, 0);

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Bad options give 2, such as 1500 DPI above the limit of 1200. Options that are valid in
    // themselves but do not suit the file give 1: --fit on a curve without fitted peaks, --contour
    // on a glow curve.
    const Case cases[] = {
        {{"plot", fitted}, 2, "needs IN and OUT"},
        {{"plot", fitted, dir.File("a.gif")}, 2, "the extension must be"},
        {{"plot", fitted, dir.File("a.png"), "--dpi", "1500"}, 2, "--dpi needs a number from 72 to 1200"},
        {{"plot", fitted, dir.File("a.png"), "--width", "5"}, 2, "--width needs a number from 10 to 2000"},
        {{"plot", fitted, dir.File("a.png"), "--colour"}, 2, "unknown option --colour"},
        {{"plot", samples + "/glow-quartz.orx", dir.File("a.png"), "--fit"}, 1, "no fitted peaks"},
        {{"plot", fitted, dir.File("a.png"), "--contour"}, 1, "--contour needs a spectrum"},
        {{"plot", dir.File("missing.orx"), dir.File("a.png")}, 1, "not read"},
        {{"plot", fitted, dir.File("no/folder/a.png")}, 1, "not written"},
    };
    for (const Case& c : cases) {
        const ToolRun r = Exec(c.args, noDisplay);
        // back() needs a non-empty list, which holds for the cases above; a new case must keep at
        // least the command name.
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace orvex
