// The command table, menu tree and toolbar layout as data, their rules, and
// the window geometry rules that need no toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "CommandTable.h"
#include "ControlTable.h"
#include "FitBarLayout.h"
#include "FakeUi.h"
#include "ShellLayout.h"
#include "document/COrvexDoc.h"
#include "platform/FileFilter.h"
#include "view/COrvexView.h"
#include "view/FitBarControls.h"
#include "view/ColourRamp.h"

namespace orvex {
namespace {

// Walks the tree depth first and appends the id of each command entry, going down into popups;
// separators and other kinds add nothing. Ids are kept as often as they occur, so the caller can
// find a command listed twice by comparing the vector with a set.
void CollectMenuIds(const std::vector<CMenuEntry>& items, std::vector<int>& ids) {
    for (const auto& e : items) {
        if (e.kind == CMenuEntry::Kind::Command) ids.push_back(e.id);
        if (e.kind == CMenuEntry::Kind::Popup) CollectMenuIds(e.items, ids);
    }
}

TEST(CommandTable, EveryMenuAndToolbarEntryIsACommandOnce) {
    std::set<int> ids;
    for (const auto& c : CommandTable()) EXPECT_TRUE(ids.insert(c.id).second) << "twice: " << c.id;
    std::vector<int> menuIds;
    CollectMenuIds(MenuBar(), menuIds);
    // The set drops repeated ids, so equal sizes mean that no command stands in two places of the
    // menu tree.
    EXPECT_EQ(std::set<int>(menuIds.begin(), menuIds.end()).size(), menuIds.size());
    for (int id : menuIds) EXPECT_NE(FindCommand(id), nullptr) << id;
    // Every command with a menu text stands in the menus; the toolbar-only
    // ones and the keys without items do not.
    for (const auto& c : CommandTable()) {
        const bool inMenu = std::find(menuIds.begin(), menuIds.end(), c.id) != menuIds.end();
        EXPECT_EQ(inMenu, c.menuText != nullptr) << c.id;
    }
    const auto& bar = ToolbarLayout();
    ASSERT_EQ(bar.size(), 29u);
    // An entry of 0 is no command and is skipped by the lookup below. With 9 of them among 29
    // entries, 20 places are left for commands.
    EXPECT_EQ(std::count(bar.begin(), bar.end(), 0), 9);
    for (int id : bar) {
        if (id != 0) {
            EXPECT_NE(FindCommand(id), nullptr) << id;
        }
    }
    for (int toolbarOnly : {32771, 32815}) {
        EXPECT_NE(std::find(bar.begin(), bar.end(), toolbarOnly), bar.end());
        EXPECT_EQ(FindCommand(toolbarOnly)->menuText, nullptr);
    }
}

// Undo and Redo name the command they would act on, by its menu text (or
// its tool tip where it has none) without key, "&" and "...".
TEST(CommandTable, UndoAndRedoNameTheirCommand) {
    test::CFakeUi ui;
    auto doc = std::make_unique<COrvexDoc>(ui);
    CCommandContext ctx{*doc};
    EXPECT_EQ(DynamicMenuText(32857, ctx), "撤消\tCtrl+Z");
    EXPECT_EQ(DynamicMenuText(32858, ctx), "重做\tCtrl+Y");
    // Only the ids with a changing text get one here; an ordinary command such as 32822 yields an
    // empty string.
    EXPECT_EQ(DynamicMenuText(32822, ctx), "");
    const struct {
        int command;
        const char* name;
    } cases[] = {{32822, "数据平滑"},
                 {57601, "打开文件"},
                 {57600, "新建"},
                 {32771, "参数设置"},
                 {32830, "修改"},
                 {32836, "数据区计算"},
                 {kUndoFitBarEdit, "修改拟合参数"},
                 {kUndoBackgroundKeys, "调整三维本底"}};
    for (const auto& c : cases) {
        // The snapshots pile up without any edit between them, and the text follows the newest.
        // 32771 has no menu text, so its name can only come from the tool tip.
        doc->TakeUndoSnapshot(c.command);
        EXPECT_EQ(DynamicMenuText(32857, ctx), std::string("撤消 ") + c.name + "\tCtrl+Z");
    }
    // One Undo moves the last case, the background keys, over to Redo. The case before it, the fit
    // bar edit, is then the next to undo, which the two texts below show.
    doc->OnEditUndo();
    EXPECT_EQ(DynamicMenuText(32858, ctx), "重做 调整三维本底\tCtrl+Y");
    EXPECT_EQ(DynamicMenuText(32857, ctx), "撤消 修改拟合参数\tCtrl+Z");
    EXPECT_EQ(std::string(FindCommand(32857)->keys), "Ctrl+Z");
    EXPECT_EQ(std::string(FindCommand(32858)->keys), "Ctrl+Y,Ctrl+Shift+Z");
    for (const char* k : InertAccelerators()) EXPECT_STRNE(k, "Ctrl+Z");
}

// The bar's layout holds every control the control table binds, each id
// once; spins step edits of the bar; the Tab order runs 1, 2, ... without a
// gap; every control lies inside the template.
TEST(FitBarLayout, EveryBoundControlIsLaidOutOnce) {
    // Maps each control id to its kind. Items with id 0 are left out, so any number of them may
    // stand in the layout.
    std::map<int, BarKind> kinds;
    std::vector<int> tabs;
    for (const CBarItem& item : FitBarLayout()) {
        if (item.id != 0) {
            EXPECT_TRUE(kinds.emplace(item.id, item.kind).second) << "twice: " << item.id;
        }
        if (item.tab != 0) tabs.push_back(item.tab);
        EXPECT_GE(item.x, 0);
        EXPECT_LE(item.x + item.cx, kFitBarWidth) << item.id;
        EXPECT_LE(item.y + item.cy, kFitBarHeight) << item.id;
    }
    for (const CControlInfo& c : ControlTable()) EXPECT_EQ(kinds.count(c.id), 1u) << c.id;
    for (const CBarItem& item : FitBarLayout())
        if (item.buddy != 0) {
            // This must stop the test on a missing buddy, because the lookup with [] below would
            // quietly insert the id with a default kind.
            ASSERT_EQ(kinds.count(item.buddy), 1u) << item.id;
            const BarKind k = kinds[item.buddy];
            EXPECT_TRUE(k == BarKind::Edit || k == BarKind::NumberEdit) << item.id;
        }
    std::sort(tabs.begin(), tabs.end());
    // After sorting, position i must hold i + 1, which finds gaps and repeats alike: 1, 2, 2, 4
    // fails at index 2, where 3 is expected.
    for (std::size_t i = 0; i < tabs.size(); ++i) EXPECT_EQ(tabs[i], static_cast<int>(i) + 1);
    for (int id : fitbar::kRows) EXPECT_EQ(kinds[id], BarKind::Edit);
    for (int id : contourbar::kLabels) EXPECT_EQ(kinds[id], BarKind::Label);
}

TEST(CommandTable, MenuBarHasItsNinePopupsAndTheFileSeparators) {
    const auto& bar = MenuBar();
    std::vector<std::string> titles;
    for (const auto& p : bar) titles.push_back(p.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"文件(&F)", "编辑(&E)", "查看(&V)", "数据区选择(&D)", "升温曲线(&T)",
                                                "二维计算(&2)", "三维计算(&3)", "分析(&A)", "帮助(&H)"}));
    // The analysis menu's mnemonic is no inert key.
    for (const char* k : InertAccelerators()) EXPECT_STRNE(k, "Alt+A");
    // In the File menu a separator follows 57604, 32893, the fit outputs
    // (ending with the results table), the print commands with the picture
    // export, and the recent-file list.
    const auto& file = bar[0].items;
    std::vector<int> before;
    // Starts at 1 because each separator is identified by the id of the entry before it, and the
    // first entry has none.
    for (std::size_t i = 1; i < file.size(); ++i)
        if (file[i].kind == CMenuEntry::Kind::Separator) before.push_back(file[i - 1].id);
    EXPECT_EQ(before, (std::vector<int>{57604, 32893, 32921, 32922, kFirstRecentFile}));
    // The View menu opens with the 3D display sub-popup and has the colours.
    const auto& view = bar[2].items;
    EXPECT_EQ(std::string(view[0].text), "三维数据显示模式");
    EXPECT_TRUE(std::any_of(view.begin(), view.end(), [](const CMenuEntry& e) {
        return e.kind == CMenuEntry::Kind::Popup && std::string(e.text) == "颜色";
    }));
}

TEST(CommandTable, PromptsSplitIntoStatusTextAndToolTip) {
    const CCommandInfo* add = FindCommand(32865);
    EXPECT_EQ(PromptStatusText(*add), "增加峰");
    EXPECT_EQ(PromptToolTip(*add), "增加峰");
    const CCommandInfo* region = FindCommand(32853);
    EXPECT_EQ(PromptStatusText(*region), "数据区往高温方向移动");
    EXPECT_EQ(PromptToolTip(*region), "数据区上移");
    // A prompt written without the separator is all status text.
    EXPECT_EQ(PromptStatusText(*FindCommand(32861)), "强度校正/n强度校正");
    EXPECT_EQ(PromptToolTip(*FindCommand(32861)), "");
    // A command may have an empty prompt and still carry a key.
    EXPECT_EQ(PromptStatusText(*FindCommand(32856)), "");
    EXPECT_EQ(std::string(FindCommand(32856)->keys), ">");
    EXPECT_EQ(std::string(FindCommand(57603)->keys), "F2");
}

TEST(CommandTable, EnableRulesFollowTheDocument) {
    test::CFakeUi ui;
    auto doc = std::make_unique<COrvexDoc>(ui);
    CCommandContext ctx{*doc};
    // A command without an enable rule counts as enabled. The id must exist in the table, since
    // the pointer is used unchecked.
    auto enabled = [&](int id) {
        const CCommandInfo* c = FindCommand(id);
        return c->enabled == nullptr || c->enabled(ctx);
    };
    // Use this only for ids that have a check rule; 32808 has none, as the end of this test shows.
    auto checked = [&](int id) { return FindCommand(id)->checked(ctx); };
    EXPECT_FALSE(enabled(32857));
    EXPECT_FALSE(enabled(32858));
    // The snapshot alone enables Undo, though no data has changed since. The document is shared by
    // all the steps below, so each expectation also rests on the flags set before it.
    doc->TakeUndoSnapshot(32822);
    EXPECT_TRUE(enabled(32857));
    EXPECT_FALSE(enabled(32858));
    doc->OnEditUndo();
    EXPECT_FALSE(enabled(32857));
    EXPECT_TRUE(enabled(32858));
    EXPECT_FALSE(enabled(32893));
    doc->m_2DFiles = 2;
    EXPECT_TRUE(enabled(32893));
    EXPECT_FALSE(enabled(32866));  // no peak to delete
    EXPECT_TRUE(enabled(32865));
    EXPECT_TRUE(checked(32900));  // X as channel number is on at first
    EXPECT_TRUE(checked(32911));
    doc->m_bXIsTemp = 1;
    for (int id : {57600, 57601, 57604, 32792}) EXPECT_FALSE(enabled(id)) << id;
    // The mode outweighs the data: 32893 is greyed again although m_2DFiles is still 2, and so is
    // 32865, which was enabled before.
    doc->m_b3D = 1;
    EXPECT_FALSE(enabled(32893));
    EXPECT_FALSE(enabled(32865));
    EXPECT_TRUE(enabled(32850));
    doc->m_bShowHeatCurve = 1;
    EXPECT_FALSE(enabled(32850));
    EXPECT_TRUE(enabled(32808));  // its rule does nothing
    EXPECT_EQ(FindCommand(32808)->checked, nullptr);
}

TEST(ShellLayout, ToolbarImagesFollowTheScreenHeight) {
    // 1080 is the last height that gets the small images and 1081 the first that gets the large
    // ones, so the two calls pin the limit from both sides.
    const CToolbarChoice medium = ChooseToolbar(1080);
    EXPECT_EQ(medium.buttonSize, 24);
    EXPECT_EQ(medium.layoutId, 179);
    EXPECT_EQ(medium.normalId, 185);
    EXPECT_EQ(medium.hotId, 182);
    EXPECT_EQ(medium.disabledId, 184);
    const CToolbarChoice large = ChooseToolbar(1081);
    EXPECT_EQ(large.buttonSize, 48);
    EXPECT_EQ(large.layoutId, 177);
    EXPECT_EQ(large.normalId, 181);
    EXPECT_EQ(large.hotId, 178);
    EXPECT_EQ(large.disabledId, 180);
}

TEST(ShellLayout, InformationPaneBoxes) {
    // The odd width shows the rounding: 1201 / 2 gives 600, where the log begins, and both upper
    // boxes are 600 - 30 = 570 wide. The status line spans 1201 - 20 = 1181 and ends at 120 + 30 =
    // 150, 10 above the bottom.
    const CInfoPaneLayout l = ComputeInfoPaneLayout(1201, 160);
    EXPECT_EQ(l.summary.x, 10);
    EXPECT_EQ(l.summary.w, 600 - 30);
    EXPECT_EQ(l.summary.h, 100);
    EXPECT_EQ(l.log.x, 600);
    EXPECT_EQ(l.log.w, 570);
    EXPECT_EQ(l.status.y, 120);
    EXPECT_EQ(l.status.w, 1181);
    EXPECT_EQ(l.status.h, 30);
}

TEST(FileFilter, FrameworkNotationBecomesPairs) {
    // Labels and patterns alternate between single bars and a double bar closes the list, so six
    // parts make three pairs with no empty one at the end.
    const auto f = ParseFileFilter("Orx files(*.orx)|*.orx|Excel Text files(*.csv)|*.csv|Text files(*.txt)|*.txt||");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[1].label, "Excel Text files(*.csv)");
    EXPECT_EQ(f[1].patterns, "*.csv");
    EXPECT_EQ(FilterExtension(f[2]), "txt");
    // A pattern that matches every file names no extension to append.
    EXPECT_EQ(FilterExtension({"All", "*.*"}), "");
    EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST(ColourRamp, FourSectionsFromBlueToRed) {
    struct Case {
        int k;
        COLORREF colour;
    };
    // Each section is 25 steps wide and moves one channel over the full 255, rounded to the
    // nearest value. For k = 3 green is 255 * 3 / 25 = 30.6, so 31; for k = 60, ten steps into the
    // third section, red is 255 * 10 / 25 = 102. A negative k gets the colour of 0.
    const Case cases[] = {{0, RGB(0, 0, 255)},    {3, RGB(0, 31, 255)},  {13, RGB(0, 133, 255)},
                          {25, RGB(0, 255, 255)}, {50, RGB(0, 255, 0)},  {60, RGB(102, 255, 0)},
                          {75, RGB(255, 255, 0)}, {100, RGB(255, 0, 0)}, {-5, RGB(0, 0, 255)}};
    for (const auto& c : cases) EXPECT_EQ(ContourRampColour(c.k), c.colour) << c.k;
}

}  // namespace
}  // namespace orvex
