/*
 * Runs the fit command from its arguments to its exit code: options and start peaks are read, the
 * files expanded into jobs, the jobs fitted on several threads, and the results reported and
 * written once all are done. The output files take accepted fits only. The code is 2 for bad
 * arguments and kFitHelp for help; otherwise it starts at 0 and only rises, to 1, when an input, a
 * fit or a write fails.
 */
#include "FitTool.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <filesystem>
#include <set>
#include <nlohmann/json.hpp>
#include <vector>

#include "FitCurve.h"
#include "FitOptions.h"
#include "ToolInputs.h"
#include "document/FitFiles.h"
#include "platform/Format.h"
#include "platform/PathNames.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

// Each fit's notes, warnings and status on err, its results as text or JSON
// on out; 1 where a fit is not a result (not fitted, or degenerate without
// --allow-degenerate), else 0.
int ReportFits(const std::vector<CCurveFit>& fits, const CFitOptions& o, std::FILE* out, std::FILE* err) {
    int status = 0;
    nlohmann::json all;
    // Created before the loop so that a run without fits still gives an empty array.
    all["files"] = nlohmann::json::array();
    for (const CCurveFit& f : fits) {
        if (!f.note.empty()) std::fprintf(err, "orvex-tool fit: %s: %s\n", f.path.c_str(), f.note.c_str());
        for (const std::string& w : f.warnings)
            std::fprintf(err, "orvex-tool fit: %s: warning: %s\n", f.path.c_str(), w.c_str());
        // A fit with results has its status name put before the reason; one without shows the
        // reason alone.
        if (f.status != FitStatus::Fitted)
            std::fprintf(err, "orvex-tool fit: %s: %s%s%s\n", f.path.c_str(),
                         f.HasResults() ? StatusName(f.status) : "", f.HasResults() ? ": " : "", f.error.c_str());
        // Acceptance decides only the exit code here: a degenerate fit is still printed below.
        if (!f.Accepted(o.allowDegenerate)) status = 1;
        if (!o.json && f.HasResults()) PrintText(f, out);
        // JSON also takes the curves without results, and is collected so that out receives one
        // document.
        if (o.json) all["files"].push_back(Json(f));
    }
    // A file name (or a message quoting one) that is not UTF-8 is written
    // with replacement characters, never an abort after the fits.
    if (o.json) std::fprintf(out, "%s\n", all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return status;
}

}  // namespace

int ToolFit(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    CFitOptions o;
    std::string error;
    if (!ParseFitOptions(args, o, error)) {
        std::fprintf(err, "orvex-tool fit: %s\n", error.c_str());
        return 2;
    }
    if (o.help) return kFitHelp;
    CInitPeaks init;
    if (!o.initFile.empty() && !ReadInitFile(o.initFile, init, error)) {
        std::fprintf(err, "orvex-tool fit: %s\n", error.c_str());
        return 1;
    }
    // A deque does not move its elements when it grows at the end, so pointers to them, as the
    // jobs carry, stay valid. It must outlive the threads.
    std::deque<CRecordCurve> curves;
    std::vector<CFitJob> jobList;
    // A failed expansion does not stop the run: the jobs that were found are still fitted, and the
    // 1 is kept.
    int status = ExpandFiles("fit", o.files, curves, jobList, err) ? 0 : 1;
    // Sized before the threads start and not resized after, so each job can write its own element
    // without a lock.
    std::vector<CCurveFit> fits(jobList.size());
    // Each increment hands out an index once. With 3 fits and 2 threads, 0, 1 and 2 are fitted,
    // and the values 3 and 4 end the two loops.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < fits.size();)
            FitOne(jobList[i].path, o, o.initFile.empty() ? nullptr : &init, fits[i], jobList[i].curve);
    };
    // No more threads than fits, and at least one: 8 jobs for 3 fits give 3, for no fits 1.
    const int jobs = std::max(std::min<int>(o.jobs, static_cast<int>(fits.size())), 1);
    RunOnThreads(jobs, [&work](int) { work(); });

    status = std::max(status, ReportFits(fits, o, out, err));

    if (!o.paramsOut.empty()) {
        std::vector<CFitResultRow> rows;
        // The largest peak and parameter counts of the accepted fits: 3 peaks of 4 parameters and
        // 5 peaks of 3 give 5 and 4.
        int peaks = 0, params = 0;
        for (const CCurveFit& f : fits)
            if (f.Accepted(o.allowDegenerate)) {
                rows.push_back(f.row);
                peaks = std::max(peaks, f.peaks);
                params = std::max(params, f.params);
            }
        if (rows.empty()) {
            std::fprintf(err, "orvex-tool fit: %s: not written: no curve was fitted\n", o.paramsOut.c_str());
        } else if (!WriteGbkFile(o.paramsOut, FitParameterText(rows, peaks, params), err)) {
            status = 1;
        }
    }
    if (!o.tableOut.empty()) {
        std::vector<CResultsCurve> table;
        // The index counts all fits, so a curve left out leaves a gap: if the second is not
        // accepted, the next still has 2.
        for (std::size_t i = 0; i < fits.size(); ++i)
            if (fits[i].Accepted(o.allowDegenerate)) table.push_back(ResultsCurve(fits[i], static_cast<int>(i)));
        if (table.empty()) {
            std::fprintf(err, "orvex-tool fit: %s: not written: no curve was fitted\n", o.tableOut.c_str());
        } else if (!WriteUtf8File(o.tableOut, ResultsTableCsv(table), err)) {
            status = 1;
        }
    }
    if (!o.dataDir.empty()) {
        // NAME_fitdata.csv from the file name without its last extension;
        // a name met again gets _2, _3, ... so that no file overwrites another.
        std::set<std::string> taken;
        for (const CCurveFit& f : fits) {
            if (!f.Accepted(o.allowDegenerate)) continue;
            const std::string name = FileNamePart(f.path);
            // Without a dot rfind gives npos and the whole name is kept; "a.b.txt" becomes "a.b".
            const std::string base = name.substr(0, name.rfind('.'));
            std::string unique = base;
            // The suffix is added to base each time: three files named run.txt give run, run_2 and
            // run_3. A later run_2.txt then becomes run_2_2.
            for (int n = 2; !taken.insert(unique).second; ++n) unique = base + "_" + std::to_string(n);
            if (!WriteGbkFile(o.dataDir + "/" + unique + "_fitdata.csv", f.dataText, err)) status = 1;
        }
    }
    return status;
}

}  // namespace orvex
