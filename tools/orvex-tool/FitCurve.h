// One curve of orvex-tool fit: what its fit gave, the fit from reading the
// curve to convergence (FitSetup.cpp), and its report (FitReport.cpp).
#pragma once

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FitOptions.h"
#include "ToolInstrumentFiles.h"
#include "document/DocLimits.h"
#include "document/FitFiles.h"
#include "document/ResultsTable.h"
#include "fitting/FitJudgement.h"
#include "fitting/FitQuality.h"
#include "fitting/FitSearch.h"

namespace orvex {

class COrvexDoc;
class CBatchUi;

// What one curve's fit gave.
struct CCurveFit {
    std::string path;
    // How the fit ended (FitJudgement.h); error says why where it is not
    // fitted.  A degenerate or not-converged fit still has its results.
    FitStatus status = FitStatus::Failed;
    std::string error;
    std::string note;                   // said on standard error beside the results
    std::vector<std::string> warnings;  // said there too, and in the JSON
    std::vector<CPeakFault> faults;     // degenerate: what
    int model = 0, peaks = 0, params = 0, points = 0, first = 0, last = 0;
    double heatingRate = 0;
    double a[kMaxPeaks * kMaxParams] = {};
    int free[kMaxPeaks * kMaxParams] = {};
    bool atLimit[kMaxPeaks * kMaxParams] = {};  // by p K + k: ended at one of its limits
    int background = 0;  // the background term's kind; its entries at kBackgroundSlot of a, free, atLimit and
                         // the uncertainties
    FitLoss loss = FitLoss::L2;
    CFitQuality quality;
    double r = 0;
    double deviance = 0;  // the Poisson deviance (--loss poisson)
    double pos[kMaxPeaks] = {}, height[kMaxPeaks] = {}, area[kMaxPeaks] = {};
    double posU[kMaxPeaks] = {}, areaU[kMaxPeaks] = {};  // their uncertainties (PeakUncertainty.h)
    bool tmOutside[kMaxPeaks] = {};                      // the maximum lies beyond the data region
    int steps = 0;
    int starts = 1, start = 0;  // starts run, and the one kept
    double measure = 0;         // what the fit lowered, at the result
    std::string stop;
    // --auto any: each count tried, its information criterion and FOM.
    bool capped = false;  // --auto any stopped at 10 peaks with the criterion still falling
    std::vector<CSearchCount> counts;
    bool peaksFound = false;  // anyCountWithoutPeaks took effect
    bool HasResults() const { return status != FitStatus::Refused && status != FitStatus::Failed; }
    // A result to report and write: fitted, or degenerate where allowed.
    bool Accepted(bool allowDegenerate) const {
        return status == FitStatus::Fitted || (allowDegenerate && status == FitStatus::Degenerate);
    }
    double seconds = 0;
    CFitResultRow row;
    std::string dataText;
};

// Reads the curve into the working copy of slot 0: a record or text data
// through the Open command, else the curve given (a record of an instrument
// file or a text file's curve, with its own heating rate); what was done to
// it goes into note.  False with the reason in error.
bool ReadFitCurve(COrvexDoc& doc, CBatchUi& ui, const std::string& path, const CRecordCurve* given, std::string& error,
                  std::string& note);

// Reads the curve at path, sets its fit up from the options (and the start
// peaks of init, if any) and runs the fit search; fit.status says how it
// ended, fit.error why where it is not fitted.
// `given`: the curve of an instrument file's record, already read.
// `onRead` sees the document once the curve is read, before its fit.
void FitOne(const std::string& path, const CFitOptions& o, const CInitPeaks* init, CCurveFit& fit,
            const CRecordCurve* given = nullptr, const std::function<void(const COrvexDoc&)>& onRead = {});

// The report of a fitted curve: as text, and as its JSON object.
void PrintText(const CCurveFit& f, std::FILE* out);
nlohmann::json Json(const CCurveFit& f);

// The curve's rows of the results table; index: its place among the inputs.
CResultsCurve ResultsCurve(const CCurveFit& f, int index);

// A GBK text file with CR LF line ends, written safely; a failure is said on err.
bool WriteGbkFile(const std::string& path, const std::string& text, std::FILE* err);
// A UTF-8 file as the text stands, written safely; a failure is said on err.
bool WriteUtf8File(const std::string& path, const std::string& text, std::FILE* err);

}  // namespace orvex
