// Peaks placed on the working curve as the fit bar holds them: the model,
// the parameter count (the length of a peak's row), the number of peaks,
// and each peak's parameters in its slot of m_a.  Limits, steps and locks
// are left as they are.
#pragma once

#include <cstddef>
#include <vector>

#include "document/COrvexDoc.h"
#include "fitting/PeakModels.h"  // the model numbers

namespace orvex::test {

using PeakRows = std::vector<std::vector<double>>;

inline void PlacePeaks(COrvexDoc& d, int model, const PeakRows& peaks) {
    d.m_fitFunc = model;
    d.m_fitpeaknum = static_cast<int>(peaks.size());
    d.m_fitparanum = peaks.empty() ? d.m_fitparanum : static_cast<int>(peaks.front().size());
    for (std::size_t p = 0; p < peaks.size(); ++p)
        for (std::size_t k = 0; k < peaks[p].size(); ++k)
            d.m_a[ParamIndex(static_cast<int>(p), static_cast<int>(k))] = peaks[p][k];
}

// Rows of `truth` scaled by `factor[k]` per parameter: start values near
// the known solution.
inline PeakRows Scaled(const PeakRows& truth, const std::vector<double>& factor) {
    PeakRows rows = truth;
    for (auto& row : rows)
        for (std::size_t k = 0; k < row.size() && k < factor.size(); ++k) row[k] *= factor[k];
    return rows;
}

}  // namespace orvex::test
