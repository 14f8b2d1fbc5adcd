/*
 * Turns a list of curves into one result row per curve, in the curves' order, and a result drawn
 * from them together where the analysis has one. A curve that gives nothing keeps its row with the
 * reason, so one bad curve doesn't stop the others. Dose response runs in passes: settle the unit,
 * measure and collect the dosed curves, fit, then read the natural curves off the fit. The signals
 * and peak temperatures come from CurveSignal and CurvePeakTemperature, steered by the caller's
 * choice.
 */
#include "analysis/Analyses.h"

#include <algorithm>

#include "platform/Format.h"

namespace orvex {

bool CDoseAnalysis::Complete() const {
    if (!fit.ok) return false;
    for (const CDoseRow& r : rows)
        if (!r.error.empty()) return false;
    return true;
}

CDoseAnalysis AnalyseDoses(const std::vector<CAnalysisCurve>& curves, const CSignalChoice& how, DoseModel model) {
    CDoseAnalysis a;
    a.how = how;
    a.model = model;
    // The unit most of the dosed curves give (Gy where as many give s).
    int gray = 0, seconds = 0;
    for (const CAnalysisCurve& c : curves) {
        if (c.natural) continue;
        gray += c.doseUnit == DoseUnit::Gray;
        seconds += c.doseUnit == DoseUnit::Seconds;
    }
    // Two curves in Gy and three in s give s, and the Gy curves then get an error below; two and
    // two give Gy. With no dosed curve the unit stays None.
    a.unit = gray + seconds == 0 ? DoseUnit::None : gray >= seconds ? DoseUnit::Gray : DoseUnit::Seconds;
    std::vector<double> dose, signal, u;
    for (const CAnalysisCurve& c : curves) {
        CDoseRow r;
        r.name = c.name;
        r.natural = c.natural;
        r.dose = c.dose;
        r.measured = CurveSignal(c, how, r.signal, r.u, r.error);
        if (!r.measured || c.natural) {
            // a signal's error is the row's; a natural needs no dose
        } else if (c.doseUnit == DoseUnit::None) {
            r.error = "no dose: give the curve's dose, or mark it natural";
        } else if (c.doseUnit != a.unit) {
            r.error = Format("its dose is in %s, the others' in %s: one unit for all", DoseUnitName(c.doseUnit),
                             DoseUnitName(a.unit));
        } else {
            // The three vectors run in parallel and hold just the dosed curves that passed, so
            // index k here is not the row's index.
            dose.push_back(c.dose);
            signal.push_back(r.signal);
            u.push_back(r.u);
        }
        a.rows.push_back(r);
    }
    a.fit = FitDoseResponse(model, dose, signal, u);
    if (!a.fit.ok) a.error = a.fit.error;
    // A second pass, because a natural curve's dose can be read only once all the dosed curves are
    // in the fit.
    for (CDoseRow& r : a.rows) {
        if (!r.natural || !r.error.empty()) continue;
        r.de = EquivalentDose(a.fit, r.signal, r.u);
        if (!r.de.ok) r.error = r.de.error;
    }
    return a;
}

bool CRiseAnalysis::Complete() const {
    for (const CRiseRow& r : rows)
        if (!r.rise.ok) return false;
    // An analysis of no curves counts as incomplete.
    return !rows.empty();
}

CRiseAnalysis AnalyseInitialRise(const std::vector<CAnalysisCurve>& curves, double t1, double t2) {
    CRiseAnalysis a;
    for (const CAnalysisCurve& c : curves) {
        // The shorter vector sets the range: 500 temperatures with 498 counts give indices 0 to
        // 497.
        const int n = static_cast<int>(std::min(c.x.size(), c.y.size()));
        a.rows.push_back({c.name, InitialRise(c.x.data(), c.y.data(), 0, n - 1, t1, t2)});
    }
    return a;
}

bool CRatesAnalysis::Complete() const {
    if (!result.ok) return false;
    for (const CRateRow& r : rows)
        if (!r.error.empty()) return false;
    return true;
}

CRatesAnalysis AnalyseHeatingRates(const std::vector<CAnalysisCurve>& curves, const CSignalChoice& how) {
    CRatesAnalysis a;
    a.how = how;
    std::vector<CRatePoint> points;
    for (const CAnalysisCurve& c : curves) {
        CRateRow r;
        r.name = c.name;
        r.beta = c.heatingRate;
        // Written as a negation so that a NaN rate is refused along with zero and negative ones;
        // HeatingRates gets only points with a positive rate and a peak.
        if (!(c.heatingRate > 0))
            r.error = "no heating rate";
        else if (CurvePeakTemperature(c, how, r.tm, r.utm, r.error))
            points.push_back({c.name, r.beta, r.tm, r.utm});
        a.rows.push_back(r);
    }
    a.result = HeatingRates(points);
    return a;
}

}  // namespace orvex
