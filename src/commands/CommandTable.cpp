/*
 * Defines the program's commands in one constant table and lays out the menu bar and the toolbar
 * from their ids. A row joins an id to its menu text, prompt, keys and handler, an enable rule and
 * a check rule; a null rule sets no condition here, and a null handler means the row itself
 * carries no action. Rules look at the document and the view, while handlers pass control on to
 * the document, the view or a processing function. The context's view may be null, so the code
 * here tests it before use. Menu wording, status text and tooltips are cut from the row's strings
 * on request.
 */
#include "CommandTable.h"

#include <algorithm>

#include "document/COrvexDoc.h"
#include "processing2d/Commands2D.h"
#include "processing3d/Commands3D.h"
#include "view/COrvexView.h"

namespace orvex {

namespace {

using Ctx = const CCommandContext&;

// Enable and check rules on the document's flags.
bool NotXIsTemp(Ctx c) { return c.doc.m_bXIsTemp == 0; }
// Undo and Redo wait while a fit changes the curve.
bool FitIdle(Ctx c) { return c.view == nullptr || (c.view->m_bFitCurrent == 0 && c.view->m_bFitMany == 0); }
// Without a view FitIdle is true, so the history alone decides there.
bool UndoAvailable(Ctx c) { return c.doc.UndoHistory().CanUndo() && FitIdle(c); }
bool RedoAvailable(Ctx c) { return c.doc.UndoHistory().CanRedo() && FitIdle(c); }
// Any non-zero m_b3D counts as 3D, which makes Is2D and Is3D exact opposites. Many rules below
// repeat this test inline, so a change in the flag's meaning touches them as well.
bool Is2D(Ctx c) { return c.doc.m_b3D == 0; }
bool Is3D(Ctx c) { return c.doc.m_b3D != 0; }
// With m_2DFiles at 1 the command stays off, at 2 it comes on; in 3D mode the count does not
// matter.
bool SaveAllRule(Ctx c) { return c.doc.m_b3D == 0 && c.doc.m_2DFiles >= 2; }
bool FitOutputRule(Ctx c) { return c.doc.m_points != 0 && c.doc.m_b3D == 0 && c.doc.m_fitpeaknum != 0; }
// Peaks on the current curve are enough. Otherwise one stored curve with a fit will do, so the
// table can be exported while the current curve has none.
bool ResultsTableRule(Ctx c) {
    if (c.doc.m_b3D != 0) return false;
    if (c.doc.m_fitpeaknum > 0) return true;
    const int* fitted = c.doc.m_2DFitPeakNum;
    // StoredCurves() bounds the search, so entries further along the array do not count: with peak
    // counts 0, 0, 3 the rule holds for three stored curves and fails for two. With no stored
    // curves the range is empty and any_of gives false.
    return std::any_of(fitted, fitted + c.doc.StoredCurves(), [](int peaks) { return peaks > 0; });
}
bool ModifyRule(Ctx c) { return c.doc.m_bCursorSet != 0 && c.doc.m_bShowHeatCurve == 0; }
// Stands in two rows, delete point and delete curve, so a change here moves both. Unlike
// ModifyRule it also asks for 3D mode.
bool DeletePointRule(Ctx c) { return c.doc.m_bCursorSet != 0 && c.doc.m_b3D != 0 && c.doc.m_bShowHeatCurve == 0; }
// Playback is off while the contour flag is set. ContourRule below leaves that flag out, because
// the toggle has to stay available to leave the contour display again.
bool PlaybackRule(Ctx c) { return c.doc.m_b3D != 0 && c.doc.m_bContour == 0; }
bool ContourRule(Ctx c) { return c.doc.m_b3D != 0 && c.doc.m_bShowHeatCurve == 0; }
bool HasPoints2D(Ctx c) { return c.doc.m_points != 0 && c.doc.m_b3D == 0; }
bool RedrawRule(Ctx c) { return c.doc.m_bShowHeatCurve == 0 && c.doc.m_bXIsTemp == 0; }
bool RegionPointRule(Ctx c) { return c.doc.m_bCursorSet != 0 && c.doc.m_bContour == 0; }
// The comparison is strict, so a region whose start equals its end is empty, and so is a reversed
// one: 5 to 5 and 6 to 5 fail, 5 to 6 passes.
bool Region3DNonEmpty(Ctx c) { return c.doc.m_3DRegionStart < c.doc.m_3DRegionEnd; }
// The document keeps separate region limits for 2D and 3D data. Only the pair of the current mode
// is read; a region left over in the other mode does not enable anything.
bool RegionNonEmpty(Ctx c) {
    return c.doc.m_b3D != 0 ? c.doc.m_3DRegionStart < c.doc.m_3DRegionEnd : c.doc.m_2DStartPoint < c.doc.m_2DEndPoint;
}
// In 2D the calculation is offered even with an empty region. In 3D it needs a non-empty region
// and no heating curve on display.
bool RegionCalcRule(Ctx c) { return c.doc.m_b3D == 0 || (Region3DNonEmpty(c) && c.doc.m_bShowHeatCurve == 0); }
bool DeleteOutsideRule(Ctx c) { return c.doc.m_bShowHeatCurve == 0 && RegionNonEmpty(c); }
bool Clear3DRegionRule(Ctx c) { return c.doc.m_b3D != 0 && Region3DNonEmpty(c) && c.doc.m_bShowHeatCurve == 0; }
// Does not ask for a non-empty region, unlike Clear3DRegionRule, so the move commands are also
// offered when start and end coincide.
bool MoveRegionRule(Ctx c) { return c.doc.m_b3D != 0 && c.doc.m_bShowHeatCurve == 0; }
bool NoHeatCurve(Ctx c) { return c.doc.m_bShowHeatCurve == 0; }
// The common condition of the 3D processing rows, and the base of RegionTo2DRule. A condition
// added here reaches all of them at once.
bool Process3DRule(Ctx c) { return c.doc.m_b3D != 0 && c.doc.m_bXIsTemp == 0 && c.doc.m_bShowHeatCurve == 0; }
bool RegionTo2DRule(Ctx c) { return Process3DRule(c) && Region3DNonEmpty(c); }
// Serves both subtracting and clearing the 3D background, so neither is offered before one has
// been set. Setting one needs only 3D mode.
bool Background3DRule(Ctx c) { return c.doc.m_b3D != 0 && c.doc.m_b3DBackground != 0; }
bool PeaksIn2D(Ctx c) { return c.doc.m_b3D == 0 && c.doc.m_fitpeaknum != 0; }
bool FitCurrentRule(Ctx c) { return c.doc.m_points >= 1 && PeaksIn2D(c); }
// Asks for no peaks on the current curve, unlike FitCurrentRule, but for at least two points and
// for no fit in progress.
bool FitManyRule(Ctx c) { return c.doc.m_b3D == 0 && c.doc.m_points >= 2 && FitIdle(c); }
// The limit is inclusive: four points leave the automatic fit off, five allow it.
bool AutoFitRule(Ctx c) { return c.doc.m_b3D == 0 && c.doc.m_points >= 5 && FitIdle(c); }
// Not the plain opposite of FitIdle, which looks at two flags. With m_bFitMany set and
// m_bFitCurrent zero both rules are false; without a view FitIdle is true and this one false.
bool FitRunning(Ctx c) { return c.view != nullptr && c.view->m_bFitCurrent != 0; }
// Tests the same two flags as RedrawRule, but each rule belongs to its own row, so one can change
// without the other.
bool RunParametersRule(Ctx c) { return c.doc.m_bShowHeatCurve == 0 && c.doc.m_bXIsTemp == 0; }

// Check rules do not depend on the enable rules. With m_bLogX set and 3D data loaded, HasPoints2D
// is false while this is still true, so the state shown is that of the flag and not of its present
// effect.
bool CheckLogX(Ctx c) { return c.doc.m_bLogX != 0; }
bool CheckLogY(Ctx c) { return c.doc.m_bLogY != 0; }
bool CheckChannel(Ctx c) { return c.doc.m_bXAsChannel != 0; }
bool CheckHeat2D(Ctx c) { return c.doc.m_bHeatCurve2D != 0; }
bool CheckShowAll(Ctx c) { return c.doc.m_bShowAll2D != 0; }
bool CheckResiduals(Ctx c) { return c.doc.m_bShowResiduals != 0; }
bool CheckFileInfo(Ctx c) { return c.doc.m_bShowInfo != 0; }
// The analyses read the stored curves' fits: not while a fit changes them.
bool AnalysisRule(Ctx c) { return c.doc.m_b3D == 0 && c.doc.StoredCurves() > 0 && FitIdle(c); }
// Works on the points of the current curve, so unlike AnalysisRule it does not need a stored
// curve.
bool InitialRiseRule(Ctx c) { return c.doc.m_b3D == 0 && c.doc.m_points > 0 && FitIdle(c); }
// The last result is kept by the view, so without a view there is none. Both the table export and
// the plot toggle depend on this.
bool HasAnalysis(Ctx c) { return c.view != nullptr && !c.view->LastAnalysis().Empty(); }
bool CheckAnalysisPlot(Ctx c) { return c.view != nullptr && c.view->AnalysisShown(); }

// Handlers of the document's commands.
void FileNew(CCommandContext& c) { c.doc.OnFileNew(); }
// These wrappers give every handler the one signature a row can hold. They do not consult the
// row's enable rule, so a caller that wants the rule kept has to ask it before running the
// handler.
void FileOpen(CCommandContext& c) { c.doc.OnFileOpen(); }
void FileSave(CCommandContext& c) { c.doc.OnFileSave(); }
void FileSaveAs(CCommandContext& c) { c.doc.OnFileSaveAs(); }
void FileSaveAll(CCommandContext& c) { c.doc.OnFileSaveAll2D(); }
void EditUndo(CCommandContext& c) { c.doc.OnEditUndo(); }
void EditRedo(CCommandContext& c) { c.doc.OnEditRedo(); }
void ViewFileInfo(CCommandContext& c) { c.doc.OnViewFileInfo(); }
// A handler is not told which row it was called from, so the id is fixed as a template argument.
// The number in the angle brackets has to equal the id of its row; the compiler does not compare
// the two, and a mismatch would toggle another display setting.
template <int Command>
void ToggleDisplay(CCommandContext& c) {
    c.doc.OnToggleDisplay(Command);
}
// Takes its id in the same way as ToggleDisplay: the number chooses which colour the document asks
// for, and it must match the row.
template <int Command>
void ChooseColour(CCommandContext& c) {
    c.doc.OnChooseColour(Command);
}
void ViewRedraw(CCommandContext& c) { c.doc.OnViewRedraw(); }

// Handlers of the view's commands.
void XAsWavelength(CCommandContext& c) {
    if (c.view) c.view->PlayBack3D(false);
}
// The same playback as for the wavelength axis; only the argument differs, false for wavelength
// and true for temperature.
void XAsTemperature(CCommandContext& c) {
    if (c.view) c.view->PlayBack3D(true);
}
void ToggleContour(CCommandContext& c) {
    if (c.view) c.view->OnToggleContour();
}
void ShowHeatCurve(CCommandContext& c) {
    if (c.view) c.view->OnShowHeatCurve();
}
void AcceptFittedTemperature(CCommandContext& c) {
    if (c.view) c.view->OnAcceptFittedTemperature();
}

void FitFunction(CCommandContext& c) { c.doc.OnFitFunction(); }
void FitWeight(CCommandContext& c) { c.doc.OnFitWeight(); }
void ExportFitParameters(CCommandContext& c) { c.doc.OnExportFitParameters(); }
void ExportFitData(CCommandContext& c) { c.doc.OnExportFitData(); }
void ExportResultsTable(CCommandContext& c) { c.doc.OnExportResultsTable(); }
// Only starts the fit. Its steps run later in the application's idle calls, which are requested
// again after every command for this reason.
void FitCurrent(CCommandContext& c) {
    if (c.view) c.view->StartFit();
}
void FitMany(CCommandContext& c) {
    if (c.view) c.view->OnFitMany();
}
void AutoFit(CCommandContext& c) {
    if (c.view) c.view->OnAutoFit();
}
void StopFit(CCommandContext& c) {
    if (c.view) c.view->FinishFit();
}
void AddFitPeak(CCommandContext& c) { c.doc.OnAddFitPeak(); }
void DeleteFitPeak(CCommandContext& c) { c.doc.OnDeleteFitPeak(); }
void AutoFitPeaks(CCommandContext& c) { c.doc.OnAutoFitPeaks(); }

// Needs a wrapper of its own because it takes the context's pipeline besides the document, which
// Run cannot pass.
void DataProcessing(CCommandContext& c) { OnDataProcessing(c.doc, c.pipeline); }

// The analyses: their result goes to the view, which shows its plot.
template <CAnalysisOutcome (*Analysis)(COrvexDoc&, CAnalysisSettings&)>
void Analyse(CCommandContext& c) {
    // The settings go in as a non-const reference to the context's own object, so what one
    // analysis changes in them is there for the next. The analysis runs even without a view; its
    // result is then dropped.
    CAnalysisOutcome out = Analysis(c.doc, c.analysis);
    if (c.view) c.view->ShowAnalysis(std::move(out));
}
// Writes the result the view has kept and computes nothing anew. HasAnalysis keeps the row off
// while that result is empty.
void ExportAnalysisTable(CCommandContext& c) {
    if (c.view) OnExportAnalysisTable(c.doc, c.view->LastAnalysis());
}
void ToggleAnalysisPlot(CCommandContext& c) {
    if (c.view) c.view->OnToggleAnalysisPlot();
}

// The 2D and 3D processing commands: functions on the document.
template <void (*Command)(COrvexDoc&)>
void Run(CCommandContext& c) {
    // The function is a template argument, so any function that takes just the document can stand
    // in a row without a wrapper. One that needs the view, the pipeline or the analysis settings
    // has to get its own handler above.
    Command(c.doc);
}

// One row per command, as the command list reads.
// clang-format off
const std::vector<CCommandInfo> kCommands = {
    // File
    {57600, "&新建\tCtrl+N", "创建新文档\n新建", "Ctrl+N", FileNew, NotXIsTemp, nullptr},
    {57601, "打开文件...\tF3", "打开现有文档\n打开", "F3", FileOpen, NotXIsTemp, nullptr},
    {57603, nullptr, "保存活动文档\n保存", "F2", FileSave, nullptr, nullptr},
    {57604, "保存文件\tCtrl+F2", "用新名称保存活动文档\n另存为", "Ctrl+F2", FileSaveAs, NotXIsTemp, nullptr},
    {32893, "保存所有二维曲线", "保存所有二维曲线\n保存所有二维曲线", "", FileSaveAll, SaveAllRule, nullptr},
    {32882, "输出拟合参数", "输出拟合参数\n输出拟合参数", "", ExportFitParameters, FitOutputRule, nullptr},
    {32886, "输出拟合数据", "输出拟合数据\n输出拟合数据", "", ExportFitData, FitOutputRule, nullptr},
    {32921, "输出拟合结果表...", "每条拟合过的曲线的每个峰一行的结果表（UTF-8 CSV）\n输出拟合结果表", "", ExportResultsTable,
     ResultsTableRule, nullptr},
    {57607, "打印...\tCtrl+P", "打印活动文档\n打印", "Ctrl+P", nullptr, nullptr, nullptr},
    {57608, nullptr, "使用当前选项打印活动文档\n快速打印", "", nullptr, nullptr, nullptr},
    {57609, "打印预览", "显示整页\n打印预览", "", nullptr, nullptr, nullptr},
    {57606, "打印设置", "更改打印机选项和打印选项\n页面设置", "", nullptr, nullptr, nullptr},
    {32922, "导出图形...", "把当前图形导出为PNG、SVG或PDF文件\n导出图形", "", nullptr, nullptr, nullptr},
    {57665, "退出", "退出应用程序；提示保存文档\n退出", "", nullptr, nullptr, nullptr},
    // Analysis
    {32924, "剂量响应...", "由已知剂量曲线的信号拟合剂量响应，求天然曲线的等效剂量\n剂量响应", "", Analyse<OnDoseResponse>,
     AnalysisRule, nullptr},
    {32925, "初始上升法...", "由峰低温侧 ln I 对 1/kT 的直线求激活能 E\n初始上升法", "", Analyse<OnInitialRise>,
     InitialRiseRule, nullptr},
    {32926, "不同升温速率法...", "由不同升温速率下的峰温求 E 和 s\n不同升温速率法", "", Analyse<OnHeatingRates>,
     AnalysisRule, nullptr},
    {32927, "输出分析结果表...", "输出上一次分析的结果表（UTF-8 CSV）\n输出分析结果表", "", ExportAnalysisTable, HasAnalysis,
     nullptr},
    {32928, "显示分析图", "在视图中显示上一次分析的图，或回到数据\n显示分析图", "", ToggleAnalysisPlot, HasAnalysis,
     CheckAnalysisPlot},
    // Edit
    {32857, "撤消\tCtrl+Z", "撤消上一次操作\n撤消", "Ctrl+Z", EditUndo, UndoAvailable, nullptr},
    {32858, "重做\tCtrl+Y", "重做撤消的操作\n重做", "Ctrl+Y,Ctrl+Shift+Z", EditRedo, RedoAvailable, nullptr},
    {32830, "修改\t", "修改当前点的值\n修改", "", Run<OnModifyPoint>, ModifyRule, nullptr},
    {32831, "删除点\tCtrl+Del", "删除该点\n删除点", "Ctrl+Del", Run<OnDeletePoint>, DeletePointRule, nullptr},
    {32832, "删除线\tAlt+Del", "删除当前曲线\n删除线", "Alt+Del", Run<OnDeleteCurve>, DeletePointRule, nullptr},
    // View
    {32790, "X轴以波长显示", "X轴以波长显示\nX轴以波长显示", "", XAsWavelength, PlaybackRule, nullptr},
    {32833, "X轴以温度显示", "X轴以温度显示\nX轴以温度显示", "", XAsTemperature, PlaybackRule, nullptr},
    {32850, "按等高线显示", "按等高线显示\n等高线", "", ToggleContour, ContourRule, nullptr},
    {32900, "X显示为道数", "X显示为道数\nX显示为道数", "", ToggleDisplay<32900>, HasPoints2D, CheckChannel},
    {32883, "对数显示-X", nullptr, "", ToggleDisplay<32883>, HasPoints2D, CheckLogX},
    {32884, "对数显示-Y", nullptr, "", ToggleDisplay<32884>, HasPoints2D, CheckLogY},
    {32863, "升温曲线(2D)", "升温曲线(2D)\n升温曲线(2D)", "", ToggleDisplay<32863>, Is2D, CheckHeat2D},
    {32888, "显示全部2D曲线", "显示全部2D曲线\n显示全部2D曲线", "", ToggleDisplay<32888>, Is2D, CheckShowAll},
    {32923, "显示残差", "在拟合曲线下显示残差 (y−f)/σ\n显示残差", "", ToggleDisplay<32923>, Is2D, CheckResiduals},
    {32792, "重画", "重画\n重画", "", ViewRedraw, RedrawRule, nullptr},
    {59392, "工具条", "显示或隐藏工具栏\n切换工具栏", "", nullptr, nullptr, nullptr},
    {59393, "状态栏", "显示或隐藏状态栏\n切换状态栏", "", nullptr, nullptr, nullptr},
    {103, "2D拟合对话框栏", "显示或隐藏拟合对话框栏\n拟合对话框栏", "", nullptr, nullptr, nullptr},
    {32796, "底色", "设置底色\n底色", "", ChooseColour<32796>, nullptr, nullptr},
    {32798, "数轴、字符", "设置数轴和字符的颜色\n数轴、字符", "", ChooseColour<32798>, nullptr, nullptr},
    {32799, "曲线", "设置曲线的颜色\n曲线", "", ChooseColour<32799>, nullptr, nullptr},
    {32911, "文件信息框", "显示或隐藏文件信息框\n文件信息框", "", ViewFileInfo, nullptr, CheckFileInfo},
    // Data region
    {32834, "数据区起点\tAlt+Home", "选择数据区起点\n数据区起点", "Alt+Home", Run<OnRegionStart>, RegionPointRule, nullptr},
    {32835, "数据区终点\tAlt+End", "选择数据区终点\n数据区终点", "Alt+End", Run<OnRegionEnd>, RegionPointRule, nullptr},
    {32836, "数据区计算\tAlt+C", "数据区计算\n计算", "Alt+C", Run<OnRegionCalculation>, RegionCalcRule, nullptr},
    {32862, "删除区外数据", "将数据区外的数据删除\n删除区外数据", "", Run<OnDeleteOutsideRegion>, DeleteOutsideRule, nullptr},
    {32852, "数据区噪音消除", "数据区噪音消除\n消噪", "", Run<OnRemoveNoise>, RegionNonEmpty, nullptr},
    // Heating curve
    {32808, "显示升温曲线", "显示升温曲线\n显示升温曲线", "", ShowHeatCurve, nullptr, nullptr},
    {32879, "线性拟合温度", "拟合温度\n拟合温度", "", ToggleDisplay<32879>, nullptr, nullptr},
    {32912, "接受拟合温度", "接受拟合温度\n接受拟合温度", "", AcceptFittedTemperature, nullptr, nullptr},
    {32898, "线性刻度温度", "线性刻度温度\n线性刻度温度", "", Run<OnCalibrateTemperature>, nullptr, nullptr},
    // 2D calculations
    {32822, "数据平滑", "二维数据平滑\n数据平滑", "", Run<OnSmooth2D>, Is2D, nullptr},
    {32820, "载入本底", "将当前数据设置为本底\n载入本底", "", Run<OnTakeBackground>, Is2D, nullptr},
    {32819, "二维减本底", "减本底\n二维减本底", "", Run<OnSubtractBackground>, Is2D, nullptr},
    {32856, "本底后移\t>", nullptr, ">", Run<OnBackgroundLater>, Is2D, nullptr},
    {32855, "本底前移\t<", nullptr, "<", Run<OnBackgroundEarlier>, Is2D, nullptr},
    {32821, "本底平滑", "二维本底数据平滑\n二维本底平滑", "", Run<OnSmoothBackground>, Is2D, nullptr},
    {32885, "拟合函数", "改变拟合函数\n改变拟合函数", "", FitFunction, Is2D, nullptr},
    {32887, "拟合权重因子", "拟合权重因子\n拟合权重因子", "", FitWeight, PeaksIn2D, nullptr},
    {32904, "数据设置选项", "设置升温速率和温度单位\n设置升温速率和温度单位", "", Run<OnDataSettings>, Is2D, nullptr},
    {32865, "增加拟合峰", "增加峰\n增加峰", "", AddFitPeak, Is2D, nullptr},
    {32920, "自动设置初始峰", "自动设置初始峰\n自动设置初始峰", "", AutoFitPeaks, Is2D, nullptr},
    {32866, "删除拟合峰", "删除当前峰\n删除当前峰", "", DeleteFitPeak, PeaksIn2D, nullptr},
    {32875, "拟合当前曲线", "拟合当前曲线\n拟合当前曲线", "", FitCurrent, FitCurrentRule, nullptr},
    {32881, "拟合多条曲线", "拟合多条曲线\n拟合多条曲线", "", FitMany, FitManyRule, nullptr},
    {32929, "自动拟合...", "自动选峰数、放峰并拟合当前曲线（与 orvex-tool fit --auto 相同的搜索）\n自动拟合", "", AutoFit,
     AutoFitRule, nullptr},
    {32891, "停止拟合", "停止拟合\n停止拟合", "", StopFit, FitRunning, nullptr},
    // 3D calculations
    {32849, "自动扣除本底", "自动扣除本底\n自动扣除本底", "", Run<OnAutoBackground3D>, Process3DRule, nullptr},
    {32844, "数据区转换为二维格式", "数据区内三维数据转换为二维格式\n三维转二维", "", Run<OnRegionTo2D>, RegionTo2DRule, nullptr},
    {32908, "数据融合", nullptr, "", Run<OnFuseData>, nullptr, nullptr},
    {32901, "设为三维本底", "设为三维本底\n设为三维本底", "", Run<OnSetBackground3D>, Is3D, nullptr},
    {32902, "三维曲线减本底", "三维曲线减本底\n三维曲线减本底", "", Run<OnSubtractBackground3D>, Background3DRule, nullptr},
    {32903, "清除三维本底", "清除三维本底\n清除三维本底", "", Run<OnClearBackground3D>, Background3DRule, nullptr},
    {32843, "数据区内清除\tAlt+SPACE", "数据区内清除,连接两端点\n数据区清除", "Alt+Space", Run<OnClearInsideRegion>, Clear3DRegionRule, nullptr},
    {32853, "数据区上移\tAlt+PGUP", "数据区往高温方向移动\n数据区上移", "Alt+PgUp", Run<OnMoveRegion>, MoveRegionRule, nullptr},
    {32854, "数据区下移\tAlt+PGDN", "数据区往低温方向移动\n数据区下移", "Alt+PgDown", Run<OnMoveRegion>, MoveRegionRule, nullptr},
    {32842, "波长道数压缩", "将现有的波长道数压缩一半\n道数压缩", "", Run<OnCompressWavelength>, NoHeatCurve, nullptr},
    {32909, "温度道数压缩", "将现有的温度道数压缩一半\n温度道数压缩", "", Run<OnCompressTemperature>, nullptr, nullptr},
    {32861, "数据强度校正", "强度校正/n强度校正", "", Run<OnCorrectIntensity>, Process3DRule, nullptr},
    {32837, "按温度平滑", "按温度平滑\n按温度平滑", "", Run<OnSmoothTemperature>, Process3DRule, nullptr},
    {32838, "按波长平滑", "按波长平滑\n按波长平滑", "", Run<OnSmoothWavelength>, Process3DRule, nullptr},
    {32889, "数据处理", "数据处理\n数据处理", "", DataProcessing, Process3DRule, nullptr},
    // Help, and the toolbar-only commands
    {57664, "关于 HALVORIN...", "显示程序信息、版本号和版权信息\n关于", "", nullptr, nullptr, nullptr},
    {32771, nullptr, "运行参数设置\n参数设置", "", Run<OnRunParameters>, RunParametersRule, nullptr},
    {32815, nullptr, "选择三维/二维测量方式\n2D/3D", "", Run<OnDataType>, nullptr, nullptr},
};
// clang-format on

CMenuEntry Cmd(int id) { return {CMenuEntry::Kind::Command, id, nullptr, {}}; }
CMenuEntry Sep() { return {CMenuEntry::Kind::Separator, 0, nullptr, {}}; }
// Items may be popups themselves, which is how the display-mode and colour submenus are nested.
// The popup has id 0, as it is no command.
CMenuEntry Popup(const char* text, std::vector<CMenuEntry> items) {
    return {CMenuEntry::Kind::Popup, 0, text, std::move(items)};
}

}  // namespace

// The table is built during this file's static initialisation, so initialisers in other files
// cannot count on it being filled. The layout lists below are built at their first call instead.
const std::vector<CCommandInfo>& CommandTable() { return kCommands; }

// Searches from the front and returns the first match, so ids must be unique or the later row can
// never be found. The pointer leads into the constant table and stays valid while the program
// runs. An unknown id gives null, which callers have to test.
const CCommandInfo* FindCommand(int id) {
    for (const auto& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

std::string CommandName(int id) {
    // These two ids stand for undo steps and get their names before the table is searched, so no
    // row can change them.
    if (id == kUndoFitBarEdit) return "修改拟合参数";
    if (id == kUndoBackgroundKeys) return "调整三维本底";
    const CCommandInfo* info = FindCommand(id);
    if (info == nullptr) return std::string();
    // A row without menu text is named by its tooltip: for 32771 that is "参数设置", the part of its
    // prompt after the newline.
    if (info->menuText == nullptr) return PromptToolTip(*info);
    std::string name = info->menuText;
    // Strips the menu notation step by step: "打印...\tCtrl+P" loses the key and then the dots and
    // ends as "打印", and "&新建\tCtrl+N" ends as "新建". Without a tab, find gives npos and the whole
    // text is kept. Working on single bytes is sound in UTF-8, because the tab, the ampersand and
    // the dot never occur inside a longer character.
    name = name.substr(0, name.find('\t'));
    name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
    while (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}

// Names the step that would be undone or redone: after a point was deleted (32831) the undo item
// reads "撤消 删除点" followed by a tab and its key. An empty result means that the id has no changing
// text.
std::string DynamicMenuText(int id, const CCommandContext& c) {
    const CUndoHistory& h = c.doc.UndoHistory();
    // CanUndo has to be asked first, because the result of NextUndo is dereferenced without a
    // test. The key is written out here and must agree with the one in the command's row.
    if (id == 32857) return h.CanUndo() ? "撤消 " + CommandName(h.NextUndo()->command) + "\tCtrl+Z" : "撤消\tCtrl+Z";
    if (id == 32858) return h.CanRedo() ? "重做 " + CommandName(h.NextRedo()->command) + "\tCtrl+Y" : "重做\tCtrl+Y";
    return std::string();
}

// The prompt holds two texts with a newline between them, the status text first: "打开现有文档\n打开"
// gives "打开现有文档". Without a newline the whole prompt is the status text; a null prompt, as in row
// 32883, gives an empty one.
std::string PromptStatusText(const CCommandInfo& c) {
    if (c.prompt == nullptr) return std::string();
    const std::string p = c.prompt;
    return p.substr(0, p.find('\n'));
}

std::string PromptToolTip(const CCommandInfo& c) {
    if (c.prompt == nullptr) return std::string();
    const std::string p = c.prompt;
    const std::size_t nl = p.find('\n');
    // Without a newline there is no tooltip. If the newline is the last character, nl + 1 equals
    // the length, for which substr returns an empty string and does not throw.
    return nl == std::string::npos ? std::string() : p.substr(nl + 1);
}

// Holds ids only; wording, keys and rules stay in the table. The four rows with null menu text
// (57603, 57608, 32771 and 32815) are left out, and a row that gains a menu text shows up only
// once its id is added here. The order is the bar's own: 32929 comes before 32881 here but after
// it in the table.
const std::vector<CMenuEntry>& MenuBar() {
    static const std::vector<CMenuEntry> bar = {
        Popup("文件(&F)", {Cmd(57600),
                           Cmd(57601),
                           Cmd(57604),
                           Sep(),
                           Cmd(32893),
                           Sep(),
                           Cmd(32882),
                           Cmd(32886),
                           Cmd(32921),
                           Sep(),
                           Cmd(57607),
                           Cmd(57609),
                           Cmd(57606),
                           Cmd(32922),
                           Sep(),
                           {CMenuEntry::Kind::RecentFiles, kFirstRecentFile, "Recent File", {}},
                           Sep(),
                           Cmd(57665)}),
        Popup("编辑(&E)", {Cmd(32857), Cmd(32858), Cmd(32830), Cmd(32831), Cmd(32832)}),
        Popup("查看(&V)",
              {Popup("三维数据显示模式", {Cmd(32790), Cmd(32833), Cmd(32850)}), Sep(), Cmd(32900), Cmd(32883),
               Cmd(32884), Cmd(32863), Cmd(32888), Cmd(32923), Sep(), Cmd(32792), Sep(), Cmd(59392), Cmd(59393),
               Cmd(103), Sep(), Popup("颜色", {Cmd(32796), Cmd(32798), Cmd(32799)}), Cmd(32911)}),
        Popup("数据区选择(&D)", {Cmd(32834), Cmd(32835), Cmd(32836), Cmd(32862), Cmd(32852)}),
        Popup("升温曲线(&T)", {Cmd(32808), Cmd(32879), Cmd(32912), Cmd(32898)}),
        Popup("二维计算(&2)",
              {Cmd(32822), Cmd(32820), Cmd(32819), Cmd(32856), Cmd(32855), Cmd(32821), Cmd(32885), Cmd(32887),
               Cmd(32904), Cmd(32865), Cmd(32920), Cmd(32866), Cmd(32875), Cmd(32929), Cmd(32881), Cmd(32891)}),
        Popup("三维计算(&3)",
              {Cmd(32849), Cmd(32844), Cmd(32908), Cmd(32901), Cmd(32902), Cmd(32903), Cmd(32843), Cmd(32853),
               Cmd(32854), Cmd(32842), Cmd(32909), Cmd(32861), Cmd(32837), Cmd(32838), Cmd(32889)}),
        Popup("分析(&A)", {Cmd(32924), Cmd(32925), Cmd(32926), Sep(), Cmd(32927), Cmd(32928)}),
        Popup("帮助(&H)", {Cmd(57664)}),
    };
    return bar;
}

// Entries of 0 divide the groups. No row has that id, so FindCommand gives null for them and they
// have to be recognised before a lookup. The commands 32771 and 32815 are not in the menu bar and
// appear only in this list.
const std::vector<int>& ToolbarLayout() {
    static const std::vector<int> layout = {57601, 57604, 32882, 0,     32771, 0,     32792, 32857, 0,    32815,
                                            0,     32850, 0,     32885, 0,     32865, 32866, 32887, 0,    32875,
                                            32891, 0,     32830, 32834, 32835, 32836, 0,     57607, 57664};
    return layout;
}

// None of these keys is used by a row of the table. To give one to a command, take it out of this
// list as well, so that the key does not have two meanings. The pointers lead to string literals,
// so nobody has to free them.
const std::vector<const char*>& InertAccelerators() {
    static const std::vector<const char*> keys = {"F4",        "F5",
                                                  "Ctrl+F5",   "F7",
                                                  "F8",        "F9",
                                                  "Ctrl+F9",   "F11",
                                                  "Ctrl+F11",  "F12",
                                                  "Alt+I",     "Alt+L",
                                                  "Alt+R",     "Alt+S",
                                                  "Alt+T",     "Ctrl+C",
                                                  "Ctrl+Ins",  "Ctrl+X",
                                                  "Shift+Del", "Ctrl+V",
                                                  "Shift+Ins", "Alt+Backspace",
                                                  "F6",        "Shift+F6"};
    return keys;
}

}  // namespace orvex
