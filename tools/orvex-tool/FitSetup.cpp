#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "FitCurve.h"
#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "document/RecordSpare.h"
#include "fitting/FitSearch.h"
#include "fitting/PeakModels.h"
#include "platform/BatchUi.h"
#include "platform/Format.h"
#include "platform/PathNames.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

// A curve in x and y into the working copy of slot 0, named path.
void PutCurve(COrvexDoc& doc, const std::string& path, const std::vector<float>& x, const std::vector<float>& y) {
    doc.m_points = static_cast<int>(std::min<std::size_t>(x.size(), kMaxPoints));
    std::copy(x.begin(), x.begin() + doc.m_points, doc.m_x);
    std::copy(y.begin(), y.begin() + doc.m_points, doc.m_y);
    doc.m_2DStartPoint = 0;
    doc.m_2DEndPoint = doc.m_points - 1;
    doc.m_2DFiles = 1;
    doc.m_2DPrevCurve = 0;
    doc.m_2DFileName[0] = path;
    doc.m_fitpeaknum = 0;
    doc.m_heatRate = 0;
}

// The curve's own heating rate; --heating-rate fills only a curve without
// one.  The kinetics models cannot do without.
bool ChooseHeatingRate(COrvexDoc& doc, const CFitOptions& o, bool ownPeaks, CCurveFit& fit) {
    if (doc.m_heatRate > 0) {
        if (o.heatingRate > 0 && static_cast<float>(o.heatingRate) != doc.m_heatRate)
            fit.note = Format("the curve's own heating rate %g K/s is used, not --heating-rate %g",
                              static_cast<double>(doc.m_heatRate), o.heatingRate);
        return true;
    }
    if (o.heatingRate > 0) {
        doc.m_heatRate = static_cast<float>(o.heatingRate);
        return true;
    }
    if (!UsesHeatingRate(ownPeaks ? doc.m_fitFunc : std::max(o.model, 0))) return true;
    fit.error = "the curve has no heating rate of its own: give --heating-rate K/S";
    return false;
}

// The model: the record's with its peaks (and the limits of that model), or
// the one asked for, without peaks.
bool SetModel(COrvexDoc& doc, const CFitOptions& o, bool ownPeaks, std::string& error) {
    if (ownPeaks) {
        if (IsBuiltInModel(doc.m_fitFunc)) {
            doc.SetModelLimits();
        } else if (o.formula.empty() || !std::ifstream(o.formula)) {
            error = "the record's peaks are of the formula model: give --formula FILE";
            return false;
        } else {
            doc.LoadFormulaFile(o.formula);
        }
        return true;
    }
    doc.m_fitFunc = o.model < 0 ? 0 : o.model;
    doc.m_fitpeaknum = 0;
    if (doc.m_fitFunc == kUserFormula && !std::ifstream(o.formula)) {
        error = o.formula + ": cannot be read";
        return false;
    }
    doc.SetupFitModel(o.formula);
    std::fill(doc.m_ia, doc.m_ia + kMaxPeaks * kMaxParams, 1);
    return true;
}

// The weights (before the automatic peaks, which are placed with them), then
// the limits: the model's, then the --init file's, then the command line's.
void SetWeightsAndLimits(COrvexDoc& doc, const CFitOptions& o, const CInitPeaks* init) {
    if (o.weightVar >= 0) doc.m_weightVar = o.weightVar;
    doc.m_fitLoss = static_cast<int>(o.loss);
    if (o.exponentGiven) doc.m_weightExp = static_cast<float>(o.exponent);
    if (init != nullptr) {
        for (std::size_t k = 0; k < init->min.size(); ++k) doc.m_paraMin[k] = init->min[k];
        for (std::size_t k = 0; k < init->max.size(); ++k) doc.m_paraMax[k] = init->max[k];
    }
    for (const auto& [k, v] : o.minOverride) doc.m_paraMin[k] = v;
    for (const auto& [k, v] : o.maxOverride) doc.m_paraMax[k] = v;
}

// The start peaks with their locks from the --init file.
bool PeaksFromFile(COrvexDoc& doc, const CInitPeaks& init, std::string& error) {
    const int K = doc.m_fitparanum;
    doc.m_fitpeaknum = static_cast<int>(init.peaks.size());
    for (int p = 0; p < doc.m_fitpeaknum; ++p) {
        const std::vector<double>& v = init.peaks[static_cast<std::size_t>(p)];
        if (static_cast<int>(v.size()) != K) {
            error = Format("--init: peak %d has %d values, the model takes %d", p, static_cast<int>(v.size()), K);
            return false;
        }
        const std::vector<int>& lock =
            init.locks[static_cast<std::size_t>(p)].empty() ? init.allLocks : init.locks[static_cast<std::size_t>(p)];
        for (int k = 0; k < K; ++k) {
            doc.m_a[ParamIndex(p, k)] = v[static_cast<std::size_t>(k)];
            doc.m_ia[FreeIndex(p, k, K)] =
                k < static_cast<int>(lock.size()) && lock[static_cast<std::size_t>(k)] != 0 ? 0 : 1;
        }
    }
    return true;
}

// Start peaks from the --init file, or the record's own; with --auto they
// are found on the curve by the search (over the region given).
bool SetStartPeaks(COrvexDoc& doc, const CFitOptions& o, const CInitPeaks* init, std::string& error) {
    if (init != nullptr) return PeaksFromFile(doc, *init, error);
    if (o.autoPeaks > 0 || o.autoAny) {
        // Counted already for the checks before the fit; placed by the search.
        doc.m_fitpeaknum = o.autoAny ? 1 : o.autoPeaks;
        return true;
    }
    if (doc.m_fitpeaknum != 0) return true;
    error = "no start peaks: give --init FILE or --auto N";
    return false;
}

bool SetRegion(COrvexDoc& doc, const CFitOptions& o, std::string& error) {
    if (o.regionStart < 0) return true;
    if (o.regionEnd >= doc.m_points) {
        error = Format("--region: the curve has %d points", doc.m_points);
        return false;
    }
    doc.m_2DStartPoint = o.regionStart;
    doc.m_2DEndPoint = o.regionEnd;
    return true;
}

// The background term of --background, on the fit region: start values
// from the data or the --init file's, its limits with --min/--max over them
// (parameters 7 to 9), its locks.
bool SetBackground(COrvexDoc& doc, const CFitOptions& o, const CInitPeaks* init, std::string& error) {
    if (o.background < 0) return true;
    if (o.background != kNoBackground && !IsBuiltInModel(doc.m_fitFunc)) {
        error = "--background: the formula model has no background term";
        return false;
    }
    doc.m_fitBackground = kNoBackground;
    doc.SetFitBackground(o.background);
    for (const auto& [k, v] : o.minOverride)
        if (k >= kBackgroundLimit) doc.m_paraMin[k] = v;
    for (const auto& [k, v] : o.maxOverride)
        if (k >= kBackgroundLimit) doc.m_paraMax[k] = v;
    if (init == nullptr) return true;
    const int n = BackgroundParams(doc.m_fitBackground);
    if (!init->background.empty() && static_cast<int>(init->background.size()) != n) {
        error = Format("--init: the background line has %d values, the background takes %d",
                       static_cast<int>(init->background.size()), n);
        return false;
    }
    for (int i = 0; i < n && !init->background.empty(); ++i) doc.m_a[kBackgroundSlot + i] = init->background[i];
    for (int i = 0; i < n && i < static_cast<int>(init->backgroundLocks.size()); ++i)
        doc.m_ia[kBackgroundSlot + i] = init->backgroundLocks[static_cast<std::size_t>(i)] != 0 ? 0 : 1;
    return true;
}

// The fit state before the fit: heating rate, model, weights, limits, start
// peaks, locks, region and background; the search's problem from it.
bool SetUpFit(COrvexDoc& doc, const CFitOptions& o, const CInitPeaks* init, CCurveFit& fit, CFitProblem& problem) {
    const bool ownPeaks = o.model < 0 && !init && o.autoPeaks == 0 && !o.autoAny && doc.m_fitpeaknum > 0;
    if (!ChooseHeatingRate(doc, o, ownPeaks, fit) || !SetModel(doc, o, ownPeaks, fit.error)) return false;
    SetWeightsAndLimits(doc, o, init);
    if (!SetStartPeaks(doc, o, init, fit.error) || !SetRegion(doc, o, fit.error) ||
        !SetBackground(doc, o, init, fit.error))
        return false;
    fit.error = doc.FitRefusal();
    if (!fit.error.empty()) return false;
    const CFitData d = doc.FitData();
    for (int t = d.first; t <= d.last; ++t)
        if (!std::isfinite(d.x[t]) || !std::isfinite(d.y[t])) {
            fit.error = Format("point %d of the curve is not a finite number (%g, %g)", t + 1, d.x[t], d.y[t]);
            return false;
        }
    problem = doc.FitProblem();
    return true;
}

// Threads for the starts of one curve: the cores shared by the -j curves
// fitted at a time.
int StartThreads(const CFitOptions& o) { return std::max(CoreCount() / std::max(o.jobs, 1), 1); }

// What makes a fit degenerate, in words.
std::string FaultText(const CPeakFault& f, const double* tm) {
    switch (f.kind) {
    case PeakFault::NoHeight:
        return Format("the peak at %.1f K has no height (Im %.3g, below 1e-6 of the largest count)", tm[f.peak],
                      f.value);
    case PeakFault::AtLimits: return Format("the peak at %.1f K sits at a limit in every free parameter", tm[f.peak]);
    case PeakFault::TooClose: break;
    }
    return Format("the peaks at %.1f K and %.1f K are closer than half the narrower one's FWHM (%.3g K)", tm[f.peak],
                  tm[f.other], f.value);
}

// The search the options ask for, its result in the document.
bool Search(COrvexDoc& doc, const CFitOptions& o, const CFitProblem& problem, CCurveFit& fit) {
    CSearchOptions search;
    search.peaks = o.autoAny ? 0 : o.autoPeaks;
    search.anyCount = o.autoAny;
    search.starts = {o.maxSteps, std::max(o.starts, 1), StartThreads(o)};
    const CFitSearchResult r = RunFitSearch(problem, search);
    fit.status = r.status;
    fit.error = r.error;
    if (!r.HasResult()) return false;
    doc.TakeFitSearch(r);
    fit.steps = r.steps;
    fit.stop = r.stop;
    fit.start = r.start;
    fit.starts = r.starts;
    fit.measure = r.measure;
    fit.capped = r.capped;
    fit.faults = r.faults;
    std::string tried;
    fit.counts = r.counts;
    for (const CSearchCount& c : r.counts)
        tried += Format("%s%d%s (BIC %.6g, FOM %.3g %%%s%s)", tried.empty() ? "" : ", ", c.peaks,
                        c.model == kFirstOrder && problem.model != kFirstOrder ? " first order" : "", c.criterion,
                        c.fom, c.status == FitStatus::Fitted ? "" : (std::string(", ") + StatusName(c.status)).c_str(),
                        c.screened ? ", screened" : "");
    if (o.autoAny)
        fit.note += std::string(fit.note.empty() ? "" : "; ") + "--auto any: tried " + tried +
                    Format("; chose %d peaks, the lowest BIC", r.peaks);
    if (r.capped) fit.warnings.push_back("--auto any stopped at 10 peaks with the criterion still falling");
    if (r.model != problem.model)
        fit.warnings.push_back(
            "every general-order peak ended at b's lower limit: fitted in the first-order model, "
            "which the criterion prefers");
    if (r.negativeCounts > 0)
        fit.warnings.push_back(
            Format("%d points of the data region hold negative counts (fitted as they are)", r.negativeCounts));
    return true;
}

}  // namespace

// Reads the curve into the working copy of slot 0: a record or text data
// through the Open command, else the curve given (a record of an instrument
// file or a text file's curve, with its own heating rate); what was done to
// it goes into note.
bool ReadFitCurve(COrvexDoc& doc, CBatchUi& ui, const std::string& path, const CRecordCurve* given, std::string& error,
                  std::string& note) {
    if (given == nullptr) {
        const int before = ui.MessageCount();
        ui.QueueOpenPaths({path});
        if (doc.OnFileOpen() != 1 || ui.MessageCount() != before) {
            error = ui.MessageCount() != before ? ui.LastMessage() : "not read";
            return false;
        }
        if (doc.m_b3D != 0) {
            error = "a spectrum, not a glow curve";
            return false;
        }
        return true;
    }
    const CInstrumentRecord& r = given->record;
    if (!r.error.empty() || r.x.empty()) {
        error = r.error.empty() ? "the record holds no point" : r.error;
        return false;
    }
    PutCurve(doc, path, r.x, r.y);
    doc.m_2DMeasurement[0] = MeasurementOf(r);
    if (spare::IsHeatRate(static_cast<float>(r.heatingRate))) doc.m_heatRate = static_cast<float>(r.heatingRate);
    for (const std::string& n : r.notes) note += (note.empty() ? "" : "; ") + n;
    return true;
}

void FitOne(const std::string& path, const CFitOptions& o, const CInitPeaks* init, CCurveFit& fit,
            const CRecordCurve* given, const std::function<void(const COrvexDoc&)>& onRead) {
    const auto t0 = std::chrono::steady_clock::now();
    fit.path = path;
    CBatchUi ui(nullptr);
    auto doc = std::make_unique<COrvexDoc>(ui);
    if (!ReadFitCurve(*doc, ui, path, given, fit.error, fit.note)) return;
    if (onRead) onRead(*doc);
    CFitOptions use = o;
    const bool ownPeaks = o.model < 0 && doc->m_fitpeaknum > 0;
    if (o.anyCountWithoutPeaks && init == nullptr && o.autoPeaks == 0 && !o.autoAny && !ownPeaks) {
        use.autoAny = true;
        fit.peaksFound = true;
    }
    CFitProblem problem;
    if (!SetUpFit(*doc, use, init, fit, problem)) {
        fit.status = FitStatus::Refused;
        return;
    }
    if (!Search(*doc, use, problem, fit)) return;
    // As the fit ends in the window: the quality with the weights the user
    // set, the peak results into the curve's slots.
    const CFitOutcome end = doc->FinishFitResults();
    if (!end.finite) {
        fit.status = FitStatus::Failed;
        fit.error = "the fit gave a chi-square or parameters that are not finite numbers";
        return;
    }
    const CFitModel model = doc->FitModel();
    fit.quality = end.quality;
    fit.r = end.r;
    fit.loss = o.loss;
    fit.deviance = o.loss == FitLoss::Poisson ? fit.quality.chisq : 0.0;
    fit.model = doc->m_fitFunc;
    fit.peaks = doc->m_fitpeaknum;
    fit.params = doc->m_fitparanum;
    fit.points = doc->m_points;
    fit.first = doc->FitData().first;
    fit.last = doc->FitData().last;
    fit.heatingRate = doc->m_heatRate;
    std::copy(doc->m_a, doc->m_a + kMaxPeaks * kMaxParams, fit.a);
    std::copy(doc->m_ia, doc->m_ia + kMaxPeaks * kMaxParams, fit.free);
    std::copy(std::begin(end.atLimit), std::end(end.atLimit), fit.atLimit);
    fit.background = model.background;
    std::copy(doc->m_peakPos, doc->m_peakPos + kMaxPeaks, fit.pos);
    std::copy(doc->m_peakHeight, doc->m_peakHeight + kMaxPeaks, fit.height);
    std::copy(doc->m_peakArea, doc->m_peakArea + kMaxPeaks, fit.area);
    std::copy(std::begin(end.posU), std::end(end.posU), fit.posU);
    std::copy(std::begin(end.areaU), std::end(end.areaU), fit.areaU);
    std::copy(std::begin(end.tmOutside), std::end(end.tmOutside), fit.tmOutside);
    for (int p = 0; p < model.peaks; ++p)
        if (end.tmOutside[p])
            fit.warnings.push_back(
                Format("the maximum of the peak at %.1f K lies outside the data region", fit.pos[p]));
    for (const CPeakFault& f : fit.faults) fit.error += (fit.error.empty() ? "" : "; ") + FaultText(f, fit.pos);
    fit.row = StoredFitResults(*doc)[static_cast<std::size_t>(doc->m_2DPrevCurve)];
    fit.row.name = path;
    if (!o.dataDir.empty()) {
        doc->RefreshFitCurves();
        fit.dataText = FitDataText(*doc);
    }
    fit.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace orvex
