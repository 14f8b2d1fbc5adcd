// The view: draws the document's current data on a Surface (axes, the 2D
// curve with its region, background and fitted peaks, the 3D curves or the
// contour map, the heating curve), the inverting cursor with its status
// texts, and handles the keys and the mouse.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/AnalysisCommands.h"
#include "document/FitDialogs.h"
#include "fitting/FitBatch.h"
#include "fitting/FitConvergence.h"
#include "fitting/FitJudgement.h"
#include "fitting/FitRun.h"
#include "fitting/FitSearch.h"
#include "fitting/FitQuality.h"
#include "platform/Surface.h"
#include "view/Figure.h"
#include "view/ViewWindow.h"

namespace orvex {

class COrvexDoc;
struct CFitOutcome;

// Plot geometry of a view window of w x h pixels.
struct CPlotGeometry {
    int plotW, plotH;  // plot size
    int ox, oy;        // window pixel of the logical origin
};
CPlotGeometry ComputePlotGeometry(int w, int h);

// The residual strip under a fitted glow curve: a quarter of the plot's
// height, under a gap for the curve's X labels.
inline constexpr int kResidualStripGap = 40;
inline int ResidualStripHeight(int plotH) { return std::max(plotH / 4, 20); }
// The colour of another stored curve shown with the current one.
COLORREF OtherCurveColour(int curve);

// The mapping of data values onto one plot axis.
struct CAxisMap {
    bool logScale;
    float lo, hi;
    int extent;
    // A value's plot coordinate, truncated toward zero; -1 for a value a
    // logarithmic axis cannot show; values far off the plot stay far off.
    int operator()(double v) const {
        double t;
        if (logScale) {
            if (v <= 0) return -1;
            t = (std::log10(v) - lo) * extent / (hi - lo);
        } else {
            t = extent * (v - lo) / (hi - lo);
        }
        if (!(t > -1e9)) return -1;
        if (t > 1e9) return 1000000000;
        return static_cast<int>(t);
    }
};

// Numbers of the view's data-changing actions that are no command of the
// table; they name the undo entries of those actions.
inline constexpr int kUndoFitBarEdit = 1119;    // the fit bar's parameters, steps, limits and locks
inline constexpr int kUndoBackgroundKeys = 88;  // X, C, Z, V: a row of the background spectrum scaled

// Virtual-key codes the view handles.
namespace vk {
inline constexpr int kReturn = 13, kPageUp = 33, kPageDown = 34, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
inline constexpr int kC = 67, kR = 82, kV = 86, kX = 88, kY = 89, kZ = 90, kAdd = 107, kSubtract = 109;
}  // namespace vk

// The steps a fit of the current curve takes at most: orvex-tool's own
// default, so that the window's fit ends by the same rule.
inline constexpr int kWindowFitSteps = 20000;

// The status line of a finished fit (FitJudgement.h) and why, in the log's
// words: its status as given, or degenerate where a peak is; and the peaks
// whose maximum lies beyond the region.
std::string FitEndReport(const COrvexDoc& doc, const CFitOutcome& end, FitStatus status, const std::string& why);

// The automatic fit's search options from its settings; the progress box's
// text of a stage (the count, the start, the model, the best FOM so far)
// after `curve`; the settings in the log's words.
CSearchOptions AutoFitSearchOptions(const CAutoFit& settings, const std::atomic<bool>* cancel);
std::string AutoFitStageText(const std::string& curve, const CSearchProgress& p, int model);
std::string AutoFitSettingsText(const CAutoFit& settings);

// Why a fit's peaks are degenerate, in the log's words ("" for none).
std::string FaultReasons(const std::vector<CPeakShape>& shapes, const std::vector<CPeakFault>& faults);

// Each fitted peak's position, height and area, a line each.
std::string PeakResultLines(const COrvexDoc& doc);

// The final report's quality lines, of the quality at the result: FOM,
// reduced chi-square and steps, then the standard uncertainty of every free
// parameter, peak by peak.
std::string FitQualityReport(const COrvexDoc& doc, const CFitQuality& quality, int steps);

class COrvexView {
public:
    COrvexView(COrvexDoc& doc, ViewWindow& window);

    // The full redraw (also of every printed page).
    void Redraw(Surface& s);
    // Size of the picture a full redraw makes: that of the view's window.
    CTextSize PictureSize() const { return m_window.WindowSize(); }
    const COrvexDoc& Doc() const { return m_doc; }
    void Draw2D(Surface& s, int c, int plotW, int plotH);
    // The cursor at point p, drawn by inversion on the live surface.
    void DrawCursor(int p, bool status);
    void Draw3DCurve(Surface& s, int a);
    void DrawContour(Surface& s);
    void UpdateColourScale();
    void DrawHeatingCurve(Surface& s, bool is3D, int plotW, int plotH, bool fit);
    static void FitLine(int n, const float* xs, const float* ys, float& intercept, float& slope);
    // The figure for publication (Figure.h) of what the view shows, on a
    // surface of o.width x o.height pixels; "" when drawn, else why nothing
    // could be drawn.
    std::string DrawFigure(Surface& s, const CFigureOptions& o);
    // The contour map's picture of at most maxW x maxH pixels (w x h), in
    // the colour limits of the contour bar or, toData, of the data's range.
    std::vector<COLORREF> ContourPicture(int maxW, int maxH, bool toData, int& w, int& h);

    // The last analysis (menu "分析"): its plot shown in place of the data
    // until a key, a click, "显示分析图" (32928) or a change of the data
    // brings the data back.
    void ShowAnalysis(CAnalysisOutcome outcome);
    void OnToggleAnalysisPlot();  // 32928
    bool AnalysisShown() const;
    const CAnalysisOutcome& LastAnalysis() const { return m_analysis; }

    // Commands and fit-bar buttons of the view.
    void PlayBack3D(bool xAsTemperature);  // 32833 (true) and 32790 (false)
    void OnToggleContour();                // 32850
    void OnShowHeatCurve();                // 32808
    void OnAcceptFittedTemperature();      // 32912
    void OnApplyContourLimits();           // button 1147 (contourbar::kApply)
    void OnFullContourRange();             // button 1148 (contourbar::kFullRange)

    // The fit of the current curve, by the run rule of the fit search
    // (FitRun.h: parameters held at their limits, the same convergence and
    // step limit as orvex-tool).  StartFit refuses (with a message) a curve
    // that cannot be fitted.  A batch runs in pieces: each call goes on
    // until a batch ends (true) or moreTime(next piece) says stop (false).
    bool StartFit();  // 32875
    // "拟合多条曲线": asks for the walk to and fro (the default) or the
    // automatic fit of chosen curves.
    void OnFitMany();  // 32881
    void RunFitBatch();
    bool RunFitBatchSlice(const std::function<bool(BatchPiece)>& moreTime);
    // Ends the fit with its results and its status in the log (stopped
    // before it converged: not-converged).
    void FinishFit();  // 32891
    // After a batch of the current curve's fit: ends the fit (with the
    // final report) when its run has ended, and says why; true then.
    bool EndFitIfConverged();
    // A curve switched to (the arrow keys) while a fit runs: the fit stops
    // there, and the log says so with the state it reached.
    void StopFitForCurveSwitch();

    // The automatic fit (AutoFit.cpp): the fit search over the current
    // curve with the settings its dialog asks for, on a worker, Cancel
    // leaving everything as it was; the result stored as the fit's end
    // stores it, one undo step, a degenerate or not-converged one only if
    // the user takes it.  AutoFitCurves does the same for stored curves
    // first..last, one undo step for all, asking once for those that are
    // not fitted.
    void OnAutoFit();  // 32929
    void AutoFitCurves(const CAutoFit& settings, int first, int last);
    CAutoFit m_autoFit;  // the count and starts last used

    // The fit dialog bar: its texts from the fit state (every full redraw),
    // and the handlers of its controls.  Each does nothing while 3D data or
    // no peak is held, and all but the two number edits also while the
    // model has no parameter.
    void RefreshFitBar();
    void OnPeakNumberChanged();          // edit 1120
    void OnParaNumberChanged();          // edit 1121
    void OnRowSpin(int row, int delta);  // spins 1056, 1058..1061 (delta < 0: up)
    void OnRowFocus(int row);            // edits 1122, 1126, 1127, 1130, 1131 gain focus
    void ConfirmParameters();            // button 1119 "Confirm"
    void OnStepChanged();                // edit 1123
    void OnStepSpin(int delta);          // spin 1057 (delta < 0: up)
    void OnLimitChanged(bool upper);     // edits 1124 (Min) and 1125 (Max)
    void OnLockParameter();              // button 1114 "Lock" / "Unlock"

    // Input.
    void OnKeyDown(int virtualKey);
    void OnKeyUp();
    void OnLButtonDown(int mx, int my);

    // ---- State -------------------------------------------------------------
    CFontSpec m_font{"", 0, 400, true};
    int m_plotW = 0, m_plotH = 0;
    float m_xMin = 0, m_xMax = 0, m_yMin = 0, m_yMax = 0;
    int m_xDivisions = 10, m_yDivisions = 10;
    int m_cursorStep = 1, m_curveStep = 1;
    int m_3DHalvings = 0;
    int m_bWholeMatrixScale = 0;
    int m_contourDataMax = 100, m_contourDataMin = 0;
    int m_contourRangeMax = 100, m_contourRangeMin = 0;
    int m_bSyncPeakEdit = 1, m_bSyncParaEdit = 1;
    int m_bFitMany = 0, m_bFitCurrent = 0;
    double m_fitNorm = 0;
    CFitBatch m_fitBatch;
    CFitRun m_fitRun{kWindowFitSteps};
    // The 3D pipeline's settings, kept from one run of it to the next.
    bool m_bFirstRedraw = true;
    CAnalysisOutcome m_analysis;
    bool m_bShowAnalysis = false;
    std::uint64_t m_analysisShownAt = 0;  // the document's DataChanges() when it was shown
    // A key or a click while the analysis' plot is shown brings the data
    // back and does nothing else; true then.
    bool LeaveAnalysisPlot();
    // While a key is handled, the cursor drawings leave the data summary to
    // the key handler's own refresh at its end: nothing can show the texts
    // in between, and each refresh rescans every range.
    bool m_bInKeyHandler = false;

private:
    // Geometry of the window now; only the height is taken over unless
    // withWidth (full redraws and clicks recompute the width too).
    CPlotGeometry PrepareGeometry(Surface& s, bool withWidth);
    bool ResidualStripShown() const;
    void DrawResidualStrip(Surface& s);
    void DrawSpectrumTitles(Surface& s, bool map);
    void ComputeXLimits();
    void ComputeYLimits();
    void XLabel(Surface& s, int x, const std::string& text);
    void YLabel(Surface& s, int y, const std::string& text);
    void Draw2DLabels(Surface& s);
    void Draw2DFit(Surface& s);
    void Draw2DPoints(Surface& s, int c);
    CAxisMap XMap() const { return {LogX(), m_xMin, m_xMax, m_plotW}; }
    CAxisMap YMap() const { return {LogY(), m_yMin, m_yMax, m_plotH}; }
    bool LogX() const;
    bool LogY() const;
    int MapX(double v) const { return XMap()(v); }
    int MapY(double v) const { return YMap()(v); }
    void ClearAndRedrawRow(Surface& s);
    // The handlers of the key table (Keys.cpp), one a row.
    void KeyToggleCursor(int key);
    void KeyNudgeValue(int key);
    void KeyMoveCursor(int key);
    void KeyVerticalRange(int key);
    void KeyHalving(int key);
    void KeyScaleBackground(int key);
    void KeyNextCurve(int key);
    template <typename F>
    void DrawOnWindow(F draw);
    // The status line of the spectrum's cell at the cursor.
    void SetCellStatus();
    // The fit bar's current peak and parameter as indices into the arrays,
    // the first parameter of its page of five rows, the lock flag of
    // parameter k of the current peak; whether its handlers do nothing.
    // The peak number one past the last peak shows the background term's
    // parameters, when there is one: BarParams, BarValue, BarStep, BarMin,
    // BarMax and BarLock address the peak's or the background's entries.
    int BarPeak() const;
    int BarParameter() const;
    int BarPage() const;
    bool BarOnBackground() const;
    int BarParams() const;
    double& BarValue(int k);
    double& BarStep(int k);
    double& BarMin(int k);
    double& BarMax(int k);
    int& BarLock(int k);
    bool FitBarIdle(bool needParameters) const;
    void ReadBarNumber(int id, int& value, int last);
    // Before the user's edit in the fit bar changes the fit state: the undo
    // snapshot (one for a run of bar edits).
    void BeforeBarEdit();
    bool m_bWritingBar = false;
    // A redraw asked for by a bar handler.  One asked for while a redraw
    // runs (the bar's texts go through their handlers) would draw the same
    // picture again: the bar's texts are refreshed once more instead, at
    // the end of the redraw.
    void RedrawForBar();
    // The redraw's drawing, from the empty data region's repair to the data
    // summary.
    void DrawAll(Surface& s);
    bool m_bInRedraw = false, m_bBarRedrawAsked = false;
    // A full redraw on the window's live surface, shown at once.
    void RedrawLive();
    // The automatic fit's dialog; false when cancelled.
    bool AskAutoFit(CAutoFit& settings);
    // A result of the automatic fit and the end of its fit (worked out on
    // the worker) into the working copy, with its report in the log; the
    // report's status lines, "" where the fit gave numbers that are not
    // finite (nothing stored then).
    std::string StoreAutoFit(const CAutoFit& settings, int model, const CFitSearchResult& r, const CFitOutcome& end);
    void FinishAutoFitDisplay();
    // The walk's result for its curve (fitted in the problem `like`):
    // stored where it is fitted, else kept in `doubtful` for the question
    // at the end, the curve left as it is.
    struct CWalkResult {
        int curve;
        CFitSearchResult search;
        CFitOutcome end;
    };
    struct CWalkCounts {
        int fitted = 0, refused = 0, failed = 0;
        std::vector<CWalkResult> doubtful;
    };
    void TakeWalkResult(const CAutoFit& settings, const CFitProblem& like, CWalkResult r, CWalkCounts& counts);
    // A batch's progress report: redraw, R and the parameters in the log.
    void ReportFitProgress();
    double m_fitScratch[kFitPeaks * kFitParams] = {};
    // The font of the axis labels: bold, its height following the screen's.
    CFontSpec LabelFont() const;
    // The contour map's pixels (at most maxW x maxH) and the range of the
    // data (NaN left out; +inf and -inf when nothing else is there).
    std::vector<COLORREF> ContourImage(int& w, int& h, int maxW, int maxH, float& lo, float& hi) const;

    COrvexDoc& m_doc;
    ViewWindow& m_window;
};

}  // namespace orvex
