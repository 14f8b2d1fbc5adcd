/*
 * Copies the document's curves into self-contained records for the analyses. For each slot it
 * takes the working copy or the stored arrays, cuts them to the data region, and adds heating
 * rate, fitted peaks and dose. The results table is built once, before the loop, and its peaks are
 * matched by slot number.
 */
#include "analysis/StoredCurves.h"

#include <algorithm>

#include "document/COrvexDoc.h"
#include "document/ResultsTable.h"

namespace orvex {

// Resets the three dose fields first, so a natural curve, or one without dose data, ends with unit
// None and dose 0.
void ApplyDoseFields(const spare::CMeasurementField& m, const spare::CDoseEntryField& e, CAnalysisCurve& c) {
    c.natural = false;
    c.doseUnit = DoseUnit::None;
    c.dose = 0;
    if (e.present) {
        c.natural = e.natural;
        if (!e.natural) c.doseUnit = static_cast<DoseUnit>(e.unit), c.dose = e.dose;
        return;
    }
    if (!m.present) return;
    c.natural = NaturalDataType(m.dataType);
    if (!c.natural && m.doseUnit != 0) c.doseUnit = static_cast<DoseUnit>(m.doseUnit), c.dose = m.dose;
}

std::vector<CAnalysisCurve> StoredAnalysisCurves(const COrvexDoc& d, bool peaks, std::vector<int>* slots) {
    std::vector<CAnalysisCurve> curves;
    const std::vector<CResultsCurve> fitted = peaks ? StoredResultsTable(d) : std::vector<CResultsCurve>();
    // The current slot counts even when it lies past the stored ones: with 2 stored and current
    // slot 4, slots 0 to 4 are visited.
    const int stored = std::min(std::max(d.StoredCurves(), d.CurrentSlot() + 1), kMaxCurves);
    for (int j = 0; j < stored; ++j) {
        const bool working = j == d.CurrentSlot();
        const float* x = working ? d.m_x : d.m_2DX[j];
        const float* y = working ? d.m_y : d.m_2DY[j];
        const int points = working ? d.Points() : d.StoredPoints(j);
        const CRange region = Inside(working ? d.m_2DStartPoint : d.m_2DStartPoints[j],
                                     working ? d.m_2DEndPoint : d.m_2DEndPoints[j], points);
        CAnalysisCurve c;
        c.name = d.m_2DFileName[static_cast<std::size_t>(j)];
        // An empty region leaves x and y empty, but the curve is still appended, which keeps
        // curves and slots in step.
        if (region.first <= region.last) {
            c.x.assign(x + region.first, x + region.last + 1);
            c.y.assign(y + region.first, y + region.last + 1);
        }
        c.heatingRate = working ? d.m_heatRate : d.StoredHeatRate(j);
        for (const CResultsCurve& r : fitted)
            if (r.curve == j)
                for (const CResultsPeak& p : r.peaks) c.peaks.push_back({p.tm, p.uTm, p.area, p.uArea});
        ApplyDoseFields(d.m_2DMeasurement[j], d.m_2DDoseEntry[j], c);
        curves.push_back(c);
        if (slots != nullptr) slots->push_back(j);
    }
    return curves;
}

}  // namespace orvex
