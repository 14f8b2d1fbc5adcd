// The results table of the window: every stored curve with fitted peaks,
// its fit judged again over its data region with the fit settings in force
// (locks, limits, the loss its weights choose), and the command that writes
// the table.
#include <algorithm>

#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "document/ResultsTable.h"
#include "document/FitFiles.h"
#include "fitting/FitBackground.h"
#include "fitting/FitQuality.h"
#include "fitting/PeakUncertainty.h"
#include "fitting/PeakModels.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

// What one curve's results are computed from: the working copy for the
// current curve (it may be newer than its slot), the slot for the others.
struct CCurveSource {
    // Both point into the document's own arrays, so a source is good only while the document stays
    // unchanged; the parameters and peak values below are copies.
    const float *x, *y;
    int points, start, end;
    int weightVar;
    float weightExp;
    int loss;
    int peaks, params, func, background;
    double beta;
    double a[kMaxPeaks * kMaxParams];
    double pos[kMaxPeaks], height[kMaxPeaks], area[kMaxPeaks];
};

// Every member must come from the same side, working copy or slot j: mixing them would judge one
// fit's parameters against another's data or settings.
CCurveSource SourceOf(const COrvexDoc& d, int j) {
    CCurveSource c{};
    const bool working = j == d.CurrentSlot();
    c.x = working ? d.m_x : d.m_2DX[j];
    c.y = working ? d.m_y : d.m_2DY[j];
    c.points = working ? d.Points() : d.StoredPoints(j);
    c.start = working ? d.m_2DStartPoint : d.m_2DStartPoints[j];
    c.end = working ? d.m_2DEndPoint : d.m_2DEndPoints[j];
    c.weightVar = working ? d.m_weightVar : d.m_2DWeightVar[j];
    c.weightExp = working ? d.m_weightExp : d.m_2DWeightExp[j];
    c.loss = working ? d.m_fitLoss : d.m_2DFitLoss[j];
    // The counts are held to the array sizes because the loops in ResultsOf index fixed arrays
    // with them.
    c.peaks = std::clamp(working ? d.m_fitpeaknum : d.m_2DFitPeakNum[j], 0, kMaxPeaks);
    c.params = std::clamp(working ? d.m_fitparanum : d.m_2DFitParaNum[j], 0, kMaxParams);
    c.func = working ? d.m_fitFunc : d.m_2DFitFunc[j];
    c.background = working ? d.m_fitBackground : d.m_2DFitBackground[j];
    c.beta = working ? d.m_heatRate : d.StoredHeatRate(j);
    // All peaks are copied, in use or not, and the slot's [p][k] layout is flattened to the
    // ParamIndex order of the working copy.
    for (int p = 0; p < kMaxPeaks; ++p) {
        for (int k = 0; k < kMaxParams; ++k)
            c.a[ParamIndex(p, k)] = working ? d.m_a[ParamIndex(p, k)] : d.m_2DFitPara[j][p][k];
        c.pos[p] = working ? d.m_peakPos[p] : d.m_2DPeakPos[j][p];
        c.height[p] = working ? d.m_peakHeight[p] : d.m_2DPeakHeight[j][p];
        c.area[p] = working ? d.m_peakArea[p] : d.m_2DPeakArea[j][p];
    }
    return c;
}

CResultsCurve ResultsOf(const COrvexDoc& d, int j) {
    CCurveSource c = SourceOf(d, j);
    // One element at least, so that a curve without points still gives a valid pointer. Sigma
    // covers the whole curve, not just the region, because it shares its point numbers with x and
    // y.
    std::vector<double> sigma(static_cast<std::size_t>(std::max(c.points, 1)));
    for (int i = 0; i < c.points; ++i)
        sigma[static_cast<std::size_t>(i)] = WeightSigma(c.x[i], c.y[i], c.weightVar, c.weightExp);
    // Codes 1 and 2 select L1 and Poisson; any other value counts as L2.
    const FitLoss loss = c.loss == 1 ? FitLoss::L1 : c.loss == 2 ? FitLoss::Poisson : FitLoss::L2;
    const CRange region = Inside(c.start, c.end, c.points);
    const CFitData data{c.x, c.y, sigma.data(), region.first, region.last, loss};
    const CFitModel model = d.FitModelFor(c.peaks, c.params, c.func, c.background, c.beta);
    const CFitQuality q = ComputeFitQuality(data, model, c.a, UncertaintyScaleOf(loss));

    CResultsCurve r;
    SplitRecordName(d.m_2DFileName[j], r.file, r.record);
    r.curve = j;
    r.model = c.func;
    r.fom = q.fom;
    r.reducedChisq = q.reducedChisq;
    r.loss = LossName(loss);
    r.heatingRate = c.beta;
    r.single = true;
    // The background belongs to the curve, so its limits are tested once here and then added to
    // every peak.
    bool backgroundLimits[kBackgroundParamsMax] = {};
    for (int i = 0; i < BackgroundParams(model.background); ++i)
        backgroundLimits[i] = BackgroundAtLimit(data, model, c.a, i);
    // Here p is the stored peak number, not the output row. If the order is 2, 0, 1, the first row
    // takes its parameters, position and uncertainties from peak 2.
    for (const int p : PeaksByTemperature(c.pos, c.peaks)) {
        double u[kMaxParams] = {};
        bool limit[kMaxParams] = {};
        for (int k = 0; k < c.params; ++k) {
            // The uncertainties are indexed with the curve's own parameter count, unlike c.a;
            // entries from c.params on stay zero.
            u[k] = q.uncertainty[FreeIndex(p, k, c.params)];
            limit[k] = AtLimit(model, c.a, p, k);
        }
        CResultsPeak peak =
            ResultsPeak(c.func, c.params, c.a + ParamIndex(p, 0), u, limit, c.pos[p], c.height[p], c.area[p]);
        AddBackgroundLimits(peak, backgroundLimits, BackgroundParams(model.background));
        peak.uTm = PeakPositionUncertainty(data, model, c.a, q, p, c.pos[p]);
        peak.uArea = PeakAreaUncertainty(data, model, c.a, q, p, c.area[p]);
        r.peaks.push_back(peak);
    }
    return r;
}

}  // namespace

std::vector<CResultsCurve> StoredResultsTable(const COrvexDoc& d) {
    std::vector<CResultsCurve> curves;
    // The current slot may lie past the stored curves: with 3 stored and slot 3 current, the bound
    // is 4, so the working copy is still listed.
    const int stored = std::max(d.StoredCurves(), d.CurrentSlot() + 1);
    for (int j = 0; j < std::min(stored, kMaxCurves); ++j) {
        const bool working = j == d.CurrentSlot();
        // This makes the same choice as SourceOf, so a fit not yet stored in its slot counts.
        // Skipped curves leave gaps in the curve numbers, since each result keeps its slot index.
        if ((working ? d.m_fitpeaknum : d.m_2DFitPeakNum[j]) <= 0) continue;
        curves.push_back(ResultsOf(d, j));
    }
    return curves;
}

// Does nothing in spectrum mode, and writes no file when no curve has fitted peaks.
void COrvexDoc::OnExportResultsTable() {  // 32921
    if (m_b3D != 0) return;
    const std::vector<CResultsCurve> curves = StoredResultsTable(*this);
    if (curves.empty()) {
        m_ui.MessageBox("没有拟合过的曲线，无法输出拟合结果表!");
        return;
    }
    // UTF-8 as it stands (the table is read by programs), LF line ends.
    WriteCsvExport(*this, "_results", ResultsTableCsv(curves), true);
}

}  // namespace orvex
