// Save as, the text exports, F2 and saving every stored curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "AsUser.h"
#include "DocTestUtil.h"
#include "TempDir.h"

namespace orvex {
namespace {

using test::Bytes;

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

class SaveCommands : public ::testing::Test {
protected:
    void AddCurve(const std::string& name, int n, float scale) {
        test::FitBlockValues fit;
        fit.peaks = 1;
        fit.start = 0;
        fit.end = n - 1;
        fit.para[0][0] = scale;
        std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = scale * static_cast<float>(i);
        const std::string path = dir.File(name);
        test::WriteAll(path, test::Make2DRecord(test::MakeHeader(n), x, y, fit));
        ui.openAnswers.push_back({path});
        ASSERT_EQ(doc->OnFileOpen(), 1);
    }
    void SaveAs(const std::string& path) {
        ui.saveAnswers.push_back(path);
        doc->OnFileSaveAs();
    }
    test::CTempDir dir;
    test::CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
};

TEST_F(SaveCommands, SaveAsProposesTheNameWithoutItsExtension) {
    struct Case {
        std::string name, initial;
    };
    const Case cases[] = {{"/d/a.orx", "/d/a"}, {"/d/a.b.orx", "/d/a.b"}, {"/d/noext", ""}, {"/d.x/noext", ""}};
    for (const auto& c : cases) {
        doc->m_2DFileName[0] = c.name;
        ui.saveAnswers.push_back(std::nullopt);
        doc->OnFileSaveAs();
        EXPECT_EQ(ui.calls.back().options.initialName, c.initial) << c.name;
    }
    const auto& o = ui.calls.back().options;
    EXPECT_EQ(o.filter, "Orvex 记录 (*.orx)|*.orx|Excel Text files(*.csv)|*.csv|Text files(*.txt)|*.txt||");
    EXPECT_EQ(o.defaultExt, "orx");
    EXPECT_TRUE(o.overwritePrompt);
    EXPECT_EQ(doc->m_2DFileName[0], "/d.x/noext");  // cancelled: nothing recorded
}

TEST_F(SaveCommands, ExtensionSelectsRecordOrText) {
    AddCurve("a.orx", 3, 2.0f);
    doc->m_bChanged = 1;
    const std::string csv = dir.File("c.csv");
    SaveAs(csv);
    EXPECT_EQ(AsText(test::ReadAll(csv)),
              "ORX 2D data\r\n300.00  ,0.00        \r\n301.00  ,2.00        \r\n"
              "302.00  ,4.00        \r\n");
    EXPECT_EQ(doc->m_bChanged, 1);  // a text export leaves the flag
    EXPECT_EQ(doc->m_2DFileName[0], csv);
    EXPECT_EQ(ui.title, csv + "(二维1/1)");

    const std::string orx = dir.File("x.Orx");
    SaveAs(orx);
    const Bytes record = test::ReadAll(orx);
    ASSERT_EQ(record.size(), 8u * 3 + 2584);
    EXPECT_EQ(test::GetI32(record, 0), 32);
    EXPECT_EQ(doc->m_bChanged, 0);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(SaveCommands, SpectrumSaveAsWritesItsCountsIntoTheHeader) {
    doc->m_b3D = 1;
    doc->m_3DRows = 3;
    doc->m_3DCols = 2;
    const std::string path = dir.File("s.orx");
    SaveAs(path);
    EXPECT_EQ(doc->m_strTitle3D, path);
    EXPECT_EQ(doc->m_3DHeader[288], 2);
    EXPECT_EQ(doc->m_3DHeader[338], 3);
    EXPECT_EQ(test::ReadAll(path).size(), 4u * (2 + 3 + 6) + 1520);
}

TEST_F(SaveCommands, FailedSavesKeepThePreviousFileAndSaySo) {
    AddCurve("a.orx", 3, 1.0f);
    SaveAs(dir.File("missing/x.orx"));
    EXPECT_EQ(ui.Messages().back(), "Create " + dir.File("missing/x.orx") + "failed!");
    EXPECT_EQ(doc->m_2DFileName[0], dir.File("a.orx"));

    // A target the user may not write is refused, also in a folder that
    // takes new files, and stays whole.
    {
        const test::COrdinaryUser user = test::COrdinaryUser::Get();
        user.Own(dir.Path(), 0755);
        const std::string ro = dir.File("old.csv");
        test::WriteAll(ro, std::string("old"));
        user.Own(ro, 0444);
        test::CAsUser as(user);
        SaveAs(ro);
        EXPECT_EQ(AsText(test::ReadAll(ro)), "old");
        EXPECT_EQ(ui.Messages().back(), "Create " + ro + "failed!");
        EXPECT_EQ(doc->OnSaveDocument(ro), 0);
        EXPECT_EQ(ui.Messages().back(), "保存文件 " + ro + " 失败：" + std::strerror(EACCES));
    }
    // A full disk: the write fails after the file was created.
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_EQ(doc->OnSaveDocument("/dev/full"), 0);
        EXPECT_EQ(ui.Messages().back().rfind("保存文件 /dev/full 失败：", 0), 0u);
    }
}

TEST_F(SaveCommands, SaveAllWritesEveryCurveUnderItsOwnName) {
    AddCurve("a.1.orx", 3, 1.0f);
    AddCurve("a.2.orx", 4, 2.0f);
    std::remove(dir.File("a.2.orx").c_str());
    doc->m_2DFileName[1] = dir.File("a.2.prn");  // a text curve gets the .orx name
    doc->m_y[0] = 99.0f;                         // the current curve's change, not yet in its store row
    doc->m_2DEndPoint = 2;
    doc->m_bChanged = 1;
    ui.questionAnswers = {MsgResult::Yes};  // a.1.orx is there already
    doc->OnFileSaveAll2D();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"有1个二维曲线文件已经存在，要覆盖它们吗？"});
    EXPECT_EQ(doc->m_strInfo, "已将2条二维曲线保存为ORX文件!\r\n" + dir.File("a.1.orx") + "\r\n" + dir.File("a.2.orx"));
    EXPECT_EQ(ui.messageLog, doc->m_strInfo);
    EXPECT_EQ(doc->m_2DFileName[1], dir.File("a.2.orx"));
    EXPECT_EQ(doc->m_bChanged, 1);
    EXPECT_EQ(doc->m_2DPrevCurve, 1);
    EXPECT_EQ(doc->m_y[0], 99.0f);

    const Bytes first = test::ReadAll(dir.File("a.1.orx"));
    const Bytes second = test::ReadAll(dir.File("a.2.orx"));
    ASSERT_EQ(first.size(), 8u * 3 + 2584);
    ASSERT_EQ(second.size(), 8u * 4 + 2584);
    EXPECT_EQ(test::GetF32(first, 1524 + 8 * 2), 2.0f);
    EXPECT_EQ(test::GetF32(first, 1520 + 8 * 3 + 44), 1.0f);  // its own fit parameter
    EXPECT_EQ(test::GetF32(second, 1524 + 8 * 3), 6.0f);
    EXPECT_EQ(test::GetF32(second, 1524), 99.0f);           // the curve as it is shown
    EXPECT_EQ(test::GetI32(second, 1520 + 8 * 4 + 12), 2);  // region end from the working copy

    // No: nothing is written.
    const Bytes before = test::ReadAll(dir.File("a.1.orx"));
    doc->m_y[0] = 7.0f;
    ui.questionAnswers = {MsgResult::No};
    doc->OnFileSaveAll2D();
    EXPECT_EQ(test::ReadAll(dir.File("a.2.orx")), second);
    EXPECT_EQ(test::ReadAll(dir.File("a.1.orx")), before);
}

// Two curves never go into one file, and no file is overwritten that is not
// the curve's own.
TEST_F(SaveCommands, SaveAllGivesEveryCurveAFileOfItsOwn) {
    AddCurve("a.orx", 3, 1.0f);
    AddCurve("b.orx", 3, 2.0f);
    AddCurve("c.orx", 3, 3.0f);
    AddCurve("d.orx", 3, 4.0f);
    doc->m_2DFileName[1] = dir.File("a.prn");  // same stem as curve 0
    doc->m_2DFileName[3] = dir.File("a.orx");  // the same file opened twice
    test::WriteAll(dir.File("e.orx"), std::string("not a curve of the store"));
    doc->m_2DFileName[2] = dir.File("e.prn");  // e.orx on disk is someone else's
    test::WriteAll(dir.File("e_2.orx"), std::string("nor this"));
    ui.questionAnswers = {MsgResult::Yes};  // a.orx, the file of curves 0 and 3
    doc->OnFileSaveAll2D();

    const std::string expected[] = {dir.File("a.orx"), dir.File("a_2.orx"), dir.File("e_3.orx"), dir.File("a_3.orx")};
    std::string info = "已将4条二维曲线保存为ORX文件!";
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(doc->m_2DFileName[j], expected[j]);
        const Bytes b = test::ReadAll(expected[j]);
        ASSERT_EQ(b.size(), 8u * 3 + 2584) << expected[j];
        EXPECT_EQ(test::GetF32(b, 1524 + 8 * 1), static_cast<float>(j + 1)) << expected[j];
        info += "\r\n" + expected[j];
    }
    EXPECT_EQ(doc->m_strInfo, info);
    EXPECT_EQ(AsText(test::ReadAll(dir.File("e.orx"))), "not a curve of the store");
    EXPECT_EQ(AsText(test::ReadAll(dir.File("e_2.orx"))), "nor this");
    EXPECT_EQ(ui.Messages().size(), 1u);
}

// Curves that were never saved go where the user says, each to a file of
// its own; without an answer they are not written and not counted.
TEST_F(SaveCommands, SaveAllAsksWhereTheUntitledCurvesGo) {
    AddCurve("a.orx", 3, 1.0f);
    AddCurve("b.orx", 3, 2.0f);
    AddCurve("c.orx", 3, 3.0f);
    doc->m_2DFileName[0] = "无标题.orx";
    doc->m_2DFileName[2] = "无标题";
    test::WriteAll(dir.File("run.orx"), std::string("keep"));
    ui.ClearRecords();
    ui.saveAnswers.push_back(dir.File("run.orx"));
    ui.questionAnswers = {MsgResult::Yes};  // b.orx
    doc->OnFileSaveAll2D();
    ASSERT_EQ(ui.calls.size(), 2u);  // asked once where, once whether to overwrite
    EXPECT_EQ(ui.calls[0].kind, "save");
    EXPECT_EQ(ui.calls[0].options.initialName, "无标题.orx");
    EXPECT_FALSE(ui.calls[0].options.overwritePrompt);
    EXPECT_EQ(doc->m_2DFileName[0], dir.File("run_2.orx"));
    EXPECT_EQ(doc->m_2DFileName[2], dir.File("run_3.orx"));
    EXPECT_EQ(AsText(test::ReadAll(dir.File("run.orx"))), "keep");
    EXPECT_EQ(test::GetF32(test::ReadAll(dir.File("run_3.orx")), 1524 + 8), 3.0f);

    // Cancelled: only the named curve is written and reported.
    ui.ClearRecords();
    doc->m_2DFileName[0] = "无标题.orx";
    ui.saveAnswers.push_back(std::nullopt);
    ui.questionAnswers = {MsgResult::Yes};
    doc->OnFileSaveAll2D();
    EXPECT_EQ(doc->m_strInfo, "已将2条二维曲线保存为ORX文件!\r\n" + dir.File("b.orx") + "\r\n" + dir.File("run_3.orx"));
    EXPECT_EQ(doc->m_2DFileName[0], "无标题.orx");
}

TEST_F(SaveCommands, SaveAllReportsOnlyTheFilesWritten) {
    AddCurve("a.orx", 3, 1.0f);
    AddCurve("b.orx", 3, 1.0f);
    doc->m_2DFileName[0] = dir.File("missing/a.orx");
    ui.questionAnswers = {MsgResult::Yes};
    doc->OnFileSaveAll2D();
    EXPECT_EQ(ui.Messages().size(), 2u);  // the question, the failure
    EXPECT_EQ(doc->m_strInfo, "已将1条二维曲线保存为ORX文件!\r\n" + dir.File("b.orx"));
}

// F2 writes the current data into their own file, never into the file of
// another curve; data without an .orx of their own are saved where the
// user says.
TEST_F(SaveCommands, F2WritesTheCurrentCurveIntoItsOwnFile) {
    AddCurve("q.orx", 3, 1.0f);
    AddCurve("c.orx", 4, 2.0f);
    AddCurve("r.orx", 5, 3.0f);
    const Bytes c = test::ReadAll(dir.File("c.orx")), r = test::ReadAll(dir.File("r.orx"));
    doc->StoreCurve();
    doc->m_2DPrevCurve = 0;
    doc->LoadCurve(0);
    doc->m_y[1] = 50.0f;
    ui.ClearRecords();
    doc->OnFileSave();
    EXPECT_TRUE(ui.calls.empty());  // no question
    EXPECT_EQ(test::GetF32(test::ReadAll(dir.File("q.orx")), 1524 + 8), 50.0f);
    EXPECT_EQ(test::ReadAll(dir.File("c.orx")), c);
    EXPECT_EQ(test::ReadAll(dir.File("r.orx")), r);
    EXPECT_EQ(ui.title, dir.File("q.orx") + "(二维1/3)");
    EXPECT_EQ(ui.recentFiles.back(), dir.File("q.orx"));
    EXPECT_EQ(doc->m_bChanged, 0);

    // A curve that was never saved: the dialog, and the name it is saved
    // under becomes its own.
    doc->m_2DFileName[0] = "无标题";
    const std::string chosen = dir.File("new.orx");
    ui.saveAnswers.push_back(chosen);
    doc->OnFileSave();
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].options.filter, "Orvex 记录 (*.orx)|*.orx||");
    EXPECT_EQ(ui.calls[0].options.initialName, "无标题.orx");
    EXPECT_TRUE(ui.calls[0].options.overwritePrompt);
    EXPECT_EQ(doc->m_2DFileName[0], chosen);
    EXPECT_EQ(test::GetF32(test::ReadAll(chosen), 1524 + 8), 50.0f);
    EXPECT_EQ(test::ReadAll(dir.File("q.orx")).size(), 8u * 3 + 2584);

    // A curve read from text: its name with .orx is proposed; cancelled,
    // nothing is written and its name stays.
    doc->m_2DFileName[0] = dir.File("t.prn");
    ui.saveAnswers.push_back(std::nullopt);
    doc->OnFileSave();
    EXPECT_EQ(ui.calls.back().options.initialName, dir.File("t.orx"));
    EXPECT_EQ(doc->m_2DFileName[0], dir.File("t.prn"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("t.orx")));

    // The spectrum goes to its own .orx.
    doc->m_b3D = 1;
    doc->m_3DRows = 2;
    doc->m_3DCols = 2;
    doc->m_strTitle3D = dir.File("s.orx");
    const std::size_t calls = ui.calls.size();
    doc->OnFileSave();
    EXPECT_EQ(ui.calls.size(), calls);
    EXPECT_EQ(test::ReadAll(dir.File("s.orx")).size(), 4u * (2 + 2 + 4) + 1520);
    EXPECT_EQ(test::ReadAll(dir.File("c.orx")), c);
    EXPECT_EQ(ui.title, dir.File("s.orx") + "（三维）");
}

// Golden cases: each folder under golden/ holds an input (a record or text
// data) and the files Save as must write from it, one test per folder.
std::vector<std::string> GoldenCases() {
    std::vector<std::string> cases;
    const std::filesystem::path root = std::filesystem::path(ORVEX_TEST_SOURCE_DIR) / "golden";
    for (const auto& entry : std::filesystem::directory_iterator(root))
        if (entry.is_directory()) cases.push_back(entry.path().filename().string());
    std::sort(cases.begin(), cases.end());
    return cases;
}

class SaveGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(SaveGolden, ExportsMatchTheExpectedFiles) {
    const std::filesystem::path folder = std::filesystem::path(ORVEX_TEST_SOURCE_DIR) / "golden" / GetParam();
    std::filesystem::path input;
    for (const auto& f : std::filesystem::directory_iterator(folder))
        if (f.path().stem() == "input") input = f.path();
    ASSERT_FALSE(input.empty()) << folder;
    int compared = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
        if (f.path().stem() != "expected") continue;
        SCOPED_TRACE(f.path().string());
        test::CTempDir dir;
        test::CFakeUi ui;
        auto doc = std::make_unique<COrvexDoc>(ui);
        ui.openAnswers.push_back({input.string()});
        ASSERT_EQ(doc->OnFileOpen(), 1);
        const std::string out = dir.File("out" + f.path().extension().string());
        ui.saveAnswers.push_back(out);
        doc->OnFileSaveAs();
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_EQ(AsText(test::ReadAll(out)), AsText(test::ReadAll(f.path().string())));
        ++compared;
    }
    EXPECT_GE(compared, 1) << "no expected file in " << folder;
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveGolden, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace orvex
