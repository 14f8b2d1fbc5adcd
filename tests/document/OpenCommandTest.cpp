// The Open command, text data and opening a named file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "DocTestUtil.h"
#include "TempDir.h"

namespace orvex {
namespace {

using test::Bytes;

class OpenCommand : public ::testing::Test {
protected:
    std::string Curve(const std::string& name, int n, float scale = 1.0f) {
        test::FitBlockValues fit;
        fit.peaks = 0;
        fit.start = 0;
        fit.end = n - 1;
        std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = scale * static_cast<float>(i + 1);
        const std::string path = dir.File(name);
        test::WriteAll(path, test::Make2DRecord(test::MakeHeader(n), x, y, fit));
        return path;
    }
    std::string Spectrum(const std::string& name) {
        const std::string path = dir.File(name);
        test::WriteAll(path, test::Make3DRecord(test::MakeHeader(2), {300, 310}, {400, 500, 600}, {1, 2, 3, 4, 5, 6}));
        return path;
    }
    std::string Text(const std::string& name, const std::string& content) {
        const std::string path = dir.File(name);
        test::WriteAll(path, content);
        return path;
    }
    int Open(std::vector<std::string> paths) {
        ui.openAnswers.push_back(std::move(paths));
        return doc->OnFileOpen();
    }

    test::CTempDir dir;
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
};

TEST_F(OpenCommand, ThreeCurvesJoinTwoStoredOnes) {
    Open({Curve("a.orx", 4), Curve("b.orx", 4)});
    ASSERT_EQ(doc->m_2DFiles, 2);
    ui.ClearRecords();
    const std::string last = Curve("e.orx", 7, 2.0f);
    EXPECT_EQ(Open({Curve("c.orx", 5), Curve("d.orx", 6), last}), 3);
    EXPECT_EQ(doc->m_2DFiles, 5);
    EXPECT_EQ(doc->m_2DPrevCurve, 4);
    EXPECT_EQ(doc->m_2DFileName[2], dir.File("c.orx"));
    EXPECT_EQ(doc->m_2DPoints[3], 6);
    EXPECT_EQ(doc->m_points, 7);
    EXPECT_EQ(doc->m_y[6], 14.0f);
    EXPECT_EQ(doc->m_2DViewYMax, 14);
    EXPECT_EQ(doc->m_2DYMax[3], 6);
    EXPECT_EQ(ui.title, last + "(二维5/5)");
    EXPECT_EQ(doc->m_bChanged, 1);
    EXPECT_EQ(ui.redraws, 1);
    EXPECT_TRUE(ui.Messages().empty());
    // The dialog of the command.
    const auto& options = ui.calls[0].options;
    EXPECT_EQ(options.filter,
              "Orvex 记录 (*.orx)|*.orx|Text data(*.prn)|*.prn|Risø BIN/BINX (*.bin *.binx)|*.bin;*.binx|"
              "lexsyg XSYG (*.xsyg)|*.xsyg|Text (*.csv *.txt *.asc)|*.csv;*.txt;*.asc|All files(*.*)|*.*||");
    EXPECT_EQ(options.initialName, "*.orx");
    EXPECT_TRUE(options.multiSelect);
}

TEST_F(OpenCommand, CurveThenSpectrumLeavesTheSpectrumCurrent) {
    const std::string s = Spectrum("s.orx");
    Open({Curve("a.orx", 4, 3.0f), s});
    EXPECT_EQ(doc->m_b3D, 1);
    EXPECT_EQ(doc->m_2DFiles, 1);
    EXPECT_EQ(doc->m_y[3], 12.0f);  // the working copy holds the new curve
    EXPECT_EQ(doc->m_strTitle3D, s);
    EXPECT_EQ(ui.title, s + "（三维）");
    EXPECT_NE(ui.fileInfo.find(" 文件名:" + s), std::string::npos);
}

// Each file of a selection is read by its kind, from its extension or its
// first bytes; one of no kind known is refused with a message and changes
// nothing.
TEST_F(OpenCommand, KindsByExtensionAndContent) {
    const std::string upper = Curve("DATA.ORX", 3);
    const std::string shortExt = Curve("data.or", 3);
    const std::string none = Curve("data", 3);
    const std::string csv = Text("glow.csv", "T (K);counts\n400;1,5\n401;2,5\n402;3\n");
    const std::string dat = Text("two.dat", "400 1\n401 2\n");
    std::string binary(64, '\0');
    binary[0] = 'Z';
    const std::string odd = Text("odd.xyz", binary);
    EXPECT_EQ(Open({shortExt, none, odd, csv, dat, upper}), 5);
    ASSERT_EQ(doc->m_2DFiles, 5);
    const std::vector<std::string> names(doc->m_2DFileName.begin(), doc->m_2DFileName.begin() + 5);
    EXPECT_EQ(names, (std::vector<std::string>{shortExt, none, csv, dat, upper}));
    EXPECT_EQ(doc->m_2DPoints[2], 3);
    EXPECT_EQ(doc->m_2DY[2][0], 1.5f);  // decimal comma beside ';'
    EXPECT_EQ(doc->m_2DX[3][1], 401.0f);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("无法识别 " + odd + " 的文件类型", 0), 0u);
    EXPECT_EQ(doc->m_2DFileName[5], "无标题");
}

TEST_F(OpenCommand, UndoAfterOpenRemovesWhatItBrought) {
    const std::string a = Curve("a.orx", 4, 1.0f);
    const std::string b = Curve("b.orx", 6, 5.0f);
    Open({a});
    Open({b, Text("s.prn", "Wavelength\tTemperature\tI\n1\t2\t9\n")});
    ASSERT_EQ(doc->m_2DFiles, 2);
    ASSERT_EQ(doc->m_b3D, 1);
    doc->OnEditUndo();
    // The store, the names, the mode and the spectrum as before the Open.
    EXPECT_EQ(doc->m_2DFiles, 1);
    EXPECT_EQ(doc->m_2DPrevCurve, 0);
    EXPECT_EQ(doc->m_b3D, 0);
    EXPECT_EQ(doc->m_points, 4);
    EXPECT_EQ(doc->m_y[3], 4.0f);
    EXPECT_EQ(doc->m_2DPoints[1], 250);
    EXPECT_EQ(doc->m_2DFileName[1], "无标题");
    EXPECT_EQ(doc->m_3DRows, 250);
    EXPECT_EQ(doc->m_3DCols, 1000);
    EXPECT_EQ(doc->m_strTitle3D, "无标题");
    EXPECT_EQ(ui.title, a + "(二维1/1)");
    // Redo brings both files back.
    doc->OnEditRedo();
    EXPECT_EQ(doc->m_2DFiles, 2);
    EXPECT_EQ(doc->m_2DFileName[1], b);
    EXPECT_EQ(doc->m_b3D, 1);
    EXPECT_EQ(doc->m_3DRows, 1);
    doc->OnEditUndo();
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_2DFiles, 0);
    EXPECT_EQ(doc->m_2DFileName[0], "无标题");
    EXPECT_FALSE(doc->UndoHistory().CanUndo());
}

// The file information follows Undo and Redo: of another curve, of the same
// slot with another header, of a spectrum that differs by its name only.
TEST_F(OpenCommand, FileInformationFollowsUndoAndRedo) {
    auto shows = [this](const std::string& text) { return ui.fileInfo.find(text) != std::string::npos; };
    Open({Curve("a.orx", 4)});
    EXPECT_TRUE(shows("总数据点：4"));
    Open({Curve("b.orx", 6)});
    EXPECT_TRUE(shows("总数据点：6"));
    doc->OnEditUndo();
    EXPECT_TRUE(shows("总数据点：4"));
    doc->OnEditUndo();  // slot 0 again, with a new document's header
    EXPECT_TRUE(shows("总数据点：250"));
    doc->OnEditRedo();
    EXPECT_TRUE(shows("总数据点：4"));
    doc->OnEditRedo();
    EXPECT_TRUE(shows("总数据点：6"));
    const std::string s1 = Spectrum("s1.orx"), s2 = Spectrum("s2.orx");
    Open({s1});
    Open({s2});
    EXPECT_TRUE(shows(" 文件名:" + s2));
    doc->OnEditUndo();
    EXPECT_TRUE(shows(" 文件名:" + s1));
    doc->OnEditUndo();
    EXPECT_TRUE(shows("总数据点：6"));
    doc->OnEditRedo();
    EXPECT_TRUE(shows(" 文件名:" + s1));
}

// The slots an Open fills come back value for value, whatever they held
// past the curves in use: a row full to its last value, a row ending in
// -0 (not zero bits), a row with zeros inside.
TEST_F(OpenCommand, UndoAndRedoOfAnOpenKeepEveryValueOfTheSlotsItFills) {
    Open({Curve("a.orx", 4)});
    for (int i = 0; i < kMaxPoints; ++i) {
        doc->m_2DX[1][i] = static_cast<float>(i) + 0.5f;
        doc->m_2DY[1][i] = i % 3 == 0 ? 0.0f : static_cast<float>(i);
    }
    doc->m_2DX[2][17] = 3.0f;
    doc->m_2DX[2][kMaxPoints - 1] = -0.0f;
    doc->m_2DY[2][100] = 1.0f;
    using Rows = std::vector<float>;
    auto rows = [this](int slot) {
        Rows r(doc->m_2DX[slot], doc->m_2DX[slot] + kMaxPoints);
        r.insert(r.end(), doc->m_2DY[slot], doc->m_2DY[slot] + kMaxPoints);
        return r;
    };
    auto sameBits = [](const Rows& a, const Rows& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
    };
    const Rows before1 = rows(1), before2 = rows(2);
    Open({Curve("b.orx", 3, 2.0f), Curve("c.orx", 200, 3.0f)});
    ASSERT_EQ(doc->m_2DFiles, 3);
    const Rows after1 = rows(1), after2 = rows(2);
    doc->OnEditUndo();
    EXPECT_TRUE(sameBits(rows(1), before1));
    EXPECT_TRUE(sameBits(rows(2), before2));
    doc->OnEditRedo();
    EXPECT_TRUE(sameBits(rows(1), after1));
    EXPECT_TRUE(sameBits(rows(2), after2));
    EXPECT_EQ(doc->m_2DY[2][199], 600.0f);
}

TEST_F(OpenCommand, TextGlowCurveAndSpectra) {
    std::string curve = "Temperature\tCounts\r\n";
    for (int i = 0; i < 250; ++i) curve += std::to_string(300 + i) + "\t" + std::to_string(i * 2) + "\r\n";
    Open({Text("c.prn", curve)});
    EXPECT_EQ(doc->m_points, 250);
    EXPECT_EQ(doc->m_2DStartPoint, 0);
    EXPECT_EQ(doc->m_2DEndPoint, 249);
    EXPECT_EQ(doc->m_x[249], 549.0f);
    EXPECT_EQ(doc->m_y[249], 498.0f);

    std::string three = "Wavelength\tTemperature\tIntensity\n";
    for (int t = 0; t < 3; ++t)
        for (int w = 0; w < 4; ++w)
            three +=
                std::to_string(400 + w) + "\t" + std::to_string(300 + 10 * t) + "\t" + std::to_string(t * 4 + w) + "\n";
    Open({Text("s.prn", three)});
    EXPECT_EQ(doc->m_b3D, 1);
    EXPECT_EQ(doc->m_3DRows, 3);
    EXPECT_EQ(doc->m_3DCols, 4);
    EXPECT_EQ(doc->m_3DData[2][3], 11.0f);
    EXPECT_EQ(doc->m_3DYAxis[2], 320.0f);

    Open({Text("one.prn", "Wavelength\tTemperature\tIntensity\n400\t300\t1\n401\t300\t2\n402\t300\t3\n403\t300\t4\n")});
    EXPECT_EQ(doc->m_3DRows, 1);
    EXPECT_EQ(doc->m_3DCols, 4);
}

// Malformed inputs: the message the command gives and what survives.
TEST_F(OpenCommand, BadInputs) {
    std::string wideGroup = "Wavelength\tTemperature\tIntensity\n";
    for (int w = 0; w < 2100; ++w) wideGroup += std::to_string(w) + "\t300\t" + std::to_string(w) + "\n";
    wideGroup += "0\t310\t7\n";
    std::string manyGroups = "Wavelength\tTemperature\tIntensity\n";
    for (int t = 0; t < 8200; ++t) manyGroups += "1\t" + std::to_string(t) + "\t" + std::to_string(t) + "\n";
    Bytes badLength = test::SmallCurve(5);
    test::PutI32(badLength, 16, 99);
    Bytes wrongWords = test::SmallCurve(5);
    test::PutI32(wrongWords, 0, 1);
    test::PutI32(wrongWords, 4, 2);
    test::PutI32(wrongWords, 8, 3);
    const std::string wrongWordsPath = dir.File("w.orx");
    test::WriteAll(wrongWordsPath, wrongWords);
    const std::string badLengthPath = dir.File("l.orx");
    test::WriteAll(badLengthPath, badLength);

    struct Case {
        std::string name;
        std::string path;
        std::vector<std::string> messages;
        std::string info;  // message log after the command
        int soundsExpected;
    };
    const std::vector<Case> cases = {
        {"unreadable orx", dir.File("missing.orx"), {"打开 " + dir.File("missing.orx") + " 失败!"}, "", 0},
        {"unreadable prn", dir.File("missing.prn"), {"打开 " + dir.File("missing.prn") + " 失败!"}, "", 1},
        {"folder named like a record", dir.Path() + "/sub.orx", {"打开 " + dir.Path() + "/sub.orx 失败!"}, "", 0},
        {"wrong leading words", wrongWordsPath, {"文件格式错误！1,2,3"}, "", 0},
        {"bad length word", badLengthPath, {"文件长度=2624,记录=99!打开失败！"}, "No Data.", 0},
        {"empty record file", Text("e.orx", ""), {"读取 " + dir.File("e.orx") + " 失败：文件不完整!"}, "", 0},
        {"text naming neither kind", Text("n.prn", "Energy\tCounts\n1\t2\n"), {}, "No Data.", 0},
        {"kind names are case-sensitive", Text("k.prn", "temperature\tcounts\n1\t2\n"), {}, "No Data.", 0},
        {"empty text file", Text("e.prn", ""), {}, "No Data.", 0},
        {"title without data", Text("t.prn", "Temperature\tCounts\n"), {}, "No Data.", 0},
    };
    mkdir((dir.Path() + "/sub.orx").c_str(), 0755);
    Open({Curve("keep.orx", 4, 9.0f)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ClearRecords();
        doc->m_strInfo.clear();
        doc->m_2DPrevCurve = 0;  // a failed read leaves it at the free slot
        const auto before = test::Fingerprint(*doc);
        const int filesBefore = doc->m_2DFiles;
        Open({c.path});
        EXPECT_EQ(ui.Messages(), c.messages);
        EXPECT_EQ(doc->m_strInfo, c.info);
        EXPECT_EQ(ui.errorSounds, c.soundsExpected);
        EXPECT_EQ(doc->m_2DFiles, filesBefore);
        EXPECT_EQ(test::Fingerprint(*doc), before);
        EXPECT_EQ(doc->m_y[3], 36.0f);
    }

    // An unparsable field keeps the previous line's value and costs only
    // itself: the fields after it are still read.  Any white space between
    // numbers separates them, as before.
    Open({Text("p.prn", "Temperature\tCounts\n300\t5\nabc\t7\n302\txyz\n-\t 8\n303 9\n")});
    EXPECT_EQ(doc->m_points, 5);
    const float expectX[] = {300, 300, 302, 302, 303}, expectY[] = {5, 7, 7, 8, 9};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(doc->m_x[i], expectX[i]) << i;
        EXPECT_EQ(doc->m_y[i], expectY[i]) << i;
    }

    // A group of 2100 cells keeps its first 2048; counts stay within capacity.
    Open({Text("wide.prn", wideGroup)});
    EXPECT_EQ(doc->m_3DCols, 2048);
    EXPECT_EQ(doc->m_3DRows, 2);
    EXPECT_EQ(doc->m_3DData[0][2047], 2047.0f);
    EXPECT_EQ(doc->m_3DXAxis[2047], 2047.0f);
    // More than 8192 groups keep the first 8192 rows.
    Open({Text("many.prn", manyGroups)});
    EXPECT_EQ(doc->m_3DRows, 8192);
    EXPECT_EQ(doc->m_3DData[8191][0], 8191.0f);
}

// The text limits hold at the limit itself: at most 8191 points of a text
// curve, at most 2048 cells in any temperature group (also a later one),
// and nothing written beyond them.
TEST_F(OpenCommand, TextLimitsHoldAtTheLimit) {
    const struct { int lines, points; } curves[] = {{8190, 8190}, {8191, 8191}, {8192, 8191}, {8300, 8191}};
    for (const auto& c : curves) {
        std::string text = "Temperature\tCounts\n";
        for (int i = 0; i < c.lines; ++i) text += std::to_string(i) + "\t" + std::to_string(i + 1) + "\n";
        Open({Text("c.prn", text)});
        const int s = doc->m_2DPrevCurve;
        EXPECT_EQ(doc->m_points, c.points) << c.lines;
        EXPECT_EQ(doc->m_2DEndPoints[s], c.points - 1) << c.lines;
        EXPECT_EQ(doc->m_2DY[s][c.points - 1], static_cast<float>(c.points)) << c.lines;
        EXPECT_EQ(doc->m_2DY[s][8191], 0.0f) << c.lines;
    }

    // Groups of 2, 2100 and 3 cells: the wide one is cut at 2048 cells and
    // writes nothing into the next row or past the wavelength axis.
    std::string text = "Wavelength\tTemperature\tIntensity\n";
    for (int w = 0; w < 2; ++w) text += std::to_string(w) + "\t300\t1\n";
    for (int w = 0; w < 2100; ++w) text += std::to_string(w) + "\t310\t" + std::to_string(w + 1) + "\n";
    for (int w = 0; w < 3; ++w) text += std::to_string(w) + "\t320\t-5\n";
    Open({Text("wide2.prn", text)});
    EXPECT_EQ(doc->m_3DCols, 2048);
    EXPECT_EQ(doc->m_3DRows, 3);
    EXPECT_EQ(doc->m_3DData[1][2047], 2048.0f);
    EXPECT_EQ(doc->m_3DData[2][2], -5.0f);
    for (int c = 3; c < 60; ++c) ASSERT_EQ(doc->m_3DData[2][c], 0.0f) << c;
    EXPECT_EQ(doc->m_3DXAxis[2047], 2047.0f);
    const float temps[] = {300, 310, 320};
    for (int r = 0; r < 3; ++r) EXPECT_EQ(doc->m_3DYAxis[r], temps[r]);
}

TEST_F(OpenCommand, SecondOfThreeCannotBeOpened) {
    const std::string first = Curve("a.orx", 4);
    const std::string third = Curve("c.orx", 4);
    Open({first, dir.File("gone.orx"), third});
    EXPECT_EQ(doc->m_2DFiles, 1);
    EXPECT_EQ(doc->m_2DFileName[0], first);
    EXPECT_EQ(doc->m_2DViewYMax, 4);  // ranges as loading the first curve left them
    EXPECT_EQ(ui.redraws, 0);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"打开 " + dir.File("gone.orx") + " 失败!"});
}

TEST_F(OpenCommand, FullStoreShowsItsMessageForRecordsAndText) {
    doc->m_2DFiles = kMaxCurves;
    doc->m_2DPrevCurve = kMaxCurves - 1;
    Open({Curve("a.orx", 4), Text("b.prn", "Temperature\n1\t2\n")});
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::string>{"二维数据区已满，请稍后再试！1024", "二维数据区已满，请稍后再试！1024"}));
    EXPECT_EQ(doc->m_strInfo, "No Data.");
    EXPECT_EQ(doc->m_2DPrevCurve, kMaxCurves - 1);  // lowered by the title
}

TEST_F(OpenCommand, CancelledDialogChangesNothing) {
    ui.openAnswers.push_back({});
    EXPECT_EQ(doc->OnFileOpen(), 0);
    EXPECT_FALSE(doc->UndoHistory().CanUndo());
    EXPECT_EQ(ui.redraws, 0);
}

TEST_F(OpenCommand, NamedFileJoinsTheStoreWithItsName) {
    const std::string a = Curve("a.orx", 4);
    EXPECT_EQ(doc->OnOpenDocument(a), 1);
    EXPECT_EQ(doc->m_2DFiles, 1);
    EXPECT_EQ(ui.title, a + "(二维1/1)");
    EXPECT_EQ(doc->m_strPathName, a);
    EXPECT_EQ(doc->m_bChanged, 0);
    EXPECT_EQ(ui.recentFiles, std::vector<std::string>{a});

    // Unsaved data: the question names the current curve's file; Cancel abandons.
    doc->m_bChanged = 1;
    ui.questionAnswers = {MsgResult::Cancel};
    EXPECT_EQ(doc->OnOpenDocument(Curve("b.orx", 5)), 0);
    EXPECT_EQ(ui.Messages().back(), "本次操作可能导致数据丢失！\n要保存数据到 " + a + " 吗？");
    EXPECT_EQ(doc->m_2DFiles, 1);

    // Yes saves it there first; a text file does not become the path.
    ui.questionAnswers = {MsgResult::Yes};
    const std::string prn = Text("c.prn", "Temperature\n1\t2\n2\t3\n");
    EXPECT_EQ(doc->OnOpenDocument(prn), 1);
    EXPECT_EQ(doc->m_2DFiles, 2);
    EXPECT_EQ(doc->m_strPathName, "");
    EXPECT_EQ(test::ReadAll(a).size(), 8u * 4 + 2584);

    EXPECT_EQ(doc->OnOpenDocument(dir.File("nothing.orx")), 0);
    EXPECT_EQ(doc->m_2DFiles, 2);

    // A file is read by its kind: a .txt that is no curve is refused with
    // the line that is not, a record under another name is read.
    EXPECT_EQ(doc->OnOpenDocument(Text("notes.txt", "not a record at all")), 0);
    EXPECT_EQ(ui.Messages().back(), "读取 " + dir.File("notes.txt") + " 失败（no points）。");
    const std::string renamed = dir.File("curve.data");
    test::WriteAll(renamed, test::ReadAll(a));
    EXPECT_EQ(doc->OnOpenDocument(renamed), 1);
    EXPECT_EQ(doc->m_2DFiles, 3);
}

// The question before a named file is opened saves the current curve into
// its own file, never into the file opened last.
TEST_F(OpenCommand, SavingBeforeANamedFileWritesTheCurrentCurveIntoItsOwnFile) {
    const std::string q = Curve("q.orx", 3, 1.0f), c = Curve("c.orx", 4, 2.0f);
    ASSERT_EQ(doc->OpenNamedFiles({q, c}), 1);
    const test::Bytes cBefore = test::ReadAll(c);
    doc->StoreCurve();
    doc->m_2DPrevCurve = 0;
    doc->LoadCurve(0);
    doc->m_y[1] = 77.0f;
    doc->m_bChanged = 1;
    ui.questionAnswers = {MsgResult::Yes};
    EXPECT_EQ(doc->OnOpenDocument(Curve("r.orx", 5)), 1);
    EXPECT_EQ(ui.Messages().back(), "本次操作可能导致数据丢失！\n要保存数据到 " + q + " 吗？");
    EXPECT_EQ(test::GetF32(test::ReadAll(q), 1524 + 8), 77.0f);
    EXPECT_EQ(test::ReadAll(c), cBefore);
}

// Files named on the command line: each joins the store as OnOpenDocument
// adds it, the last is current with its fitted curves and ranges, and the
// first that is not read ends the list.
TEST_F(OpenCommand, FilesNamedOnTheCommandLineJoinInTurn) {
    test::FitBlockValues fit;
    fit.peaks = 1;
    fit.paras = 3;
    fit.func = 1;
    fit.start = 0;
    fit.end = 5;
    fit.para[0][0] = 1.2f;
    fit.para[0][1] = 12.0f;
    fit.para[0][2] = 1000.0f;
    const std::string fitted = dir.File("f.orx");
    test::WriteAll(fitted, test::SmallCurve(6, fit));
    const std::vector<std::string> paths = {Curve("a.orx", 4), Curve("b.orx", 9, 3.0f), fitted};
    EXPECT_EQ(doc->OpenNamedFiles(paths), 1);
    EXPECT_EQ(doc->m_2DFiles, 3);
    EXPECT_EQ(doc->m_2DPrevCurve, 2);
    EXPECT_EQ(ui.recentFiles, paths);
    EXPECT_EQ(doc->m_2DYMax[1], 27);
    EXPECT_EQ(doc->m_2DViewYMax, 60);
    EXPECT_EQ(doc->m_fitY[3], static_cast<float>(doc->EvaluatePeak(doc->m_x[3], 0)));
    EXPECT_GT(doc->m_fitY[3], 0.0f);

    EXPECT_EQ(doc->OpenNamedFiles({Curve("c.orx", 4), dir.File("missing.orx"), Curve("d.orx", 4)}), 0);
    EXPECT_EQ(doc->m_2DFiles, 4);
}

}  // namespace
}  // namespace orvex
