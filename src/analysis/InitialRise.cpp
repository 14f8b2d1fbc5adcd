#include "analysis/InitialRise.h"

#include <algorithm>
#include <cmath>

#include "analysis/SmallFits.h"
#include "fitting/KineticsTerms.h"
#include "platform/Format.h"

namespace orvex {

namespace {

// The automatic region's point indices; false when the curve has no peak.
bool AutomaticRegion(const float* y, int first, int last, int& from, int& to) {
    const int top = static_cast<int>(std::max_element(y + first, y + last + 1) - y);
    if (!(y[top] > 0)) return false;
    to = -1;
    // Walks down from the peak, so the region ends at the cut crossing nearest to it, not at one
    // belonging to an earlier peak.
    for (int i = top - 1; i >= first; --i)
        if (y[i] <= kRiseCut * y[top]) {
            to = i;
            break;
        }
    if (to < first) return false;
    // The peak starts at the lowest point below the cut (the last of equal ones).
    from = to;
    for (int i = to; i >= first; --i)
        if (y[i] < y[from]) from = i;
    return true;
}

}  // namespace

CInitialRise InitialRise(const float* x, const float* y, int first, int last, double t1, double t2) {
    CInitialRise r;
    if (first > last) {
        r.error = "the curve has no points";
        return r;
    }
    int from = first, to = last;
    if (t1 >= t2) {
        if (!AutomaticRegion(y, first, last, from, to)) {
            r.error = "the curve's maximum has no rise below 15 % of it to take: give the region";
            return r;
        }
        t1 = x[from], t2 = x[to];
    }
    std::vector<double> w;
    r.first = -1;
    for (int i = first; i <= last; ++i) {
        // Points without counts are skipped because their logarithm does not exist.
        if (x[i] < t1 || x[i] > t2 || !(y[i] > 0) || !(x[i] > 0)) continue;
        if (r.first < 0) r.first = i;
        r.last = i;
        r.invKT.push_back(kKelvinPerEv / x[i]);
        r.lnI.push_back(std::log(static_cast<double>(y[i])));
        w.push_back(y[i]);
    }
    r.t1 = t1, r.t2 = t2;
    const CLineFit line = FitLine(r.invKT, r.lnI, w);
    if (!line.ok) {
        r.error = Format("too few points with counts between %.6g K and %.6g K for a line (%d)", t1, t2,
                         static_cast<int>(r.invKT.size()));
        return r;
    }
    r.ok = true;
    r.e = -line.slope;
    // The scatter about the line sets the size of u(E), in both directions.
    r.ue = std::sqrt(line.varSlope * line.reducedChisq);
    r.intercept = line.intercept;
    r.r2 = line.r2;
    if (line.points < 5) r.warnings.push_back(Format("only %d points: fewer than 5", line.points));
    if (line.r2 < 0.98) r.warnings.push_back(Format("the line's R² is %.4f, below 0.98", line.r2));
    if (!(r.e > 0)) r.warnings.push_back("the signal does not rise with temperature in this region");
    return r;
}

}  // namespace orvex
