// The options of `orvex-tool fit` and the files they name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fitting/FitLoss.h"

namespace orvex {

struct CFitOptions {
    std::string initFile;
    int autoPeaks = 0;     // --auto N
    bool autoAny = false;  // --auto any: the count chosen by an information criterion
    // A curve without start peaks (none given, none of its own) is fitted
    // as with --auto any rather than refused (the dose analyses).
    bool anyCountWithoutPeaks = false;
    int model = -1;  // --model; -1: the record's own, else general order
    std::string formula;
    int weightVar = -1;  // --weight x (0) | y (1); -1: as read
    double exponent = 0;
    bool exponentGiven = false;
    int regionStart = -1, regionEnd = -1;
    double heatingRate = 0;  // for curves without a heating rate of their own; 0: none
    std::map<int, double> minOverride, maxOverride;
    FitLoss loss = FitLoss::L2;
    int background = -1;  // --background: a BackgroundKind; -1: the curve's own (none for text)
    int maxSteps = 20000;
    bool allowDegenerate = false;  // --allow-degenerate: a degenerate fit is a result (exit 0)
    int starts = 1;                // --starts K: the automatic (or given) start and K - 1 perturbed ones
    std::string paramsOut, dataDir;
    std::string tableOut;  // --table: the results table
    bool json = false;
    bool help = false;  // --help: the usage, nothing fitted
    int jobs = 1;
    std::vector<std::string> files;
};

// A whole argument as a number, in the C locale; false for anything else
// (also a number beyond double's range).
bool ToDouble(const std::string& text, double& v);

// Parses the arguments after "fit"; false with the reason in error.  With
// --help it stops there, help set.
bool ParseFitOptions(const std::vector<std::string>& args, CFitOptions& o, std::string& error);

// The start peaks of --init: one line "peak,a0,a1,..." per peak, and the
// optional lines "min,v0,v1,...", "max,..." (limits by parameter number)
// and "lock,f0,f1,..." (1 locks; after a peak line it applies to that
// peak, before any to every peak).  Blank lines and lines starting with
// "#" are skipped.
struct CInitPeaks {
    std::vector<std::vector<double>> peaks;
    std::vector<std::vector<int>> locks;  // per peak, may be empty
    std::vector<int> allLocks;
    std::vector<double> min, max;
    // "background,a,b,c" and "background-lock,f0,f1,f2": the background
    // term's start values and locks (with --background).
    std::vector<double> background;
    std::vector<int> backgroundLocks;
};
bool ReadInitFile(const std::string& path, CInitPeaks& init, std::string& error);

}  // namespace orvex
