#include "FitTool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "FitOptions.h"
#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "document/FitFiles.h"
#include "fitting/FitBatch.h"
#include "fitting/FitQuality.h"
#include "fitting/PeakModels.h"
#include "platform/BatchUi.h"
#include "platform/Format.h"
#include "platform/PathNames.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

constexpr double kConverged = 1e-10;   // relative change of chi-square over a batch
constexpr double kConvergedL1 = 1e-6;  // ... of sum |y - f| (reweighting moves it a little)
constexpr double kStuckLambda = 1e12;

// What one curve's fit gave.
struct CCurveFit {
    std::string path;
    std::string error;  // empty when fitted
    std::string note;   // said on standard error beside the results
    int model = 0, peaks = 0, params = 0, points = 0, first = 0, last = 0;
    double heatingRate = 0;
    double a[kMaxPeaks * kMaxParams] = {};
    int free[kMaxPeaks * kMaxParams] = {};
    CFitQuality quality;
    double r = 0;
    double pos[kMaxPeaks] = {}, height[kMaxPeaks] = {}, area[kMaxPeaks] = {};
    int steps = 0;
    std::string stop;
    double seconds = 0;
    CFitResultRow row;
    std::string dataText;
};

bool IsRecordOrPrn(const std::string& path) {
    std::string ext = Extension(path);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "orx" || ext == "prn";
}

// Reads the curve into the working copy of slot 0.
bool ReadCurve(COrvexDoc& doc, CBatchUi& ui, const std::string& path, std::string& error) {
    if (IsRecordOrPrn(path)) {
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
    std::vector<float> x, y;
    if (!ReadTwoColumnText(path, x, y, error)) return false;
    doc.m_points = static_cast<int>(x.size());
    std::copy(x.begin(), x.end(), doc.m_x);
    std::copy(y.begin(), y.end(), doc.m_y);
    doc.m_2DStartPoint = 0;
    doc.m_2DEndPoint = doc.m_points - 1;
    doc.m_2DFiles = 1;
    doc.m_2DPrevCurve = 0;
    doc.m_2DFileName[0] = path;
    doc.m_fitpeaknum = 0;
    doc.m_heatRate = 0;
    return true;
}

// The fit state before the fit: model, limits, start peaks, locks, weights,
// region and heating rate.
bool SetUpFit(COrvexDoc& doc, const CFitOptions& o, const CInitPeaks* init, CCurveFit& fit) {
    std::string& error = fit.error;
    const bool ownPeaks = o.model < 0 && !init && o.autoPeaks == 0 && doc.m_fitpeaknum > 0;
    // The curve's own heating rate; --heating-rate fills only a curve
    // without one.  The kinetics models cannot do without.
    if (doc.m_heatRate > 0) {
        if (o.heatingRate > 0 && static_cast<float>(o.heatingRate) != doc.m_heatRate)
            fit.note = Format("the curve's own heating rate %g K/s is used, not --heating-rate %g",
                              static_cast<double>(doc.m_heatRate), o.heatingRate);
    } else if (o.heatingRate > 0) {
        doc.m_heatRate = static_cast<float>(o.heatingRate);
    } else if (UsesHeatingRate(ownPeaks ? doc.m_fitFunc : std::max(o.model, 0))) {
        error = "the curve has no heating rate of its own: give --heating-rate K/S";
        return false;
    }
    if (ownPeaks) {
        // The record keeps its peaks, not the limits: those of its model.
        if (IsBuiltInModel(doc.m_fitFunc)) {
            doc.SetModelLimits();
        } else if (o.formula.empty() || !std::ifstream(o.formula)) {
            error = "the record's peaks are of the formula model: give --formula FILE";
            return false;
        } else {
            doc.LoadFormulaFile(o.formula);
        }
    } else {
        doc.m_fitFunc = o.model < 0 ? 0 : o.model;
        doc.m_fitpeaknum = 0;
        if (doc.m_fitFunc == kUserFormula && !std::ifstream(o.formula)) {
            error = o.formula + ": cannot be read";
            return false;
        }
        doc.SetupFitModel(o.formula);
        std::fill(doc.m_ia, doc.m_ia + kMaxPeaks * kMaxParams, 1);
    }
    // The weights before the automatic peaks, which are placed with them.
    if (o.weightVar >= 0) doc.m_weightVar = o.weightVar;
    if (o.exponentGiven) doc.m_weightExp = static_cast<float>(o.exponent);
    const int K = doc.m_fitparanum;
    // Limits: the model's, then the --init file's, then the command line's.
    if (init != nullptr) {
        for (std::size_t k = 0; k < init->min.size(); ++k) doc.m_paraMin[k] = init->min[k];
        for (std::size_t k = 0; k < init->max.size(); ++k) doc.m_paraMax[k] = init->max[k];
    }
    for (const auto& [k, v] : o.minOverride) doc.m_paraMin[k] = v;
    for (const auto& [k, v] : o.maxOverride) doc.m_paraMax[k] = v;
    if (init != nullptr) {
        doc.m_fitpeaknum = static_cast<int>(init->peaks.size());
        for (int p = 0; p < doc.m_fitpeaknum; ++p) {
            const std::vector<double>& v = init->peaks[static_cast<std::size_t>(p)];
            if (static_cast<int>(v.size()) != K) {
                error = Format("--init: peak %d has %d values, the model takes %d", p, static_cast<int>(v.size()), K);
                return false;
            }
            const std::vector<int>& lock = init->locks[static_cast<std::size_t>(p)].empty()
                                               ? init->allLocks
                                               : init->locks[static_cast<std::size_t>(p)];
            for (int k = 0; k < K; ++k) {
                doc.m_a[ParamIndex(p, k)] = v[static_cast<std::size_t>(k)];
                doc.m_ia[FreeIndex(p, k, K)] =
                    k < static_cast<int>(lock.size()) && lock[static_cast<std::size_t>(k)] != 0 ? 0 : 1;
            }
        }
    } else if (o.autoPeaks > 0) {
        if (o.regionStart >= 0) {
            doc.m_2DStartPoint = o.regionStart;
            doc.m_2DEndPoint = std::min(o.regionEnd, doc.m_points - 1);
        }
        if (doc.FindAutoPeaks(o.autoPeaks, doc.m_a) != o.autoPeaks) {
            error = "--auto needs a peak model (0, 1 or 3) and at least 5 points";
            return false;
        }
        doc.m_fitpeaknum = o.autoPeaks;
    } else if (doc.m_fitpeaknum == 0) {
        error = "no start peaks: give --init FILE or --auto N";
        return false;
    }
    if (o.regionStart >= 0) {
        if (o.regionEnd >= doc.m_points) {
            error = Format("--region: the curve has %d points", doc.m_points);
            return false;
        }
        doc.m_2DStartPoint = o.regionStart;
        doc.m_2DEndPoint = o.regionEnd;
    }
    error = doc.FitRefusal();
    return error.empty();
}

// Sum |y - f| over the data region, each residual into r.
double AbsoluteResiduals(COrvexDoc& doc, std::vector<double>& r) {
    const CFitData d = doc.FitData();
    const CFitModel m = doc.FitModel();
    double sum = 0;
    for (int t = d.first; t <= d.last; ++t) {
        r[static_cast<std::size_t>(t)] = d.y[t] - ModelValue(m, doc.m_a, d.x[t]);
        sum += std::fabs(r[static_cast<std::size_t>(t)]);
    }
    return sum;
}

// Batches of the engine until the fit has converged.  l2: a batch lowered
// chi-square by less than 1e-10 of itself (a lambda that ran past 1e12,
// where no step is taken any more, is started again first).  l1: chi-square
// with sigma_t^2 = max(|r_t|, eps) is sum |r_t|; the weights follow the
// residuals after every batch, and the fit ends when sum |y - f| has not
// improved by 1e-6 of itself for three batches; the best point is kept.
void RunToConvergence(COrvexDoc& doc, const CFitOptions& o, CCurveFit& fit) {
    doc.PrepareFit();
    CFitBatch batch;
    double scratch[kMaxPeaks * kMaxParams];
    std::vector<double> r(static_cast<std::size_t>(kMaxPoints), 0.0);
    const CFitData data = doc.FitData();
    double eps = 0;
    for (int t = data.first; t <= data.last; ++t) eps = std::max(eps, std::fabs(static_cast<double>(doc.m_y[t])));
    eps = std::max(eps * 1e-9, 1e-300);
    double best = o.l1 ? AbsoluteResiduals(doc, r) : HUGE_VAL;
    double bestA[kMaxPeaks * kMaxParams];
    std::copy(doc.m_a, doc.m_a + kMaxPeaks * kMaxParams, bestA);
    int stale = 0;
    for (;;) {
        if (o.l1)
            for (int t = data.first; t <= data.last; ++t)
                doc.m_weight[t] = std::sqrt(std::max(std::fabs(r[static_cast<std::size_t>(t)]), eps));
        if (o.l1 || doc.m_alamda > kStuckLambda) doc.m_alamda = -1;
        CLmState s = doc.LmState();
        RunBatch(data, doc.FitModel(), s, batch, scratch, nullptr, nullptr);
        const double now = o.l1 ? AbsoluteResiduals(doc, r) : doc.m_chisq;
        if (now < best - (o.l1 ? kConvergedL1 : kConverged) * std::fabs(best)) {
            stale = 0;
        } else {
            ++stale;
        }
        if (now < best) {
            best = now;
            std::copy(doc.m_a, doc.m_a + kMaxPeaks * kMaxParams, bestA);
        }
        if (stale >= (o.l1 ? 3 : 1) || now == 0) {
            fit.stop = o.l1 ? "sum |y - f| no longer falls" : "chi-square no longer falls";
            break;
        }
        if (batch.steps >= o.maxSteps) {
            fit.stop = Format("--max-steps %d reached", o.maxSteps);
            break;
        }
    }
    std::copy(bestA, bestA + kMaxPeaks * kMaxParams, doc.m_a);
    fit.steps = batch.steps;
}

void FitOne(const std::string& path, const CFitOptions& o, const CInitPeaks* init, CCurveFit& fit) {
    const auto t0 = std::chrono::steady_clock::now();
    fit.path = path;
    CBatchUi ui(nullptr);
    auto doc = std::make_unique<COrvexDoc>(ui);
    if (!ReadCurve(*doc, ui, path, fit.error) || !SetUpFit(*doc, o, init, fit)) return;
    RunToConvergence(*doc, o, fit);
    // As the fit ends in the window: the quality with the weights the user
    // set, the peak results into the curve's slots.
    const double norm = doc->PrepareFit();
    fit.quality = ComputeFitQuality(doc->FitData(), doc->FitModel(), doc->m_a);
    fit.r = 1.0 - fit.quality.chisq / norm;
    doc->m_fitR = fit.r;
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
    std::copy(doc->m_peakPos, doc->m_peakPos + kMaxPeaks, fit.pos);
    std::copy(doc->m_peakHeight, doc->m_peakHeight + kMaxPeaks, fit.height);
    std::copy(doc->m_peakArea, doc->m_peakArea + kMaxPeaks, fit.area);
    fit.row = StoredFitResults(*doc)[static_cast<std::size_t>(doc->m_2DPrevCurve)];
    fit.row.name = path;
    if (!o.dataDir.empty()) {
        doc->RefreshFitCurves();
        fit.dataText = FitDataText(*doc);
    }
    fit.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// E, s and b with their uncertainties where the model has them.
struct CKinetics {
    bool has = false;
    double e, ue, s, us, b, ub;
};

CKinetics KineticsOf(const CCurveFit& f, int p) {
    CKinetics k{};
    if (!UsesHeatingRate(f.model)) return k;
    const double* a = f.a + ParamIndex(p, 0);
    const double* u = f.quality.uncertainty + FreeIndex(p, 0, f.params);
    k.has = true;
    k.e = a[0];
    k.ue = u[0];
    k.s = std::pow(10.0, a[1]);
    k.us = k.s * std::log(10.0) * u[1];  // s = 10^a1
    k.b = f.model == kGeneralOrder ? a[3] : 1.0;
    k.ub = f.model == kGeneralOrder ? u[3] : 0.0;
    return k;
}

void PrintText(const CCurveFit& f, std::FILE* out) {
    std::fprintf(out, "== %s\n", f.path.c_str());
    std::fprintf(out, "model %d (%s), %d peaks, points %d..%d of %d, heating rate %g K/s\n", f.model,
                 FitModelNames()[static_cast<std::size_t>(std::clamp(f.model, 0, 4))].c_str(), f.peaks, f.first, f.last,
                 f.points, f.heatingRate);
    for (int p = 0; p < f.peaks; ++p) {
        std::fprintf(out, "peak %d: Tm %.6g K  Im %.6g  area %.6g", p, f.pos[p], f.height[p], f.area[p]);
        const CKinetics k = KineticsOf(f, p);
        if (k.has) {
            std::fprintf(out, "  E %.6g +- %.2g eV  s %.6g +- %.2g 1/s  b %.6g +- %.2g\n", k.e, k.ue, k.s, k.us, k.b,
                         k.ub);
        } else {
            for (int j = 0; j < f.params; ++j)
                std::fprintf(out, "  a%d %.6g +- %.2g", j, f.a[ParamIndex(p, j)],
                             f.quality.uncertainty[FreeIndex(p, j, f.params)]);
            std::fprintf(out, "\n");
        }
    }
    std::fprintf(out, "FOM %.6g %%  R %.10g  reduced chi-square %.6g  steps %d  time %.0f ms  (%s)\n", f.quality.fom,
                 f.r, f.quality.reducedChisq, f.steps, f.seconds * 1000, f.stop.c_str());
}

// NaN and infinities have no JSON number: null.
nlohmann::json Number(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

nlohmann::json Json(const CCurveFit& f) {
    nlohmann::json j;
    j["file"] = f.path;
    if (!f.error.empty()) {
        j["error"] = f.error;
        return j;
    }
    j["model"] = f.model;
    j["heatingRate"] = Number(f.heatingRate);
    j["region"] = {f.first, f.last};
    j["peaks"] = nlohmann::json::array();
    for (int p = 0; p < f.peaks; ++p) {
        nlohmann::json peak;
        peak["Tm"] = Number(f.pos[p]);
        peak["Im"] = Number(f.height[p]);
        peak["area"] = Number(f.area[p]);
        const CKinetics k = KineticsOf(f, p);
        if (k.has) {
            peak["E"] = Number(k.e);
            peak["uE"] = Number(k.ue);
            peak["s"] = Number(k.s);
            peak["us"] = Number(k.us);
            peak["b"] = Number(k.b);
            peak["ub"] = Number(k.ub);
        }
        for (int q = 0; q < f.params; ++q) {
            peak["parameters"].push_back(Number(f.a[ParamIndex(p, q)]));
            peak["uncertainties"].push_back(Number(f.quality.uncertainty[FreeIndex(p, q, f.params)]));
            peak["locked"].push_back(f.free[FreeIndex(p, q, f.params)] == 0);
        }
        j["peaks"].push_back(peak);
    }
    j["FOM"] = Number(f.quality.fom);
    j["R"] = Number(f.r);
    j["reducedChiSquare"] = Number(f.quality.reducedChisq);
    j["steps"] = f.steps;
    j["seconds"] = f.seconds;
    j["stop"] = f.stop;
    return j;
}

bool WriteGbkFile(const std::string& path, const std::string& text, std::FILE* err) {
    CSafeFileWriter out(path);
    const bool ok = out.Open() && WriteTextCrLf(out.File(), Utf8ToGbk(text)) && out.Commit();
    if (!ok) std::fprintf(err, "orvex-tool: %s: not written: %s\n", path.c_str(), out.ErrorText().c_str());
    return ok;
}

}  // namespace

int ToolFit(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CFitOptions o;
    std::string error;
    if (!ParseFitOptions(args, o, error)) {
        std::fprintf(err, "orvex-tool fit: %s\n", error.c_str());
        return 2;
    }
    CInitPeaks init;
    if (!o.initFile.empty() && !ReadInitFile(o.initFile, init, error)) {
        std::fprintf(err, "orvex-tool fit: %s\n", error.c_str());
        return 1;
    }
    std::vector<CCurveFit> fits(o.files.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < fits.size();)
            FitOne(o.files[i], o, o.initFile.empty() ? nullptr : &init, fits[i]);
    };
    const int jobs = std::min<int>(o.jobs, static_cast<int>(fits.size()));
    RunOnThreads(jobs, [&work](int) { work(); });

    int status = 0;
    nlohmann::json all;
    all["files"] = nlohmann::json::array();
    for (const CCurveFit& f : fits) {
        if (!f.note.empty()) std::fprintf(err, "orvex-tool fit: %s: %s\n", f.path.c_str(), f.note.c_str());
        if (!f.error.empty()) {
            std::fprintf(err, "orvex-tool fit: %s: %s\n", f.path.c_str(), f.error.c_str());
            status = 1;
        } else if (!o.json) {
            PrintText(f, out);
        }
        if (o.json) all["files"].push_back(Json(f));
    }
    if (o.json) std::fprintf(out, "%s\n", all.dump(2).c_str());

    if (!o.paramsOut.empty()) {
        std::vector<CFitResultRow> rows;
        int peaks = 0, params = 0;
        for (const CCurveFit& f : fits)
            if (f.error.empty()) {
                rows.push_back(f.row);
                peaks = std::max(peaks, f.peaks);
                params = std::max(params, f.params);
            }
        if (!WriteGbkFile(o.paramsOut, FitParameterText(rows, peaks, params), err)) status = 1;
    }
    if (!o.dataDir.empty())
        for (const CCurveFit& f : fits)
            if (f.error.empty()) {
                const std::string name = FileNamePart(f.path);
                const std::string target = o.dataDir + "/" + name.substr(0, name.find('.')) + "_fitdata.csv";
                if (!WriteGbkFile(target, f.dataText, err)) status = 1;
            }
    return status;
}

}  // namespace orvex
