#include "FitOptions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "document/DocLimits.h"
#include "document/RecordSpare.h"
#include "fitting/FitBackground.h"
#include "fitting/PeakModels.h"
#include "platform/Format.h"

namespace orvex {

// The whole text must be one number: strtod has to stop at the terminating zero, and empty text is
// refused separately because there it stops at once too. 1e400 fails through ERANGE, but "inf" and
// "nan" pass, so a caller that needs a finite value or a range must test for it. v is written even
// when the result is false.
bool ToDouble(const std::string& text, double& v) {
    CLocaleScope c;
    errno = 0;
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && errno != ERANGE;
}

namespace {

// A whole number within int, checked before any conversion (1e20 or NaN
// cast to int would be undefined).
bool ToInt(const std::string& text, int& v) {
    double d;
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    // "1e3" gives 1000, while "2.5" fails the trunc test.
    if (!ToDouble(text, d) || !(d >= INT_MIN && d <= INT_MAX) || d != std::trunc(d)) return false;
    v = static_cast<int>(d);
    return true;
}

// "K=V" of --min and --max.
bool ToLimit(const std::string& text, std::map<int, double>& into) {
    const std::size_t eq = text.find('=');
    int k;
    double v;
    // The npos test has to come first: npos + 1 wraps to 0, and the whole text would be read as
    // the value. "2=1.5" stores 1.5 under key 2.
    if (eq == std::string::npos || !ToInt(text.substr(0, eq), k) || !ToDouble(text.substr(eq + 1), v) ||
        !std::isfinite(v))
        return false;
    if (k < 0 || k >= kMaxParams) return false;
    // A later entry for the same K replaces the earlier one.
    into[k] = v;
    return true;
}

// Runs of separators count as one, so no field is ever empty: "peak, 300,,5" gives peak, 300 and
// 5, and a value can't be skipped by leaving its column blank. Splitting at '\r' keeps CR LF files
// from leaving a stray character in the last field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    for (char ch : line) {
        if (ch == ',' || ch == '\t' || ch == ';' || ch == ' ' || ch == '\r') {
            if (!field.empty()) out.push_back(field);
            field.clear();
        } else {
            field.push_back(ch);
        }
    }
    if (!field.empty()) out.push_back(field);
    return out;
}

// What the options say together.
bool CheckTogether(const CFitOptions& o, std::string& error) {
    // Only a parameter with both limits given is compared; equal limits pass.
    for (const auto& [k, low] : o.minOverride) {
        const auto high = o.maxOverride.find(k);
        if (high != o.maxOverride.end() && low > high->second) {
            error = Format("--min %d=%g lies above --max %d=%g", k, low, k, high->second);
            return false;
        }
    }
    // The first rule that applies gives the message.
    const char* refusal = o.files.empty() ? "fit needs at least one file"
                          : !o.initFile.empty() && (o.autoPeaks > 0 || o.autoAny)
                              ? "--init and --auto exclude each other"
                          : o.model == kUserFormula && o.formula.empty() ? "--model 4 needs --formula FILE"
                                                                         : nullptr;
    if (refusal != nullptr) error = refusal;
    return refusal == nullptr;
}

}  // namespace

bool ParseFitOptions(const std::vector<std::string>& args, CFitOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it starts with, so "--exponent -2" works, and moves i
        // past it so that the loop doesn't read it again as an option or a file.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v, w;
        // Replaces whatever error held, including the "needs a value" text from value(); the
        // options that return false directly keep that text.
        auto bad = [&](const std::string& why) {
            error = a;
            error.append(": ").append(why);
            return false;
        };
        if (a == "--init") {
            if (!value(o.initFile)) return false;
        } else if (a == "--auto") {
            if (!value(v)) return false;
            o.autoAny = v == "any";
            if (!o.autoAny && (!ToInt(v, o.autoPeaks) || o.autoPeaks < 1 || o.autoPeaks > kMaxPeaks))
                return bad("the number of peaks must be 1 to 10, or any");
        } else if (a == "--model") {
            if (!value(v) || !ToInt(v, o.model) || o.model < 0 || o.model > 4) return bad("the model must be 0 to 4");
        } else if (a == "--formula") {
            if (!value(o.formula)) return false;
        } else if (a == "--weight") {
            if (!value(v) || (v != "x" && v != "y")) return bad("x or y");
            o.weightVar = v == "y" ? 1 : 0;
        } else if (a == "--exponent") {
            if (!value(v) || !ToDouble(v, o.exponent) || !(o.exponent >= -3 && o.exponent <= 3))
                return bad("the exponent must lie between -3 and 3");
            o.exponentGiven = true;
        } else if (a == "--region") {
            // Takes two arguments; && keeps their order, START before END.
            if (!value(v) || !value(w) || !ToInt(v, o.regionStart) || !ToInt(w, o.regionEnd) || o.regionStart < 0 ||
                o.regionEnd < o.regionStart || o.regionEnd >= kMaxPoints)
                return bad("START and END are point indices, 0 <= START <= END < 8192");
        } else if (a == "--heating-rate") {
            if (!value(v) || !ToDouble(v, o.heatingRate) || !(o.heatingRate >= spare::kMinHeatRate) ||
                !(o.heatingRate <= spare::kMaxHeatRate))
                return bad("the heating rate must be a number from 0.001 to 100 (K/s)");
        } else if (a == "--min" || a == "--max") {
            // May be repeated for different K, since each use adds one entry to the map.
            if (!value(v) || !ToLimit(v, a == "--min" ? o.minOverride : o.maxOverride))
                return bad("K=V with K a parameter number 0 to 9 and V a finite number");
        } else if (a == "--background") {
            if (!value(v) || (v != "none" && v != "exp" && v != "linear")) return bad("none, exp or linear");
            // The names were checked just above, so the last branch can only be "none".
            o.background = v == "exp" ? kExpBackground : v == "linear" ? kLinearBackground : kNoBackground;
        } else if (a == "--loss") {
            if (!value(v) || (v != "l1" && v != "l2" && v != "poisson")) return bad("l2, l1 or poisson");
            o.loss = v == "l1" ? FitLoss::L1 : v == "poisson" ? FitLoss::Poisson : FitLoss::L2;
        } else if (a == "--starts") {
            if (!value(v) || !ToInt(v, o.starts) || o.starts < 1 || o.starts > 64)
                return bad("a number of starts, 1 to 64");
        } else if (a == "--max-steps") {
            if (!value(v) || !ToInt(v, o.maxSteps) || o.maxSteps < 1) return bad("a positive number of steps");
        } else if (a == "--params") {
            if (!value(o.paramsOut)) return false;
        } else if (a == "--table") {
            if (!value(o.tableOut)) return false;
        } else if (a == "--data") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
            // Returns before CheckTogether, so that help can be asked for without naming a file.
            // Arguments after it are not looked at.
            return true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--allow-degenerate") {
            o.allowDegenerate = true;
        } else if (a == "-j") {
            if (!value(v) || !ToInt(v, o.jobs) || o.jobs < 1) return bad("a positive number of jobs");
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this test and is taken as a file name.
            error = "unknown option " + a;
            return false;
        } else {
            o.files.push_back(a);
        }
    }
    // Left to the end because the options may come in any order.
    return CheckTogether(o, error);
}

bool ReadInitFile(const std::string& path, CInitPeaks& init, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // file.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::vector<std::string> f = Fields(line);
        // The empty test guards f[0]. A '#' opens a comment only at the start of the first field;
        // after values it is refused as not a number.
        if (f.empty() || f[0][0] == '#') continue;
        std::vector<double> values;
        for (std::size_t i = 1; i < f.size(); ++i) {
            double v;
            if (!ToDouble(f[i], v) || !std::isfinite(v)) {
                error = Format("%s:%d: \"%s\" is not a finite number", path.c_str(), number, f[i].c_str());
                return false;
            }
            values.push_back(v);
        }
        if (values.size() > static_cast<std::size_t>(kMaxParams)) {
            error = Format("%s:%d: more than 10 values", path.c_str(), number);
            return false;
        }
        if (f[0] == "peak") {
            if (init.peaks.size() == static_cast<std::size_t>(kMaxPeaks)) {
                error = Format("%s:%d: more than 10 peaks", path.c_str(), number);
                return false;
            }
            init.peaks.push_back(values);
            // Keeps locks the same length as peaks, so that locks.back() below belongs to the
            // latest peak. It stays empty if no lock line follows.
            init.locks.emplace_back();
        } else if (f[0] == "min" || f[0] == "max") {
            (f[0] == "min" ? init.min : init.max) = values;
        } else if (f[0] == "background") {
            init.background = values;
        } else if (f[0] == "lock" || f[0] == "background-lock") {
            if (std::any_of(values.begin(), values.end(), [](double v) { return v != 0 && v != 1; })) {
                error = Format("%s:%d: a lock is 0 or 1", path.c_str(), number);
                return false;
            }
            // Where a lock line stands decides what it governs: before the first peak line it
            // fills allLocks, after the second it fills locks[1]. A background-lock line may stand
            // anywhere. A repeated line replaces the earlier flags.
            std::vector<int> flags(values.begin(), values.end());
            (f[0] == "background-lock" ? init.backgroundLocks
             : init.peaks.empty()      ? init.allLocks
                                       : init.locks.back()) = flags;
        } else {
            error = Format("%s:%d: a line starts with peak, min, max, lock, background or background-lock",
                           path.c_str(), number);
            return false;
        }
    }
    if (init.peaks.empty()) {
        error = path + ": no peak line";
        return false;
    }
    return true;
}

}  // namespace orvex
