/*
 * Turns a CCurveFit into its output forms: text on a stream, a JSON object, a curve of the results
 * table, and files on disk. The text, JSON and table forms go through the peaks in the order of
 * PeakOrder and take E, s and b from PeakResults, so they agree on order and kinetics. Json
 * accepts a curve without results and ends early for it; PrintText does not check, so its caller
 * asks HasResults first. The two file writers report a failure on err and return false.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "FitCurve.h"
#include "JsonNumber.h"
#include "document/FitDialogs.h"
#include "document/ResultsTable.h"
#include "fitting/FitBackground.h"
#include "fitting/FitLayout.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

// A peak's row of the results table, with E, s and b and their
// uncertainties where the model has them.
CResultsPeak PeakResults(const CCurveFit& f, int p) {
    // Both arrays start zeroed, so entries past the model's parameters read as no uncertainty and
    // not at a limit. The clamp below keeps the loop inside them.
    double u[kMaxParams] = {};
    bool limit[kMaxParams] = {};
    for (int k = 0; k < std::clamp(f.params, 0, kMaxParams); ++k) {
        // Uncertainties, limit flags and locks are indexed with FreeIndex, which depends on the
        // parameter count; the values in f.a use ParamIndex, which does not. One index must not be
        // used for the other array.
        u[k] = f.quality.uncertainty[FreeIndex(p, k, f.params)];
        limit[k] = f.atLimit[FreeIndex(p, k, f.params)];
    }
    CResultsPeak r = ResultsPeak(f.model, std::clamp(f.params, 0, kMaxParams), f.a + ParamIndex(p, 0), u, limit,
                                 f.pos[p], f.height[p], f.area[p]);
    // ResultsPeak receives the position and area without their uncertainties, so these are filled
    // in afterwards.
    r.uTm = f.posU[p];
    r.uArea = f.areaU[p];
    return r;
}

// The peaks' slots in order of their temperature of maximum.
std::vector<int> PeakOrder(const CCurveFit& f) { return PeaksByTemperature(f.pos, std::clamp(f.peaks, 0, kMaxPeaks)); }

// What the loss was and where the uncertainties come from.
const char* UncertaintyBasis(FitLoss loss) {
    // There is no default: L2 leaves the switch and shares the final return with any value outside
    // the enum.
    switch (loss) {
    case FitLoss::Poisson: return "the Fisher information of the counts at the result, unscaled";
    case FitLoss::L1: return "the curvature of the last reweighting, scaled by the reduced chi-square (approximate)";
    case FitLoss::L2: break;
    }
    return "the curvature scaled by the reduced chi-square: they assume equal variances of the points "
           "(or those the weights set)";
}

const char* BackgroundName(int kind) {
    return kind == kExpBackground ? "exp" : kind == kLinearBackground ? "linear" : "none";
}

}  // namespace

// Expects a fit with results. A fit that has results but is not Fitted, such as a degenerate one,
// gets a status line first and then its full results.
void PrintText(const CCurveFit& f, std::FILE* out) {
    std::fprintf(out, "== %s\n", f.path.c_str());
    if (f.status != FitStatus::Fitted) std::fprintf(out, "status %s: %s\n", StatusName(f.status), f.error.c_str());
    // The clamp protects only the name lookup; the model number is printed as it is. The points
    // are zero-based and inclusive, so a curve of 200 points fitted whole shows 0..199 of 200.
    std::fprintf(out, "model %d (%s), %d peaks, points %d..%d of %d, heating rate %g K/s\n", f.model,
                 FitModelNames()[static_cast<std::size_t>(std::clamp(f.model, 0, 4))].c_str(), f.peaks, f.first, f.last,
                 f.points, f.heatingRate);
    const std::vector<int> order = PeakOrder(f);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int p = order[i];
        // The printed number i is the rank by temperature, while p is the slot that indexes the
        // arrays. With slot 0 at 480 K and slot 1 at 390 K, "peak 0" is slot 1.
        std::fprintf(out, "peak %zu: Tm %.6g +- %.2g K%s  Im %.6g  area %.6g +- %.2g", i, f.pos[p], f.posU[p],
                     f.tmOutside[p] ? " (outside the region)" : "", f.height[p], f.area[p], f.areaU[p]);
        const CResultsPeak k = PeakResults(f, p);
        // "+- u", or "(at limit)" for a parameter held at one of its limits.
        auto pm = [&f, p](int j, double u) {
            return f.atLimit[FreeIndex(p, j, f.params)] ? std::string(" (at limit)") : Format(" +- %.2g", u);
        };
        if (k.kinetics) {
            // Parameter 3 is b only in the general-order model, so its limit flag is looked up
            // only there.
            const std::string ub = f.model == kGeneralOrder ? pm(3, k.ub) : Format(" +- %.2g", k.ub);  // b = 1
            std::fprintf(out, "  E %.6g%s eV  s %.6g%s 1/s  b %.6g%s\n", k.e, pm(0, k.ue).c_str(), k.s,
                         pm(1, k.us).c_str(), k.b, ub.c_str());
        } else {
            // A model without kinetics has no E, s and b to show, so its raw parameters are listed
            // by number.
            for (int j = 0; j < f.params; ++j)
                std::fprintf(out, "  a%d %.6g%s", j, f.a[ParamIndex(p, j)],
                             pm(j, f.quality.uncertainty[FreeIndex(p, j, f.params)]).c_str());
            std::fprintf(out, "\n");
        }
    }
    // The background's parameters follow each other from kBackgroundSlot, and there one index
    // serves values, limits, locks and uncertainties alike, without FreeIndex.
    if (f.background != kNoBackground) {
        std::fprintf(out, "background %s (%s):", BackgroundName(f.background),
                     f.background == kExpBackground ? "a + b exp(T/c)" : "a + b T");
        for (int i = 0; i < BackgroundParams(f.background); ++i) {
            const int j = kBackgroundSlot + i;
            // The letter is picked by position, which holds for up to three parameters. The limit
            // is tested before the lock, so a locked parameter flagged at a limit shows "(at
            // limit)". The string from Format lives until fprintf returns, so its pointer is still
            // valid there.
            std::fprintf(out, "  %c %.6g%s", "abc"[i], f.a[j],
                         f.atLimit[j] ? " (at limit)"
                         : f.free[j]  ? Format(" +- %.2g", f.quality.uncertainty[j]).c_str()
                                      : " (locked)");
        }
        std::fprintf(out, "\n");
    }
    // The time is stored in seconds and shown in milliseconds: 0.25 prints as 250 ms. Json keeps
    // the seconds.
    std::fprintf(out, "FOM %.6g %%  R %.10g  reduced chi-square %.6g  steps %d  time %.0f ms  (%s)\n", f.quality.fom,
                 f.r, f.quality.reducedChisq, f.steps, f.seconds * 1000, f.stop.c_str());
    if (f.loss == FitLoss::Poisson) std::fprintf(out, "Poisson deviance %.8g\n", f.deviance);
    std::fprintf(out, "loss %s; uncertainties from %s\n", LossName(f.loss), UncertaintyBasis(f.loss));
    if (f.starts > 1) std::fprintf(out, "best of %d starts: start %d\n", f.starts, f.start);
}

namespace {

// Relies on dump() throwing a type_error for invalid UTF-8 under its default strict handling; the
// dumped text itself is discarded.
bool IsUtf8(const std::string& s) {
    try {
        static_cast<void>(nlohmann::json(s).dump());
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

}  // namespace

nlohmann::json Json(const CCurveFit& f) {
    nlohmann::json j;
    j["file"] = f.path;   // written with U+FFFD for bytes that are not UTF-8 ...
    // Without the cast a byte such as 0xB0 would come out negative where char is signed; with it
    // the array holds 176.
    if (!IsUtf8(f.path))  // ... and then also byte for byte
        for (const char c : f.path) j["fileBytes"].push_back(static_cast<unsigned char>(c));
    j["status"] = StatusName(f.status);
    // The key is present in either case, null when there is no error.
    j["error"] = f.error.empty() ? nlohmann::json() : nlohmann::json(f.error);
    j["warnings"] = f.warnings;
    // A curve without results ends here with only its file, status, error and warnings, so a
    // reader must check for the other keys.
    if (!f.HasResults()) return j;
    j["model"] = f.model;
    j["heatingRate"] = JsonNumber(f.heatingRate);
    j["region"] = {f.first, f.last};
    // Set to an array beforehand so that a result without peaks gives [] and not a missing key.
    j["peaks"] = nlohmann::json::array();
    for (const int p : PeakOrder(f)) {
        nlohmann::json peak;
        peak["slot"] = p;  // its place in the record's fit block
        peak["Tm"] = JsonNumber(f.pos[p]);
        peak["Im"] = JsonNumber(f.height[p]);
        peak["area"] = JsonNumber(f.area[p]);
        peak["uTm"] = JsonNumber(f.posU[p]);
        peak["uArea"] = JsonNumber(f.areaU[p]);
        peak["TmOutside"] = f.tmOutside[p];
        const CResultsPeak k = PeakResults(f, p);
        // These keys are left out, not null, for a model without kinetics.
        if (k.kinetics) {
            peak["E"] = JsonNumber(k.e);
            peak["uE"] = JsonNumber(k.ue);
            peak["s"] = JsonNumber(k.s);
            peak["us"] = JsonNumber(k.us);
            peak["b"] = JsonNumber(k.b);
            peak["ub"] = JsonNumber(k.ub);
        }
        // The four arrays run in parallel by parameter number; push_back turns the missing key
        // into an array on first use. A free flag of 0 means locked.
        for (int q = 0; q < f.params; ++q) {
            peak["parameters"].push_back(JsonNumber(f.a[ParamIndex(p, q)]));
            peak["uncertainties"].push_back(JsonNumber(f.quality.uncertainty[FreeIndex(p, q, f.params)]));
            peak["locked"].push_back(f.free[FreeIndex(p, q, f.params)] == 0);
            peak["atLimit"].push_back(f.atLimit[FreeIndex(p, q, f.params)]);
        }
        j["peaks"].push_back(peak);
    }
    if (f.background != kNoBackground) {
        nlohmann::json& b = j["background"];
        b["kind"] = BackgroundName(f.background);
        for (int i = 0; i < BackgroundParams(f.background); ++i) {
            const int at = kBackgroundSlot + i;
            b["parameters"].push_back(JsonNumber(f.a[at]));
            b["uncertainties"].push_back(JsonNumber(f.quality.uncertainty[at]));
            b["locked"].push_back(f.free[at] == 0);
            b["atLimit"].push_back(f.atLimit[at]);
        }
    }
    j["FOM"] = JsonNumber(f.quality.fom);
    j["R"] = JsonNumber(f.r);
    j["reducedChiSquare"] = JsonNumber(f.quality.reducedChisq);
    j["loss"] = LossName(f.loss);
    if (f.loss == FitLoss::Poisson) j["deviance"] = JsonNumber(f.deviance);
    j["uncertaintyBasis"] = UncertaintyBasis(f.loss);
    j["steps"] = f.steps;
    j["starts"] = f.starts;
    j["bestStart"] = f.start;
    // Present only when the search recorded the peak counts it tried. Each entry has its own
    // model, since a count may have been tried in first order too.
    if (!f.counts.empty()) {
        nlohmann::json& any = j["autoAny"];
        any["chosen"] = f.peaks;
        any["capped"] = f.capped;
        for (const auto& c : f.counts)
            any["tried"].push_back({{"peaks", c.peaks},
                                    {"model", c.model},
                                    {"BIC", JsonNumber(c.criterion)},
                                    {"FOM", JsonNumber(c.fom)},
                                    {"status", StatusName(c.status)},
                                    {"screened", c.screened}});
    }
    j["seconds"] = f.seconds;
    j["stop"] = f.stop;
    return j;
}

// The index is the caller's number for the curve and is stored unchanged. Expects a fit with
// results.
CResultsCurve ResultsCurve(const CCurveFit& f, int index) {
    CResultsCurve c;
    SplitRecordName(f.path, c.file, c.record);
    c.curve = index;
    c.model = f.model;
    for (const int p : PeakOrder(f)) {
        c.peaks.push_back(PeakResults(f, p));
        // The background belongs to the whole curve, so its limit flags are added to every peak's
        // row.
        AddBackgroundLimits(c.peaks.back(), f.atLimit + kBackgroundSlot, BackgroundParams(f.background));
    }
    c.fom = f.quality.fom;
    c.reducedChisq = f.quality.reducedChisq;
    c.loss = LossName(f.loss);
    c.heatingRate = f.heatingRate;
    return c;
}

// Takes UTF-8 text and writes it as GBK with CR LF line ends. The steps are chained so that Commit
// is reached only after the file was opened and the whole text written.
bool WriteGbkFile(const std::string& path, const std::string& text, std::FILE* err) {
    CSafeFileWriter out(path);
    const bool ok = out.Open() && WriteTextCrLf(out.File(), Utf8ToGbk(text)) && out.Commit();
    if (!ok) std::fprintf(err, "orvex-tool: %s: not written: %s\n", path.c_str(), out.ErrorText().c_str());
    return ok;
}

// Writes the bytes as given, with no change of encoding or line ends here.
bool WriteUtf8File(const std::string& path, const std::string& text, std::FILE* err) {
    std::string error;
    const bool ok = WriteWholeFile(path, text.data(), text.size(), error);
    if (!ok) std::fprintf(err, "orvex-tool: %s: not written: %s\n", path.c_str(), error.c_str());
    return ok;
}

}  // namespace orvex
