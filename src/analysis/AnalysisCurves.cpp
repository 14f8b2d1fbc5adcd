/*
 * Takes one number and its uncertainty from a curve, either from a fitted peak or from the points
 * in a temperature window. Both public functions follow the same pattern: the choice's window flag
 * picks the source, and on failure they return false with a reason for the curve's row. The peak
 * source goes through one shared search, so signal and temperature come from the same peak for the
 * same choice.
 */
#include "analysis/AnalysisCurves.h"

#include <algorithm>
#include <cmath>

#include "analysis/HeatingRates.h"
#include "platform/Format.h"

namespace orvex {

namespace {

const CAnalysisPeak* NearestPeak(const CAnalysisCurve& c, const CSignalChoice& how, std::string& error) {
    const CAnalysisPeak* best = nullptr;
    for (const CAnalysisPeak& p : c.peaks)
        if (std::fabs(p.tm - how.tm) <= how.tolerance &&
            (best == nullptr || std::fabs(p.tm - how.tm) < std::fabs(best->tm - how.tm)))
            best = &p;
    if (best == nullptr)
        error = c.peaks.empty() ? "the curve has no fitted peaks"
                                : Format("no fitted peak within %g K of %g K", how.tolerance, how.tm);
    return best;
}

}  // namespace

const char* DoseUnitName(DoseUnit unit) { return unit == DoseUnit::Gray ? "Gy" : unit == DoseUnit::Seconds ? "s" : ""; }

bool CurveSignal(const CAnalysisCurve& c, const CSignalChoice& how, double& signal, double& u, std::string& error) {
    if (!how.window) {
        const CAnalysisPeak* p = NearestPeak(c, how, error);
        if (p == nullptr) return false;
        // A signal needs a finite uncertainty; CurvePeakTemperature is more lenient and takes a
        // missing one as 0.
        if (!std::isfinite(p->area) || !std::isfinite(p->uArea)) {
            error = Format("the peak at %g K has no area with an uncertainty", p->tm);
            return false;
        }
        signal = p->area;
        u = p->uArea;
        return true;
    }
    double sum = 0;
    int n = 0;
    // Both ends of the window count, and a point whose temperature is NaN falls outside it.
    for (std::size_t i = 0; i < c.x.size() && i < c.y.size(); ++i)
        if (c.x[i] >= how.t1 && c.x[i] <= how.t2) sum += c.y[i], ++n;
    if (n == 0) {
        error = Format("no points between %g K and %g K", how.t1, how.t2);
        return false;
    }
    // One NaN or infinite count in the window spoils the sum, so checking the sum covers every
    // point.
    if (!std::isfinite(sum)) {
        error = Format("the counts between %g K and %g K are not all numbers", how.t1, how.t2);
        return false;
    }
    signal = sum;
    // A sum of 100 gives 10; a sum of 0 or below gives 1, which avoids a zero uncertainty and the
    // root of a negative number.
    u = std::sqrt(std::max(sum, 1.0));
    return true;
}

bool CurvePeakTemperature(const CAnalysisCurve& c, const CSignalChoice& how, double& tm, double& utm,
                          std::string& error) {
    if (!how.window) {
        const CAnalysisPeak* p = NearestPeak(c, how, error);
        if (p == nullptr) return false;
        tm = p->tm;
        utm = std::isfinite(p->utm) ? p->utm : 0;
        return true;
    }
    const int n = static_cast<int>(std::min(c.x.size(), c.y.size()));
    // The test for an empty curve comes first, so CurveMaximum is not called with a last index of
    // -1.
    if (n == 0 || !CurveMaximum(c.x.data(), c.y.data(), 0, n - 1, how.t1, how.t2, tm, utm)) {
        error = how.t1 < how.t2 ? Format("no maximum of the curve between %g K and %g K", how.t1, how.t2)
                                : std::string("the curve has no maximum");
        return false;
    }
    return true;
}

}  // namespace orvex
