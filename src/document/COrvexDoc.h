// The one document of the program: every datum (2D store, working copy of
// the current curve, 3D spectrum, fit state, display settings, texts, undo)
// and the document operations shared by the commands.  All storage is
// allocated at full capacity when the document is constructed and never
// grows; counts say how much of each array is in use.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/DocLimits.h"
#include "document/RecordSpare.h"
#include "document/UndoHistory.h"
#include "document/ZeroedStorage.h"
#include "fitting/FitEnd.h"
#include "fitting/FitQuality.h"
#include "fitting/FitSearch.h"
#include "fitting/LmEngine.h"
#include "fitting/UserFormula.h"
#include "formats/InstrumentFile.h"
#include "platform/Archive.h"
#include "platform/Colour.h"
#include "platform/TextFileReader.h"
#include "platform/Ui.h"

namespace orvex {

// A point's sigma under the weights: A^-n of A = X (weightVar 0) or Y (any
// other), an A below 1 taken as 1, in single precision.
double WeightSigma(float x, float y, int weightVar, float weightExp);

// How an instrument file's record was measured, as the record's spare
// bytes keep it.
spare::CMeasurementField MeasurementOf(const CInstrumentRecord& r);

struct CPendingRows;  // a snapshot's spectrum rows still to be copied (UndoState.cpp)
struct CAutoFit;      // the automatic fit's settings (FitDialogs.h)

// Why the automatic fit cannot run on problem p (empty when it can): a
// model it cannot place peaks of, no heating rate, fewer than 5 points, a
// point that is not a finite number, no count above zero, or a negative
// count under the Poisson loss.
std::string AutoFitRefusal(const CFitProblem& p);

class COrvexDoc {
public:
    explicit COrvexDoc(Ui& ui);
    ~COrvexDoc() = default;
    COrvexDoc(const COrvexDoc&) = delete;
    COrvexDoc& operator=(const COrvexDoc&) = delete;

    Ui& GetUi() { return m_ui; }

    // ---- Framework operations -------------------------------------------
    // Writes one record (storing) or reads one (loading; the three leading
    // words are read but not compared).
    void Serialize(CArchive& ar);
    // Clears the path name; the data are not touched.  Returns 1.
    int OnNewDocument();
    // Clears m_bChanged and writes the current record to path; 1 on success,
    // 0 after the failure has been reported.
    int OnSaveDocument(const std::string& path);
    // Opening a named file from the command line or the recent-file list:
    // asks about unsaved data, then reads it as the Open command does.
    // 1 when it was read, 0 when cancelled or not read.
    int OnOpenDocument(const std::string& path);
    // OnOpenDocument for each path in turn (the files named on the command
    // line), up to the first that is not read; the fitted curves and the
    // ranges are computed once at the end.  1 when every file was read.
    int OpenNamedFiles(const std::vector<std::string>& paths);

    // ---- Commands of the document ----------------------------------------
    void OnFileNew();     // 57600
    void OnEditUndo();    // 32857
    void OnEditRedo();    // 32858
    void OnFileSaveAs();  // 57604
    // 57601; returns the number of data files read (0 also when cancelled).
    int OnFileOpen();
    void OnFileSave();       // 57603, F2
    void OnFileSaveAll2D();  // 32893
    void OnViewFileInfo();   // 32911: file-information pane on or off
    // 32883 log X, 32884 log Y, 32900 X as channel, 32863 heating curve 2D,
    // 32888 show all curves, 32879 linear temperature fit, 32923 residual
    // strip: the flag flips.
    void OnToggleDisplay(int command);
    void OnViewRedraw();  // 32792
    // 32796 background, 32798 axes and texts, 32799 curve.
    void OnChooseColour(int command);
    // Exchanges the X and Y axes of the spectrum (wavelength <-> temperature).
    void Transpose3D();

    // ---- Undo history --------------------------------------------------------
    // The parts of the document a command may change: the working copy and
    // its slot; the spectrum in use; one of the two by the mode; the mode,
    // the working copy and every stored curve (with their points when rows,
    // with `fill` free slots about to be filled, and the file names of the
    // first `names` slots).
    CUndoScope CurveScope() const;
    CUndoScope SpectrumScope() const;
    CUndoScope CurrentDataScope() const;
    CUndoScope StoreScope(bool rows, int fill = 0, int names = 0) const;
    // Every data-changing command calls this before it changes anything:
    // the state `scope` covers is kept for Undo under the command's number,
    // the data count as changed and the redo states go.  With a non-zero
    // mergeKey, the same command with the same key, mode and slot right
    // after it adds to that entry (keys held down).  False when the budget
    // cannot hold it: the command goes on and cannot be undone (the log
    // says so).
    bool TakeUndoSnapshot(int command, const CUndoScope& scope, int mergeKey = 0);
    bool TakeUndoSnapshot(int command) { return TakeUndoSnapshot(command, CurrentDataScope()); }
    // TakeUndoSnapshot without the message when it fails.
    bool TryUndoSnapshot(int command, const CUndoScope& scope, int mergeKey = 0);
    // A command that gives up after its snapshot: the state goes back to
    // the snapshot, which leaves the history.
    void CancelUndoSnapshot();
    // Adds a scope to the entry of the running command (an Open about to
    // replace the spectrum).
    bool ExtendUndoSnapshot(const CUndoScope& scope);
    const CUndoHistory& UndoHistory() const { return m_undo; }
    // Counts the data's changes: every snapshot a command takes, every Undo
    // and Redo (what a view shows of the data it may no longer match).
    std::uint64_t DataChanges() const { return m_dataChanges; }
    // The budget of the history and of the background spectrum together.
    void SetUndoBudget(std::size_t bytes);
    // The bytes the background spectrum holds now (they count against the
    // budget).
    void SetBackground3DBytes(std::size_t bytes);

    // ---- Document operations ---------------------------------------------
    void LoadCurve(int index);
    void StoreCurve();
    void CommitCurve();
    // Every range from the data.
    void UpdateRanges();
    // Every stored curve's ranges and the view's from their data (after a
    // change of the curves that leaves the spectrum alone).
    void UpdateStoredCurveRanges();
    // The ranges of what may have changed since they were last kept: the
    // spectrum's once it was marked changed, the current curve's, and the
    // view ranges.  Curves that are read or loaded keep their ranges as they
    // arrive, so this gives what UpdateRanges gives wherever the data
    // changed through the document's own operations.
    void UpdateChangedRanges();
    // Every change of the spectrum that does not end with UpdateRanges
    // marks its ranges out of date; its data regions are kept inside the
    // columns and rows in use.
    void MarkSpectrumChanged() {
        m_b3DRangesStale = true;
        KeepSpectrumRegionsInside();
    }
    void KeepSpectrumRegionsInside();
    // Changes the spectrum's rows in use through `change`, a few rows
    // [first, end) at a time on the cores, and scans each piece for the
    // ranges right after its change, while it is in the cache: the change
    // and the scan after it are one pass over the matrix.  The ranges are
    // then those of a full scan.
    void ChangeSpectrumRows(const std::function<void(int first, int end)>& change);
    // TakeUndoSnapshot(command) and ChangeSpectrumRows(change) in one pass:
    // each piece of rows goes into the snapshot just before it changes,
    // while it is in the cache.  For a command whose only change of the
    // data is `change`; where the budget cannot hold the snapshot the change
    // still runs, as after TakeUndoSnapshot (false then).
    bool ChangeSpectrumRowsWithUndo(int command, const std::function<void(int first, int end)>& change);
    // The same for a change that goes down bands of columns: `change` calls
    // keep(row, from, to) just before it changes columns [from, to) of a row
    // (from the cores, for parts that do not overlap; each row's part from
    // column 0 among them), for every part of every row in use, also the
    // parts it leaves as they are.
    using SpectrumPartKeeper = std::function<void(int row, int from, int to)>;
    bool ChangeSpectrumWithUndo(int command, const std::function<void(const SpectrumPartKeeper& keep)>& change);
    // The ranges after one cell of the spectrum changed: its row's, its
    // column's and the intensity range.
    void UpdateSpectrumCellRanges(int row, int col);
    void RefreshFitCurves();

    // Reads the record after the three leading words: 0 failed (a message was
    // shown, nothing changed), 1 a spectrum, 2 a glow curve into slot
    // m_2DPrevCurve.
    int ReadRecord(CArchive& ar);
    // How the Open command fared with one selected file.
    enum class OpenOutcome { Read, NotRead, Abort };
    // Reads one file as the Open command does, of the kind its extension or
    // its first bytes tell: a record (.orx, or the record's leading words),
    // tab-separated text data (.prn), an instrument or text curve file
    // (InstrumentFile.h); a file of no kind known is refused with a message.
    OpenOutcome OpenDataFile(const std::string& path);
    OpenOutcome OpenRecordFile(const std::string& path);
    // Reads a tab-separated text file: 0 nothing read, 1 a spectrum, 2 a
    // glow curve into slot m_2DPrevCurve.
    int ReadTextData(CTextFileReader& file);
    // Reads every TL record of a Risø BIN/BINX or lexsyg XSYG file, or every
    // curve of a text file (InstrumentFile.h), into the store from slot
    // m_2DFiles on, each named "path#N" (a text file's only curve: "path");
    // the message log lists the records left out (not TL, no glow curve,
    // store full), what was done to each curve, and a fault of the file.
    // Returns the records read.
    int ReadInstrumentRecords(const std::string& path, InstrumentKind kind);
    // The store slots opening these files may fill: the TL records of BIN/BINX
    // and XSYG files, one for any other file (the Open's undo step covers them).
    // The instrument files read for it are kept until the Open ends, so that
    // ReadInstrumentRecords does not read and parse them again.
    int SlotsToOpen(const std::vector<std::string>& paths);

    // Byte length of the record Serialize writes for the current data.
    std::int64_t RecordLength() const;
    // Writes stored curve `slot` as a record from its own stored fields.
    void WriteStoredCurve(CArchive& ar, int slot);

    void ComputeHeatingAxis(const std::uint8_t* header);
    static void CleanHeaderText(char* text);
    // Index 0..1023: file information of that stored curve; any other value:
    // of the spectrum.  Shows the text in the file-information pane.
    std::string BuildFileInfo(int index);
    // BuildFileInfo, unless the text shown was built from the same header,
    // measurement and title (a step of the history that left them as they
    // were).
    void RefreshFileInfo(int index);
    void ShowDataSummary();
    void UpdateTitle();
    // Kind 1: status line and status bar texts; any other kind: message log,
    // which keeps its newest kMessageLogKeep bytes once it has grown past
    // kMessageLogLimit (the older lines give way to one line saying so), so
    // that a fit left running does not fill the memory with reports.
    void RefreshInfoPane(int kind);
    static constexpr std::size_t kMessageLogLimit = std::size_t{1} << 20, kMessageLogKeep = 768u << 10;
    static constexpr const char* kMessageLogCut = "……较早的信息已删去，只保留最新的部分。\r\n";
    // The line the log gets for a step the history had no room for.
    static constexpr const char* kCannotUndo = "\r\n撤消内存不足：这一步无法撤消。";
    // Fits the information pane's boxes to its size (at every full redraw).
    void LayoutInfoPane();

    // Value of peak p of the current fit model at abscissa x.
    double EvaluatePeak(double x, int p) const;
    // Position, height and area of fitted peak p over the data region into
    // m_peakPos, m_peakHeight, m_peakArea (PeakProperties.h); true when the
    // peak's maximum lies beyond the region.
    bool ComputePeakProperties(int p);
    // Value of the compiled user formula for peak p at x (model 4).
    double EvaluateFormula(double x, int p) const;
    // Asks for a formula file (or takes `path`) and compiles it (model 4);
    // false when the user cancelled, true otherwise (also when the file
    // could not be read: then "没有找到文件!" was shown and the previous
    // formula stays).
    bool LoadFormulaFile(const std::string& path = {});
    // The fit state's initial values, with the fitted curves cleared.
    void InitFitDefaults();
    // The defaults of model m_fitFunc (model 4: a formula file, asked for
    // unless formulaPath names it) and an empty peak list.
    void SetupFitModel(const std::string& formulaPath = {});
    // The limits of the built-in model m_fitFunc (0..3), peaks untouched.
    void SetModelLimits();
    // Switches the background term to `kind` (FitBackground.h): its limits,
    // free parameters, and start values from the curve's data region (a
    // kind already on keeps its values).  The user formula has none.
    void SetFitBackground(int kind);
    // The background's limits where they are kept (a formula model may
    // have used those entries).
    void SetBackgroundLimits();
    void OnFitFunction();          // 32885
    void OnFitWeight();            // 32887
    void OnExportFitParameters();  // 32882
    void OnExportFitData();        // 32886
    void OnExportResultsTable();   // 32921
    void OnAddFitPeak();           // 32865
    void OnDeleteFitPeak();        // 32866
    void OnAutoFitPeaks();         // 32920
    // Peaks of the current model (0, 1 or 3) placed over the data region by
    // AutoInitialPeaks on copies of the region's points, while the user
    // waits (and may cancel).  Writes a (the ParamIndex layout, starting
    // from m_a) and returns the number placed; 0 when nothing was placed
    // (another model, an empty region, cancelled), a then unchanged.  The
    // points weigh as the fit weighs them (FitSigma), by counting statistics
    // (CountingSigma) or by the weights A^-n alone (PlacingSigma); a
    // search's further placements refine only their best candidate
    // (bestOnly).
    enum class PlacingWeights { Fit, Counting, Plain };
    int FindAutoPeaks(int count, double* a, PlacingWeights weights = PlacingWeights::Fit, bool bestOnly = false);
    // "Parameter k: v\t" for every parameter of every peak in use, a line
    // per peak (CR LF), as the fit's reports and the automatic peaks log them.
    std::string ParameterLines() const;

    // The fit engine on the document's arrays (the data region, the weights
    // m_weight as sigma, the model, the locks m_ia and the limits).
    CFitData FitData() const;
    CFitModel FitModel() const;
    // The model of a curve's own fit (a stored one's): its peaks, parameter
    // count, model number, background kind and heating rate, with the
    // document's locks, limits and formula.
    CFitModel FitModelFor(int peaks, int paraNum, int func, int background, double beta) const;
    CLmState LmState();
    // False when no step can be made (nothing or too much free, no points).
    bool LmStep();
    // Why the current curve cannot be fitted; empty when it can.
    std::string FitRefusal() const;
    // The current model is one of the kinetics models and the curve has no
    // heating rate: its peaks cannot be computed.
    bool NeedsHeatRate() const;
    // The start of a fit: the weights sigma = A^-n of every point (A = Y or
    // X), the engine's start marker and the count of free parameters.
    // Returns sum y^2 / sigma^2 over the data region, the denominator of R.
    double PrepareFit();
    // Point i's sigma as PrepareFit computes it: A^-n (in single
    // precision), and under the Poisson loss that of counting statistics,
    // which serves only the norm of R.
    double FitSigma(int i) const;
    // Point i's sigma of counting statistics, sqrt(y) (a count below 1 as 1).
    double CountingSigma(int i) const;
    // Point i's sigma A^-n of the weights alone, whatever the loss.
    double PlacingSigma(int i) const;
    // Peak positions, heights and areas, and the results into the current
    // curve's slots; outside[p] (where given) says which maxima lie beyond
    // the region.
    void StoreFitResults(bool* outside = nullptr);
    // The end of a fit worked out elsewhere (FitEnd.h, on the working
    // copy's fit) into R, the peak results and the current curve's slots;
    // nothing when it is not finite.
    void TakeFitOutcome(const CFitOutcome& out);
    // The working copy's fit as the fit search takes it (FitSearch.h): its
    // points, region, loss, weights, model, limits, locks, parameters and
    // peaks.
    CFitProblem FitProblem() const;
    // The working copy's loss (m_fitLoss).
    FitLoss CurveLoss() const;
    // A search's result into the working copy: its parameters and peak
    // count, and its model and limits (a general-order search may end in
    // the first order).  A search without a result changes nothing.
    void TakeFitSearch(const CFitSearchResult& r);
    // The end of every fit, at the working copy's parameters: the quality
    // under the fit's weights and loss (the Poisson loss's uncertainties
    // unscaled), R, the peak results stored into the current curve's slots
    // and their uncertainties.  Nothing is stored when chi-square or a
    // parameter is not a finite number (finite false).
    CFitOutcome FinishFitResults();
    // The automatic fit of the working copy with settings d: its problem,
    // every parameter free, under d's loss and background term (placed
    // afresh where it is not the curve's own), the document unchanged; the
    // same problem on stored curve `slot` (its points, region and heating
    // rate, the background placed on it); and a result into the working
    // copy with those settings.
    CFitProblem AutoFitProblem(const CAutoFit& d) const;
    CFitProblem AutoFitProblemOf(const CFitProblem& like, int slot) const;
    void TakeAutoFit(const CAutoFit& d, const CFitSearchResult& r);
    // The many-curves fit's visit: the working copy is stored, then curve
    // `index` becomes current with its points, region and heating rate and
    // the fit state of the curve before it (model, weights, locks); the
    // peaks are the curve's own stored ones when it has peaks of that
    // model and parameter count, else those of the curve before it.
    void LoadCurveForFit(int index);

    // Sum of the counts over the data region, in single precision.
    float RegionArea() const;

    // The heating rate a header's measurement segment gives (byte 323).
    static float HeaderHeatRate(const std::uint8_t* header);
    // Stored curve slot's heating rate: its own, else its header's.
    float StoredHeatRate(int slot) const {
        return m_2DHeatRate[slot] > 0 ? m_2DHeatRate[slot] : HeaderHeatRate(m_2DHeader[slot]);
    }
    // The working copy's heating rate as the curve's own: 0 where it is
    // that of the curve's header (or outside 0.001..100 K/s).
    float OwnHeatRate() const;

    // Slot of the current curve for reading, kept inside the store even
    // while m_2DPrevCurve points at the free slot of a full store.
    int CurrentSlot() const;

    // The counts kept inside the arrays (a record or a command may have left
    // one outside), and the data regions inside the points and columns in
    // use: what every reader of the arrays takes.
    int Points() const { return std::clamp(m_points, 0, kMaxPoints); }
    int Rows3D() const { return std::clamp(m_3DRows, 0, kMaxRows); }
    int Cols3D() const { return std::clamp(m_3DCols, 0, kMaxCols); }
    int StoredPoints(int slot) const { return std::clamp(m_2DPoints[slot], 0, kMaxPoints); }
    int StoredCurves() const { return std::clamp(m_2DFiles, 0, kMaxCurves); }
    CRange Region2D() const { return Inside(m_2DStartPoint, m_2DEndPoint, Points()); }
    CRange Region3D() const { return Inside(m_3DRegionStart, m_3DRegionEnd, Cols3D()); }

    // ---- 2D store ---------------------------------------------------------
    int m_2DFiles = 0;
    int m_2DPrevCurve = 0;
    std::array<std::string, kMaxCurves> m_2DFileName;
    std::uint8_t m_2DHeader[kMaxCurves][kHeaderSize] = {};
    CZeroedMatrix<float, kMaxCurves, kMaxPoints> m_2DX;
    CZeroedMatrix<float, kMaxCurves, kMaxPoints> m_2DY;
    int m_2DPoints[kMaxCurves];
    int m_2DStartPoints[kMaxCurves] = {};
    int m_2DEndPoints[kMaxCurves];
    float m_2DFitPara[kMaxCurves][kMaxPeaks][kMaxParams] = {};  // [slot][peak][k]
    int m_2DFitPeakNum[kMaxCurves] = {};
    int m_2DFitParaNum[kMaxCurves] = {};
    float m_2DFitR[kMaxCurves] = {};
    int m_2DWeightVar[kMaxCurves] = {};
    float m_2DWeightExp[kMaxCurves] = {};
    int m_2DFitBackground[kMaxCurves] = {};  // the background term's kind (FitBackground.h)
    int m_2DFitLoss[kMaxCurves] = {};        // what the curve's fit lowers (FitLoss as an int)
    int m_2DFitFunc[kMaxCurves] = {};
    float m_2DPeakPos[kMaxCurves][kMaxPeaks] = {};
    float m_2DPeakHeight[kMaxCurves][kMaxPeaks] = {};
    float m_2DPeakArea[kMaxCurves][kMaxPeaks] = {};
    int m_2DXMin[kMaxCurves] = {};
    int m_2DXMax[kMaxCurves] = {};
    int m_2DYMin[kMaxCurves] = {};
    int m_2DYMax[kMaxCurves] = {};
    // Heating rate of each curve in K/s where it is not that of its header's
    // heating program (byte 323); 0: the header's.
    float m_2DHeatRate[kMaxCurves] = {};
    // How each curve read from an instrument file was measured (RecordSpare.h).
    spare::CMeasurementField m_2DMeasurement[kMaxCurves] = {};
    // The dose the user gave each curve (RecordSpare.h), before the instrument's.
    spare::CDoseEntryField m_2DDoseEntry[kMaxCurves] = {};
    float m_heatTemp[kMaxPoints] = {};
    float m_2DBackground[kMaxPoints] = {};

    // ---- Working copy of the current curve --------------------------------
    float m_x[kMaxPoints] = {};
    float m_y[kMaxPoints] = {};
    int m_points = 250;
    int m_2DStartPoint = 0;
    int m_2DEndPoint = 0;
    int m_2DPrevPoint = 0;
    int m_2DViewXMin = 0, m_2DViewXMax = 0, m_2DViewYMin = 0, m_2DViewYMax = 0;

    // ---- Fit state of the current curve -----------------------------------
    double m_a[kMaxPeaks * kMaxParams] = {};  // ParamIndex(p, k)
    int m_fitparanum = 0;
    int m_fitpeaknum = 0;
    float m_fitPeakY[kMaxPeaks][kMaxPoints] = {};
    float m_fitY[kMaxPoints] = {};
    int m_fitCurPeak = 0;
    int m_fitCurPara = 0;
    double m_fitR = 0;
    int m_weightVar = 0;
    int m_fitFunc = 0;
    float m_weightExp = 0;
    // What the fit lowers (FitLoss as an int: 0 least squares with the
    // weights, 1 least absolute deviations, 2 the Poisson deviance); kept
    // with the curve in the record's spare bytes.
    int m_fitLoss = 0;
    // The fit's background term (FitBackground.h): its kind here, its
    // parameters at m_a[kBackgroundSlot..], locks at m_ia[kBackgroundSlot..],
    // limits at m_paraMin/m_paraMax[kBackgroundLimit..]; its curve.
    int m_fitBackground = 0;
    float m_fitBackgroundY[kMaxPoints] = {};
    double m_peakPos[kMaxPeaks] = {};
    double m_peakHeight[kMaxPeaks] = {};
    double m_peakArea[kMaxPeaks] = {};
    double m_weight[kMaxPoints] = {};
    double m_alpha[kLmSize][kLmSize] = {};
    double m_alphaSave[kLmSize][kLmSize] = {};
    double m_lmWork[kLmSize][kLmSize] = {};
    double m_chisq = 0;
    double m_ochisq = 0;
    double m_paraMin[kMaxParams] = {};  // by k, for every peak
    double m_paraMax[kMaxParams] = {};
    int m_ia[kMaxPeaks * kMaxParams] = {};  // FreeIndex(p, k, m_fitparanum); non-zero: free
    int m_mfit = 0;
    double m_aSave[kMaxPeaks * kMaxParams] = {};  // FreeIndex: the parameters before a step
    double m_beta[kMaxPeaks * kMaxParams] = {};   // the engine's, by free parameter
    double m_da[kMaxPeaks * kMaxParams] = {};     // the engine's, by free parameter
    double m_lmVec[kMaxPeaks * kMaxParams] = {};  // the engine's, by free parameter
    double m_step[kMaxPeaks * kMaxParams] = {};   // ParamIndex(p, k): the fit bar's spin factor
    double m_alamda = 0;

    // What the fitted curves were last computed from; RefreshFitCurves
    // computes them again only when one of these differs.
    struct CFitCurveInputs {
        bool valid = false;
        int points = 0, peaks = 0, func = 0, background = 0;
        float heatRate = 0;
        double a[kMaxPeaks * kMaxParams] = {};
        float x[kMaxPoints] = {};
    };
    CFitCurveInputs m_fitCurveInputs;

    // The compiled user formula (model kUserFormula).
    CFormula m_formula;

    // ---- 3D spectrum -------------------------------------------------------
    int m_b3D = 0;
    std::string m_strTitle3D = "无标题";
    std::uint8_t m_3DHeader[kHeaderSize] = {};
    CZeroedMatrix<float, kMaxRows, kMaxCols> m_3DData;
    CZeroedMatrix<float, kMaxRows, kMaxCols> m_3DBackground;
    int m_b3DBackground = 0;
    std::size_t m_3DBackgroundBytes = 0;  // pages of m_3DBackground written, for the undo budget
    float m_3DXAxis[kMaxCols] = {};
    float m_3DYAxis[kMaxRows] = {};
    int m_3DCols = 1000;
    int m_3DRows = 250;
    int m_3DRegionStart = 0, m_3DRegionEnd = 0;
    int m_3DRegionStartY = 0, m_3DRegionEndY = 0;
    int m_3DCurRow = 0, m_3DCurCol = 0;
    int m_3DArrA[kMaxRows] = {};
    int m_3DArrB[kMaxRows] = {};
    int m_3DArrC[kMaxCols] = {};
    int m_3DArrD[kMaxCols] = {};
    int m_3DRangeXMin = 0, m_3DRangeXMax = 0;
    int m_3DRangeYMin = 0, m_3DRangeYMax = 0;
    int m_3DRangeZMin = 0, m_3DRangeZMax = 0;
    int m_bXIsTemp = 0;

    // ---- Display flags and colours ------------------------------------------
    int m_bContour = 0;
    int m_bLogX = 0, m_bLogY = 0;
    int m_bXAsChannel = 1;
    // Whether the user switched the X axis (32900) since the start: the
    // pictures for publication show temperatures unless channels were chosen.
    bool m_bXAsChannelChosen = false;
    int m_bShowAll2D = 0;
    int m_bKeyFlag = 0;
    int m_bCursorSet = 0;
    int m_bShowHeatCurve = 0, m_bTempFit = 0;
    // The residual strip under a fitted glow curve (32923).
    int m_bShowResiduals = 0;
    int m_bHeatCurve2D = 1;
    int m_bShowInfo = 1;
    COLORREF m_bkColor = 0x730000;
    COLORREF m_axisColor = 0x00FF00;
    COLORREF m_curveColor = 0x00FFFF;
    CPen m_penCurve{1, 0x00FFFF};
    CPen m_penAxis{2, 0x00FF00};
    CPen m_penRed{1, 0x0000FF};
    CPen m_penGrid{2, 0x005000};

    // ---- Settings and texts ------------------------------------------------
    float m_heatRate = 5.0f;
    char m_tempUnit = 0;
    int m_calcOp = 0;
    float m_calcValue = 0;
    int m_calcCurrentOnly = 0;
    std::string m_strInfo;
    std::string m_strStatus1, m_strStatus2;

    // ---- Change tracking -----------------------------------------------------
    int m_bChanged = 0;

    // ---- Framework state ---------------------------------------------------
    std::string m_strPathName;  // path of the last open or save through the framework
    std::string m_strTitle;     // document title shown in the main window's caption

private:
    // What the file information shown was built from.
    struct CFileInfoSource {
        bool built = false;
        int index = -1;  // a stored curve, or -1: the spectrum
        std::uint8_t header[kHeaderSize] = {};
        spare::CMeasurementField measurement;
        spare::CDoseEntryField doseEntry;
        std::string title3D;
    };
    CFileInfoSource m_fileInfoSource;
    // The header the file information of `index` is built from.
    std::uint8_t* FileInfoHeader(int index);
    // InitFitDefaults but the fitted curves (at construction they are zero
    // already: 350 KB not written twice).
    void InitFitParameters();
    template <class IO>
    void VisitUndoPart(const CUndoPart& part, IO& io);
    template <class IO>
    void VisitWorkingCurve(IO& io);
    template <class IO>
    void VisitSlot(int slot, IO& io);
    template <class IO>
    void VisitSpectrumHead(IO& io);
    // `lengths` (where given) receives how far each trimmed array of the
    // scope is in use now, in the order the parts visit them; RestorePiece
    // takes them (where given) instead of measuring the arrays again.
    // With `pending`, the spectrum's rows are left for pending to copy (the
    // rest of the piece is written).
    bool CapturePiece(const CUndoScope& scope, CUndoPiece& piece, std::vector<int>* lengths = nullptr,
                      CPendingRows* pending = nullptr);
    bool TrySnapshot(int command, const CUndoScope& scope, int mergeKey, CPendingRows* pending);
    std::size_t UndoScopeBytes(const CUndoScope& scope);
    void RestorePiece(CUndoPiece& piece, const std::vector<int>* lengths = nullptr);
    void ReturnTo(const CUndoEntry& e);
    CUndoEntry Exchange(CUndoEntry& entry);
    void HistoryStep(bool redo);
    void AfterHistoryStep();
    void UndoOutOfMemory();
    CUndoHistory m_undo;
    std::uint64_t m_dataChanges = 0;

    void WriteRecord(CArchive& ar);
    void UpdateSpectrumRanges();
    void ScanSpectrumBlocks(const std::function<void(int first, int end)>* change);
    // The spectrum's ranges gathered over blocks of rows (an Open scans each
    // block as it arrives), then finished from the column ranges.
    struct CSpectrumScan {
        std::vector<float> lo, hi;  // running column ranges; empty before the first block
    };
    void ScanSpectrumRows(int first, int end, CSpectrumScan& scan);
    void FinishSpectrumRanges(const CSpectrumScan& scan);
    void UpdateCurveRanges(int j);
    void UpdateIntensityRange(int rows);
    void CopyViewRanges();
    bool m_b3DRangesStale = false;  // a new document's spectrum is zero, as are its ranges
    void HandleReadResult(int result, const std::string& path);
    // The glow curve of another reader's record into the next slot, named
    // `name`, with its own heating rate and the record's texts for the
    // header's user, sample, description and supplement (shown in the file
    // information, kept by Save and Undo); false when the store is full.
    bool StoreReadCurve(const std::string& name, const CInstrumentRecord& r);
    void StoreReadSpectrum(const std::string& name, const CInstrumentRecord& r);
    // The instrument file at path as SlotsToOpen read it (taken from
    // m_openFiles), else read now.
    CInstrumentFile OpenedInstrumentFile(const std::string& path, InstrumentKind kind);
    // OnOpenDocument without its final EndOfOpen.
    int OpenNamedFile(const std::string& path);
    // StoreCurve with the slot's ranges.
    void StoreWorkingCopy();
    // The Open commands' undo snapshot before `files` files are read, and
    // its extension before the first spectrum read replaces the one held.
    void TakeOpenSnapshot(int command, int files);
    void BeforeSpectrumReplaced();
    bool m_bSpectrumUndoPending = false;
    // The instrument files SlotsToOpen read for the Open under way, by path.
    std::vector<std::pair<std::string, CInstrumentFile>> m_openFiles;
    // The automatic fit's sigma of p's points under its loss, and (where
    // asked) its background term to be placed on its curve by the search.
    void WeighAutoFit(CFitProblem& p, bool placeBackground) const;
    // The peak results and R into the current curve's slots.
    void StorePeakResults();
    // Model, weights, counts and heating rate of the curve into slot s.
    void StoreFitSettings(int s);
    // The points, region and heating rate of stored curve `index` into the
    // working copy (its fit state stays).
    void CopyCurvePoints(int index);
    // LoadCurve without the fitted curves and the ranges, for loops that
    // compute them once at their end (EndOfOpen).
    void CopyToWorkingCopy(int index);
    // What every way of opening ends with: the fitted curves of the curve
    // that ended up current, and the ranges.
    void EndOfOpen();
    // Name of the current data: the spectrum's or the current curve's.
    const std::string& CurrentDataName() const;
    int Read3DRecord(CArchive& ar, std::int32_t kind, std::int64_t fileLength, const std::uint8_t* header);
    int Read2DRecord(CArchive& ar, std::int64_t fileLength, const std::uint8_t* header);

    Ui& m_ui;
};

}  // namespace orvex
