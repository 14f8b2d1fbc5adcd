#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "FitCurve.h"
#include "FitStarts.h"
#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "document/RecordSpare.h"
#include "fitting/AutoPeaks.h"
#include "fitting/PeakModels.h"
#include "fitting/PeakUncertainty.h"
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
    if (o.loss == FitLoss::Poisson) doc.m_weightVar = kPoissonWeights;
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

// Start peaks from the --init file, found on the curve (--auto), or the
// record's own.
bool SetStartPeaks(COrvexDoc& doc, const CFitOptions& o, const CInitPeaks* init, std::string& error) {
    if (init != nullptr) return PeaksFromFile(doc, *init, error);
    if (o.autoPeaks > 0) {
        if (o.regionStart >= 0) {
            doc.m_2DStartPoint = o.regionStart;
            doc.m_2DEndPoint = std::min(o.regionEnd, doc.m_points - 1);
        }
        if (doc.FindAutoPeaks(o.autoPeaks, doc.m_a) != o.autoPeaks) {
            error = "--auto needs a peak model (0, 1 or 3) and at least 5 points";
            return false;
        }
        doc.m_fitpeaknum = o.autoPeaks;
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
// peaks, locks, region and background.
bool SetUpFit(COrvexDoc& doc, const CFitOptions& o, const CInitPeaks* init, CCurveFit& fit) {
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
    return true;
}

// The automatic peaks placed as on a curve without a background (on the
// curve less the background term's start values where overBackground),
// beside that start, refining only the best candidate; empty when they
// cannot be placed.
std::vector<double> PlacedAgain(COrvexDoc& doc, int peaks, bool overBackground, COrvexDoc::PlacingWeights weights) {
    const int n = doc.Points();
    const std::vector<float> counts(doc.m_y, doc.m_y + n);
    const CFitModel model = doc.FitModel();
    if (overBackground)
        for (int i = 0; i < n; ++i)
            doc.m_y[i] -= static_cast<float>(BackgroundValue(model.background, doc.m_a + kBackgroundSlot, doc.m_x[i]));
    std::vector<double> a(doc.m_a, doc.m_a + kMaxPeaks * kMaxParams);
    const int background = doc.m_fitBackground;
    doc.m_fitBackground = kNoBackground;
    const int placed = doc.FindAutoPeaks(peaks, a.data(), weights, true);
    doc.m_fitBackground = background;
    std::copy(counts.begin(), counts.end(), doc.m_y);
    std::copy(doc.m_a + kBackgroundSlot, doc.m_a + kBackgroundSlot + kBackgroundParamsMax, a.begin() + kBackgroundSlot);
    if (placed != peaks) a.clear();
    return a;
}

// Threads for the starts of one curve: the cores shared by the -j curves
// fitted at a time.
int StartThreads(const CFitOptions& o) { return std::max(CoreCount() / std::max(o.jobs, 1), 1); }

// A start's result as the curve's fit: its parameters into the document.
void TakeStart(COrvexDoc& doc, const CStartResult& r, CCurveFit& fit) {
    std::copy(r.a.begin(), r.a.end(), doc.m_a);
    fit.steps = r.steps;
    fit.stop = r.stop;
    fit.start = r.start;
    fit.measure = r.measure;
}

// The starts of the fit from the start peaks set up, and with --auto from
// peaks placed again, each screened against the best so far: with a
// background, over the background by counting statistics; under the
// Poisson loss (whose first placement weighs by counting statistics too),
// on the curve by the weights A^-n alone, which hold where counting
// weights let a broad peak at its limits take the whole curve.  False,
// with the reason, when every step was rejected at a trial point that is
// not finite.
bool FitFromStarts(COrvexDoc& doc, const CFitOptions& o, CCurveFit& fit) {
    doc.PrepareFit();
    const int threads = StartThreads(o);
    CStartResult r = RunStarts(doc.FitData(), doc.FitModel(), doc.m_a, o, threads);
    const auto another = [&](const std::vector<double>& a) {
        if (a.empty()) return;
        const CStartResult other = ScreenedStart(doc.FitData(), doc.FitModel(), a.data(), o, r, threads);
        if (other.measure < r.measure) r = other;
    };
    if (o.autoPeaks > 0 && doc.FitModel().background != kNoBackground)
        another(PlacedAgain(doc, o.autoPeaks, true, COrvexDoc::PlacingWeights::Counting));
    if (o.autoPeaks > 0 && o.loss == FitLoss::Poisson)
        another(PlacedAgain(doc, o.autoPeaks, false, COrvexDoc::PlacingWeights::Plain));
    TakeStart(doc, r, fit);
    fit.starts = std::max(o.starts, 1);
    if (!r.rejected) return true;
    fit.error = "every step of the fit was rejected: the model is not a finite number near the start values";
    return false;
}

// BIC of a fit of n points and m free parameters from what it lowered:
// the Poisson deviance, or the likelihood of Gaussian (l2, chi-square) or
// Laplace (l1, sum |y - f|) residuals of a common unknown scale.
double InformationCriterion(FitLoss loss, double measure, int n, int m) {
    const double penalty = m * std::log(static_cast<double>(n));
    if (loss == FitLoss::Poisson) return measure + penalty;
    return (loss == FitLoss::L1 ? 2.0 : 1.0) * n * std::log(std::max(measure, 1e-300) / n) + penalty;
}

// The fit of n peaks from the fit of n - 1 (prevA) with one more peak
// placed where they leave the most, kept in the document when it is better
// than the fit from the n peaks placed afresh.
void FitFromFewerPeaks(COrvexDoc& doc, const CFitOptions& o, std::vector<double> prevA, int n, CCurveFit& fit) {
    if (!AddInitialPeak(doc.FitData(), doc.FitModel(), prevA.data(), n - 1)) return;
    const CStartResult r = RunStarts(doc.FitData(), doc.FitModel(), prevA.data(), o, StartThreads(o));
    if (!r.rejected && r.measure < fit.measure) TakeStart(doc, r, fit);
}

// --auto any: the automatic peaks and their fit for 1, 2, ... peaks until
// two counts in a row did not lower the criterion (or 10); the fit of the
// count with the lowest one is the result, and the note says what was
// tried.
bool FitAnyCount(COrvexDoc& doc, const CFitOptions& o, CCurveFit& fit) {
    int best = 0, worse = 0;
    double lowest = HUGE_VAL;
    std::string tried;
    CCurveFit kept;
    std::vector<double> keptA, prevA;  // the chosen fit's parameters, the last count's
    for (int n = 1; n <= kMaxPeaks && worse < 2; ++n) {
        CFitOptions one = o;
        one.autoPeaks = n;
        CCurveFit trial;
        if (!SetUpFit(doc, one, nullptr, trial) || !FitFromStarts(doc, one, trial)) {
            tried += Format("%s%d (%s)", tried.empty() ? "" : ", ", n, trial.error.c_str());
            ++worse;
            prevA.clear();
            continue;
        }
        if (!prevA.empty()) FitFromFewerPeaks(doc, one, prevA, n, trial);
        prevA.assign(doc.m_a, doc.m_a + kMaxPeaks * kMaxParams);
        const CFitData d = doc.FitData();
        const double ic = InformationCriterion(o.loss, trial.measure, d.last - d.first + 1, CountFree(doc.FitModel()));
        const double fom = ComputeFitQuality(d, doc.FitModel(), doc.m_a).fom;
        fit.counts.push_back({n, ic, fom});
        tried += Format("%s%d (BIC %.6g, FOM %.3g %%)", tried.empty() ? "" : ", ", n, ic, fom);
        worse = ic < lowest ? 0 : worse + 1;
        if (ic < lowest) {
            lowest = ic;
            best = n;
            kept = trial;
            keptA.assign(doc.m_a, doc.m_a + kMaxPeaks * kMaxParams);
        }
    }
    if (best == 0) {
        fit.error = "--auto any: no peak count could be fitted: " + tried;
        return false;
    }
    // The chosen count's set-up again, with its fit's parameters.
    CFitOptions chosen = o;
    chosen.autoPeaks = best;
    if (!SetUpFit(doc, chosen, nullptr, kept)) return false;
    std::copy(keptA.begin(), keptA.end(), doc.m_a);
    fit.steps = kept.steps;
    fit.stop = kept.stop;
    fit.start = kept.start;
    fit.starts = kept.starts;
    fit.measure = kept.measure;
    fit.note += std::string(fit.note.empty() ? "" : "; ") + "--auto any: tried " + tried +
                Format("; chose %d peaks, the lowest BIC", best);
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
    if (o.autoAny ? !FitAnyCount(*doc, o, fit) : !SetUpFit(*doc, o, init, fit) || !FitFromStarts(*doc, o, fit)) return;
    // As the fit ends in the window: the quality with the weights the user
    // set, the peak results into the curve's slots.
    const double norm = doc->PrepareFit();
    const CFitModel model = doc->FitModel();
    // The Poisson loss knows its variances: its uncertainties are not
    // scaled by the residuals.
    fit.quality =
        ComputeFitQuality(doc->FitData(), model, doc->m_a,
                          o.loss == FitLoss::Poisson ? UncertaintyScale::Unscaled : UncertaintyScale::Residuals);
    if (!FiniteFit(model, doc->m_a, fit.quality.chisq)) {
        fit.error = "the fit gave a chi-square or parameters that are not finite numbers";
        return;
    }
    fit.r = 1.0 - fit.quality.chisq / norm;
    doc->m_fitR = fit.r;
    fit.loss = o.loss;
    fit.deviance = o.loss == FitLoss::Poisson ? fit.quality.chisq : 0.0;
    doc->StoreFitResults();
    fit.model = doc->m_fitFunc;
    fit.peaks = doc->m_fitpeaknum;
    fit.params = doc->m_fitparanum;
    fit.points = doc->m_points;
    fit.first = doc->FitData().first;
    fit.last = doc->FitData().last;
    fit.heatingRate = doc->m_heatRate;
    std::copy(doc->m_a, doc->m_a + kMaxPeaks * kMaxParams, fit.a);
    std::copy(doc->m_ia, doc->m_ia + kMaxPeaks * kMaxParams, fit.free);
    for (int p = 0; p < model.peaks; ++p)
        for (int k = 0; k < model.paraNum; ++k)
            fit.atLimit[FreeIndex(p, k, model.paraNum)] =
                model.free[FreeIndex(p, k, model.paraNum)] != 0 && AtLimit(model, doc->m_a, p, k);
    fit.background = model.background;
    for (int i = 0; i < BackgroundParams(model.background); ++i)
        fit.atLimit[kBackgroundSlot + i] =
            model.free[kBackgroundSlot + i] != 0 && BackgroundAtLimit(model, doc->m_a, i);
    std::copy(doc->m_peakPos, doc->m_peakPos + kMaxPeaks, fit.pos);
    std::copy(doc->m_peakHeight, doc->m_peakHeight + kMaxPeaks, fit.height);
    std::copy(doc->m_peakArea, doc->m_peakArea + kMaxPeaks, fit.area);
    for (int p = 0; p < model.peaks; ++p) {
        fit.areaU[p] = PeakAreaUncertainty(doc->FitData(), model, doc->m_a, fit.quality, p, fit.area[p]);
        fit.posU[p] = PeakPositionUncertainty(doc->FitData(), model, doc->m_a, fit.quality, p, fit.pos[p]);
    }
    fit.row = StoredFitResults(*doc)[static_cast<std::size_t>(doc->m_2DPrevCurve)];
    fit.row.name = path;
    if (!o.dataDir.empty()) {
        doc->RefreshFitCurves();
        fit.dataText = FitDataText(*doc);
    }
    fit.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace orvex
