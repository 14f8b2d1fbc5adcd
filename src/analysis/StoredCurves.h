// The document's curves as the analyses take them: every stored glow curve
// (the current one as its working copy holds it) with its data region, its
// fitted peaks with their uncertainties (the results table's, ResultsTable.h),
// its heating rate and its dose.
#pragma once

#include <vector>

#include "analysis/AnalysisCurves.h"
#include "document/RecordSpare.h"

namespace orvex {

class COrvexDoc;

// The dose a curve's fields give: the user's entry before the instrument's
// (a BIN data type 0 or 4 is natural).
void ApplyDoseFields(const spare::CMeasurementField& m, const spare::CDoseEntryField& e, CAnalysisCurve& c);

// Every stored curve in slot order; slots[i] is curve i's slot.  The
// fitted peaks (each fit judged again, the results table's cost) only
// where `peaks` asks for them.
std::vector<CAnalysisCurve> StoredAnalysisCurves(const COrvexDoc& d, bool peaks, std::vector<int>* slots = nullptr);

}  // namespace orvex
