/*
 * Runs three analyses over many curves in one shape: the arguments become a CAnalysisArgs, worker
 * threads read each input into a CInput of its own, the curves without an error go to one analysis
 * in input order, and its result is printed, tabled and drawn. Options not handled here are passed
 * on to the fit's own parser, and a peak fit is run only with --peak. Reports and JSON go to out
 * and messages to err. An input that fails does not stop the others; it makes the exit status 1.
 */
#include "ToolAnalysis.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "FitCurve.h"
#include "FitOptions.h"
#include "FitTool.h"
#include "JsonNumber.h"
#include "ToolInputs.h"
#include "ToolPlot.h"
#include "analysis/AnalysisChart.h"
#include "analysis/AnalysisTables.h"
#include "analysis/Analyses.h"
#include "analysis/StoredCurves.h"
#include "document/COrvexDoc.h"
#include "picture/FigureExport.h"
#include "platform/BatchUi.h"
#include "platform/Format.h"
#include "platform/PathNames.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

// The options of the three commands; what they do not know goes to the
// curves' fit (FitOptions.h) with the files.
struct CAnalysisArgs {
    // Set before parsing, since ParseArgs compares it to decide which options this command has; it
    // also heads the messages on err.
    const char* command = "";
    CSignalChoice how;
    // peak also decides in ReadInput whether the curves are fitted or only read; window repeats
    // how.window so that ParseArgs can refuse the two together.
    bool peak = false, window = false;
    DoseModel model = DoseModel::Exp;
    double t1 = 0, t2 = 0;  // initial-rise --region
    // Paths; an empty one means that the option was not given and nothing is read or written for
    // it.
    std::string doses, table, plot;
    bool json = false;
    bool help = false;  // --help: the usage, nothing done
    // Carries the input files, the thread count, the start peak file and the fallback heating rate
    // too, so it is used even when no peak is fitted.
    CFitOptions fit;
    bool fitStarts = false;  // --init or --auto given
};

// Reads the value after option args[i] and moves i onto it, so that the caller's loop steps past
// it; on failure i stays on the option, which the message names.
bool Number(const std::vector<std::string>& args, std::size_t& i, double lo, double hi, double& v, std::string& error) {
    // The range test is negated as a whole so that a NaN, for which both comparisons are false, is
    // refused too.
    if (i + 1 >= args.size() || !ToDouble(args[i + 1], v) || !(v >= lo && v <= hi)) {
        error = Format("%s needs a number from %g to %g", args[i].c_str(), lo, hi);
        return false;
    }
    ++i;
    return true;
}

// Takes two values and leaves i on the second: from "--window 400 500" a is 400, b is 500 and i
// has moved by two.
bool Pair(const std::vector<std::string>& args, std::size_t& i, double& a, double& b, std::string& error) {
    // Bound before Number moves i, so the messages name the option and not its first value.
    const std::string& name = args[i];
    if (!Number(args, i, 0, 5000, a, error) || !Number(args, i, 0, 5000, b, error)) {
        error = name + " needs two temperatures T1 < T2 in K, 0 to 5000";
        return false;
    }
    // Equal temperatures are refused as well, which leaves 0 and 0 free to mean that no range was
    // given.
    if (!(a < b)) {
        error = name + ": T1 must be below T2";
        return false;
    }
    return true;
}

// false with the reason in error (exit status 2).
bool ParseArgs(const std::vector<std::string>& args, CAnalysisArgs& o, std::string& error) {
    // What goes to the fit's parser, in the order given, so that an option passed on is still
    // followed by its value.
    std::vector<std::string> rest;
    // Remembered because the loss is chosen after ParseFitOptions, when o.fit alone does not tell
    // a default from a given --loss.
    bool lossGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool rise = std::string(o.command) == "initial-rise", dose = std::string(o.command) == "dose";
        if (a == "--peak" && !rise) {
            if (!Number(args, i, 1, 5000, o.how.tm, error)) return false;
            o.peak = true;
        } else if (a == "--peak-tolerance" && !rise) {
            if (!Number(args, i, 0.01, 1000, o.how.tolerance, error)) return false;
        } else if (a == "--window" && !rise) {
            if (!Pair(args, i, o.how.t1, o.how.t2, error)) return false;
            o.window = o.how.window = true;
        } else if (a == "--region" && rise) {
            if (!Pair(args, i, o.t1, o.t2, error)) return false;
        } else if (a == "--model" && dose) {
            if (i + 1 >= args.size() || !DoseModelFromName(args[i + 1], o.model)) {
                error = "--model must be linear, origin, exp or explin";
                return false;
            }
            ++i;
        } else if (a == "--doses" && dose) {
            if (i + 1 >= args.size()) return error = "--doses needs a file", false;
            o.doses = args[++i];
        } else if (a == "--table" || a == "--plot") {
            if (i + 1 >= args.size()) return error = a + " needs a file", false;
            (a == "--table" ? o.table : o.plot) = args[++i];
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--help") {
            // Ends the parsing at once: what follows --help is not looked at and no file is
            // needed, but a bad option before it has already returned its error.
            o.help = true;
            return true;
        } else if (a == "--peak-model" && !rise) {
            // The fit's --model under another name, because dose has a --model of its own. Only
            // the option is renamed here; its value comes round as the next argument and is passed
            // on by the last branch.
            rest.push_back("--model");
        } else {
            // Only noted here; both options still go on to the fit's parser.
            if (a == "--init" || a == "--auto") o.fitStarts = true;
            if (a == "--loss") lossGiven = true;
            // Names the fit's parser must not get from here. The --model of dose was taken further
            // up, so this one stops it for the other two commands.
            if (a == "--model" || a == "--params" || a == "--data") {
                error = "unknown option " + a;
                return false;
            }
            rest.push_back(a);
        }
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (o.peak && o.window) return error = "--peak and --window exclude each other", false;
    if (std::string(o.command) == "dose" && !o.peak && !o.window)
        return error = "dose needs the signal: --peak TM or --window T1 T2", false;
    if (!ParseFitOptions(rest, o.fit, error)) {
        // With no file among the arguments this plainer message replaces whatever the fit's parser
        // said.
        if (o.fit.files.empty()) error = "no file given";
        return false;
    }
    if (!lossGiven) o.fit.loss = FitLoss::Poisson;  // counts: their own statistics
    // The extension is checked before any curve is read, so a mistyped name does not cost a whole
    // run of fits.
    if (!o.plot.empty() && PictureFormatOf(o.plot) == PictureFormat::None)
        return error = o.plot + ": the extension of --plot must be .png, .svg or .pdf", false;
    return true;
}

// --doses: lines "FILE or FILE#N, dose or natural[, Gy or s]"; a first line
// that is neither is a header.  False with the reason in error.
struct CDoseLine {
    DoseUnit unit = DoseUnit::Gray;
    double dose = 0;
    bool natural = false;
};
bool ReadDoses(const std::string& path, std::map<std::string, CDoseLine>& doses, std::string& error) {
    std::ifstream in(path);
    if (!in) return error = path + ": cannot be read", false;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // getline leaves the carriage return of a Windows line end, which would otherwise stick to
        // the last cell and make "Gy" or "natural" unknown.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::size_t from = 0;
        for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
            cells.push_back(line.substr(from, comma - from));
        // The text after the last comma, or the whole line when it has none, so there is always at
        // least one cell.
        cells.push_back(line.substr(from));
        for (std::string& c : cells) {
            // A cell of blanks only becomes empty: the first erase removes it whole, and the
            // second then starts at 0, since npos + 1 wraps round.
            c.erase(0, c.find_first_not_of(" \t"));
            c.erase(c.find_last_not_of(" \t") + 1);
        }
        CDoseLine d;
        // Without a third cell the unit stays Gray; "a.orx, 12.5, s" gives 12.5 in seconds, while
        // a trailing comma makes an empty third cell, which is refused.
        const bool unit = cells.size() < 3 || cells[2] == "Gy" || cells[2] == "s";
        // A dose of 0 is accepted, a negative one is not; the word natural must be written in
        // lower case.
        const bool value = cells.size() >= 2 && (cells[1] == "natural" || (ToDouble(cells[1], d.dose) && d.dose >= 0));
        if (!value || !unit || cells.size() > 3 || cells[0].empty()) {
            // n counts every line of the file, comments and blank ones too, so a header is
            // accepted on the very first line only.
            if (n == 1 && doses.empty()) continue;  // a header line
            error = Format("%s line %d: not FILE, dose (or natural)[, Gy or s]", path.c_str(), n);
            return false;
        }
        d.natural = cells[1] == "natural";
        if (cells.size() == 3 && cells[2] == "s") d.unit = DoseUnit::Seconds;
        // A name listed twice keeps its last line.
        doses[cells[0]] = d;
    }
    return true;
}

// The curve named `name` in the doses given: by its whole name, else by its
// file name (with #N).
const CDoseLine* DoseOf(const std::map<std::string, CDoseLine>& doses, const std::string& name) {
    // The whole name goes first, so a line with a path wins over one with the bare file name; the
    // latter serves that file name in every directory.
    auto it = doses.find(name);
    if (it == doses.end()) it = doses.find(FileNamePart(name));
    return it == doses.end() ? nullptr : &it->second;
}

// One input: the curve as the analyses take it, fitted where the peaks are
// needed; error when it could not be read or fitted.
struct CInput {
    CAnalysisCurve curve;
    std::string error, note;
};

// The curve as read into the working copy: its data region, heating rate
// (--heating-rate for one without) and dose.
void TakeCurve(const COrvexDoc& doc, const CAnalysisArgs& o, CAnalysisCurve& c) {
    const CRange region = doc.Region2D();
    // An empty region leaves x and y empty. Its last index is included, hence the + 1: a region
    // from 10 to 12 copies three points.
    if (region.first <= region.last) {
        c.x.assign(doc.m_x + region.first, doc.m_x + region.last + 1);
        c.y.assign(doc.m_y + region.first, doc.m_y + region.last + 1);
    }
    // The file's own rate wins; the option only fills in for a rate that is zero or negative.
    c.heatingRate = doc.m_heatRate > 0 ? doc.m_heatRate : o.fit.heatingRate;
    const int s = doc.CurrentSlot();
    ApplyDoseFields(doc.m_2DMeasurement[s], doc.m_2DDoseEntry[s], c);
}

// Runs on several threads at once: it writes only to its own `in`, makes its own document, and
// shares just the options and start peaks, which it does not change. A null init means that no
// start peak file was given.
void ReadInput(const CFitJob& job, const CAnalysisArgs& o, const CInitPeaks* init, CInput& in) {
    CAnalysisCurve& c = in.curve;
    // Set first, so that an input which fails below can still be named in the messages and the
    // JSON.
    c.name = job.path;
    if (!o.peak) {
        CBatchUi ui(nullptr);
        auto doc = std::make_unique<COrvexDoc>(ui);
        if (ReadFitCurve(*doc, ui, job.path, job.curve, in.error, in.note)) TakeCurve(*doc, o, c);
        return;
    }
    // The curve is read once, by its fit.
    bool read = false;
    // Handed to the fit, which calls it with the document it has read. `read` then tells a fit
    // that failed from a file that could not be read.
    const auto take = [&](const COrvexDoc& doc) {
        TakeCurve(doc, o, c);
        read = true;
    };
    CCurveFit fit;
    // Without start peaks given or of its own: the count the information
    // criterion picks.
    CFitOptions fitOptions = o.fit;
    fitOptions.anyCountWithoutPeaks = !o.fitStarts;
    FitOne(job.path, fitOptions, init, fit, job.curve, take);
    if (fit.peaksFound) in.note += (in.note.empty() ? "" : "; ") + std::string("peaks found on the curve (--auto any)");
    // The fit's own note comes first and the one about found peaks after it, joined by "; " when
    // both are there.
    if (!fit.note.empty()) in.note = fit.note + (in.note.empty() ? "" : "; " + in.note);
    if (!fit.Accepted(o.fit.allowDegenerate)) {
        const std::string why = fit.HasResults() ? std::string(StatusName(fit.status)) + ": " + fit.error : fit.error;
        // After a successful read the reason is marked "fit: " and starts with the status name if
        // the fit has results; otherwise the bare reason is given.
        in.error = read ? "fit: " + why : why;
        return;
    }
    // Reached by accepted fits only, so a curve with an error never carries peaks.
    for (int p = 0; p < fit.peaks; ++p) c.peaks.push_back({fit.pos[p], fit.posU[p], fit.area[p], fit.areaU[p]});
}

// Reads (and fits) every input on -j threads; 1 when a file was read only in
// part or an input could not be read, the others' results still given.
int ReadInputs(const CAnalysisArgs& o, std::vector<CInput>& inputs, std::FILE* err) {
    CInitPeaks init;
    std::string error;
    // A bad start peak file ends the reading before any input is opened and leaves inputs empty.
    if (!o.fit.initFile.empty() && !ReadInitFile(o.fit.initFile, init, error)) {
        std::fprintf(err, "orvex-tool %s: %s\n", o.command, error.c_str());
        return 1;
    }
    // A deque, because jobs point at its elements: adding more at its end does not move those
    // already there, as a growing vector would. It must outlive the threads.
    std::deque<CRecordCurve> curves;
    std::vector<CFitJob> jobs;
    // A file read only in part sets the status, but the curves it did give are still worked on.
    int status = ExpandFiles(o.command, o.fit.files, curves, jobs, err) ? 0 : 1;
    // Sized before the threads start, so that no element moves while they write; each result keeps
    // the place of its job whichever thread finishes first.
    inputs.assign(jobs.size(), CInput{});
    // Hands out the job numbers: each increment gives an index to one thread alone, so the results
    // need no lock.
    std::atomic<std::size_t> next{0};
    // No more threads than jobs and at least one: -j 8 with three curves gives 3, and no curves
    // give 1, whose loop ends at once.
    RunOnThreads(std::max(std::min<int>(o.fit.jobs, static_cast<int>(jobs.size())), 1), [&](int) {
        for (std::size_t i; (i = next++) < jobs.size();)
            ReadInput(jobs[i], o, o.fit.initFile.empty() ? nullptr : &init, inputs[i]);
    });
    // Messages are printed here and not by the workers, so they come in input order. A note alone
    // does not change the status.
    for (const CInput& in : inputs) {
        if (!in.note.empty())
            std::fprintf(err, "orvex-tool %s: %s: %s\n", o.command, in.curve.name.c_str(), in.note.c_str());
        if (in.error.empty()) continue;
        std::fprintf(err, "orvex-tool %s: %s: %s\n", o.command, in.curve.name.c_str(), in.error.c_str());
        status = 1;
    }
    return status;
}

// The arguments of `command`: -1 to go on, else the exit status (2 for bad
// ones, said on err; kFitHelp for --help).
int ParseAnalysisArgs(const char* command, const std::vector<std::string>& args, CAnalysisArgs& o, std::FILE* err) {
    o.command = command;
    std::string error;
    if (!ParseArgs(args, o, error)) {
        std::fprintf(err, "orvex-tool %s: %s\n", command, error.c_str());
        return 2;
    }
    // kFitHelp is not negative, so the callers' test for >= 0 returns it like any other exit
    // status.
    return o.help ? kFitHelp : -1;
}

// The curves that could be read (and fitted); status 1 when one could not,
// which `failed` lists with its reason (the JSON's entry of that input).
struct CCurvesRead {
    std::vector<CAnalysisCurve> curves;
    nlohmann::json failed = nlohmann::json::array();
    int status = 0;
};
CCurvesRead ReadCurves(const CAnalysisArgs& o, std::FILE* err) {
    std::vector<CInput> inputs;
    CCurvesRead r;
    r.status = ReadInputs(o, inputs, err);
    // Splits the inputs by their error text; both lists keep the input order.
    for (const CInput& in : inputs)
        if (in.error.empty())
            r.curves.push_back(in.curve);
        else
            r.failed.push_back({{"name", in.curve.name}, {"status", "failed"}, {"error", in.error}});
    return r;
}

// The table and the plot where asked for; false when one was not written.
bool WriteOutputs(const CAnalysisArgs& o, const std::string& table, const CChart& chart, std::FILE* err) {
    bool ok = true;
    // The write stands before && so that it is done whatever ok is: a table that fails does not
    // keep the plot from being written.
    if (!o.table.empty()) ok = WriteUtf8File(o.table, table, err) && ok;
    if (!o.plot.empty()) ok = WriteChartPicture(chart, o.plot, o.command, err) && ok;
    return ok;
}

// The results, the inputs that could not be read among their curves.
void PrintJson(nlohmann::json j, const nlohmann::json& failed, std::FILE* out) {
    // Appended after the analysed curves, so the JSON list need not follow the order of the
    // command line; names tell the entries apart.
    for (const nlohmann::json& f : failed) j["curves"].push_back(f);
    // Names may hold bytes that are not UTF-8, for which dump throws by default; with replace it
    // writes a replacement character instead.
    std::fprintf(out, "%s\n", j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

nlohmann::json Warnings(const std::vector<std::string>& warnings) {
    // Starts as an array, so that no warnings print as [] and not as null.
    nlohmann::json w = nlohmann::json::array();
    for (const std::string& s : warnings) w.push_back(s);
    return w;
}

// Puts a value in only where there is one: a reader must look at the status, or for the key,
// before using it.
nlohmann::json DoseJson(const CDoseAnalysis& a) {
    nlohmann::json j;
    j["model"] = DoseModelName(a.model);
    j["unit"] = DoseUnitName(a.unit);
    j["fit"]["status"] = a.fit.ok ? "fitted" : "failed";
    if (a.fit.ok) {
        // In the order of the fit's parameters, so that index i gives a parameter's name, value
        // and uncertainty alike.
        const std::vector<std::string> names = DoseModelParamNames(a.model);
        for (int i = 0; i < a.fit.params; ++i)
            j["fit"]["parameters"][names[static_cast<std::size_t>(i)]] = {{"value", JsonNumber(a.fit.p[i])},
                                                                          {"u", JsonNumber(a.fit.u[i])}};
        j["fit"]["reducedChiSquare"] = JsonNumber(a.fit.reducedChisq);
        j["fit"]["points"] = a.fit.points;
    } else {
        j["fit"]["error"] = a.error;
    }
    j["curves"] = nlohmann::json::array();
    for (const CDoseRow& r : a.rows) {
        nlohmann::json c{{"name", r.name}, {"role", r.natural ? "natural" : "dosed"}};
        // A natural's dose is what is sought, so it has no dose entry; its result appears as De
        // below.
        if (!r.natural) c["dose"] = JsonNumber(r.dose);
        if (r.measured) {
            c["signal"] = JsonNumber(r.signal);
            c["uSignal"] = JsonNumber(r.u);
        }
        if (r.natural && r.de.ok) {
            c["De"] = JsonNumber(r.de.de);
            c["DeLow"] = JsonNumber(r.de.lo);
            c["DeHigh"] = JsonNumber(r.de.hi);
            c["draws"] = r.de.draws;
            c["saturatedDraws"] = r.de.saturated;
            if (!r.de.warning.empty()) c["warning"] = r.de.warning;
        }
        c["status"] = r.error.empty() ? "ok" : "failed";
        if (!r.error.empty()) c["error"] = r.error;
        j["curves"].push_back(c);
    }
    // Speaks for the analysed curves; inputs that could not be read have their own failed entries,
    // added by PrintJson.
    j["status"] = a.Complete() ? "ok" : "failed";
    return j;
}

}  // namespace

// The curves' own dose fields are taken first, the --doses lines are laid over them, and only then
// is the whole set analysed together.
int ToolDose(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CAnalysisArgs o;
    if (const int exit = ParseAnalysisArgs("dose", args, o, err); exit >= 0) return exit;
    std::string error;
    std::map<std::string, CDoseLine> doses;
    // Read before the curves, so that a bad dose file ends the command before any fit is run.
    if (!o.doses.empty() && !ReadDoses(o.doses, doses, error)) {
        std::fprintf(err, "orvex-tool dose: %s\n", error.c_str());
        return 1;
    }
    CCurvesRead read = ReadCurves(o, err);
    int status = read.status;
    // A line replaces role, unit and dose together; a curve without a line keeps what its file
    // gave.
    for (CAnalysisCurve& c : read.curves)
        if (const CDoseLine* d = DoseOf(doses, c.name)) c.natural = d->natural, c.doseUnit = d->unit, c.dose = d->dose;
    const CDoseAnalysis a = AnalyseDoses(read.curves, o.how, o.model);
    if (!a.Complete()) status = 1;
    if (o.json)
        PrintJson(DoseJson(a), read.failed, out);
    else
        std::fputs(DoseReport(a).c_str(), out);
    for (const CDoseRow& r : a.rows)
        if (!r.error.empty() && r.error != a.error)  // the fit's own failure is said once, below
            std::fprintf(err, "orvex-tool dose: %s: %s\n", r.name.c_str(), r.error.c_str());
    if (!a.fit.ok) std::fprintf(err, "orvex-tool dose: %s\n", a.error.c_str());
    // Still done after failures, so that the results which could be had are saved; the status
    // already set is kept.
    if (!WriteOutputs(o, DoseTableCsv(a), DoseChart(a), err)) status = 1;
    return status;
}

// Each curve is a result of its own here. As --peak is not an option of this command, ReadInput
// never fits and the curves come as read.
int ToolInitialRise(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CAnalysisArgs o;
    if (const int exit = ParseAnalysisArgs("initial-rise", args, o, err); exit >= 0) return exit;
    const CCurvesRead read = ReadCurves(o, err);
    int status = read.status;
    // Both temperatures are 0 when --region was not given.
    const CRiseAnalysis a = AnalyseInitialRise(read.curves, o.t1, o.t2);
    if (!a.Complete()) status = 1;
    if (o.json) {
        nlohmann::json j;
        j["curves"] = nlohmann::json::array();
        for (const CRiseRow& r : a.rows) {
            const CInitialRise& i = r.rise;
            nlohmann::json c{{"name", r.name}, {"status", i.ok ? "ok" : "failed"}};
            if (i.ok) {
                // The region is taken from the result and not from the options, so it can differ
                // from one curve to the next.
                c["region"] = {JsonNumber(i.t1), JsonNumber(i.t2)};
                c["points"] = i.invKT.size();
                c["E"] = JsonNumber(i.e);
                c["uE"] = JsonNumber(i.ue);
                c["R2"] = JsonNumber(i.r2);
                c["warnings"] = Warnings(i.warnings);
            } else {
                c["error"] = i.error;
            }
            j["curves"].push_back(c);
        }
        PrintJson(j, read.failed, out);
    } else {
        std::fputs(RiseReport(a).c_str(), out);
    }
    for (const CRiseRow& r : a.rows)
        if (!r.rise.ok) std::fprintf(err, "orvex-tool initial-rise: %s: %s\n", r.name.c_str(), r.rise.error.c_str());
    // Only the first row is drawn, however many curves there are; the test for no rows must come
    // first, as rows[0] needs one.
    const bool plotted = !a.rows.empty() && a.rows[0].rise.ok;
    if (!o.plot.empty() && !plotted) {
        std::fprintf(err, "orvex-tool initial-rise: %s: not written: no result to draw\n", o.plot.c_str());
        status = 1;
    }
    if (!WriteOutputs(o, RiseTableCsv(a), plotted ? RiseChart(a.rows[0]) : CChart{}, err)) status = 1;
    return status;
}

// All curves together give one result, h, while each row holds the peak temperature of one curve;
// the two can fail separately and are reported separately.
int ToolVhr(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CAnalysisArgs o;
    if (const int exit = ParseAnalysisArgs("vhr", args, o, err); exit >= 0) return exit;
    const CCurvesRead read = ReadCurves(o, err);
    int status = read.status;
    // Without --peak or --window: each curve's maximum over its data.
    if (!o.peak && !o.window) o.how.window = true, o.how.t1 = o.how.t2 = 0;
    // A window from 0 to 0 stands for the whole data here. It cannot come from --window, since
    // Pair demands T1 < T2. Setting it after ReadCurves changes nothing there, as the reading
    // looks only at o.peak.
    const CRatesAnalysis a = AnalyseHeatingRates(read.curves, o.how);
    if (!a.Complete()) status = 1;
    const CHeatingRates& h = a.result;
    if (o.json) {
        nlohmann::json j;
        j["curves"] = nlohmann::json::array();
        for (const CRateRow& r : a.rows) {
            nlohmann::json c{{"name", r.name}, {"heatingRate", JsonNumber(r.beta)}};
            c["status"] = r.error.empty() ? "ok" : "failed";
            if (r.error.empty())
                c["Tm"] = JsonNumber(r.tm), c["uTm"] = JsonNumber(r.utm);
            else
                c["error"] = r.error;
            j["curves"].push_back(c);
        }
        j["status"] = a.Complete() ? "ok" : "failed";
        // The common result stands beside the curves list; when it failed, its reason takes the
        // place of all these values, and the rows are still given.
        if (h.ok) {
            j["E"] = JsonNumber(h.e), j["uE"] = JsonNumber(h.ue), j["s"] = JsonNumber(h.s), j["us"] = JsonNumber(h.us);
            j["rates"] = h.rates;
            j["warnings"] = Warnings(h.warnings);
        } else {
            j["error"] = h.error;
        }
        PrintJson(j, read.failed, out);
    } else {
        std::fputs(RatesReport(a).c_str(), out);
    }
    for (const CRateRow& r : a.rows)
        if (!r.error.empty()) std::fprintf(err, "orvex-tool vhr: %s: %s\n", r.name.c_str(), r.error.c_str());
    // Said once without a curve name, because this failure belongs to the whole set.
    if (!h.ok) std::fprintf(err, "orvex-tool vhr: %s\n", h.error.c_str());
    if (!WriteOutputs(o, RatesTableCsv(a), RatesChart(a), err)) status = 1;
    return status;
}

}  // namespace orvex
