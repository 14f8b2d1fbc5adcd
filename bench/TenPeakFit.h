// The fit every benchmark measures with: ten first-order peaks of three
// parameters in the working copy, the largest fit a curve can carry.
#pragma once

#include "document/COrvexDoc.h"

namespace orvex::bench {

inline void SetTenFirstOrderPeaks(COrvexDoc& doc) {
    doc.m_fitFunc = 1;
    doc.m_fitpeaknum = 10;
    doc.m_fitparanum = 3;
    for (int p = 0; p < 10; ++p) {
        doc.m_a[ParamIndex(p, 0)] = 1.0 + 0.05 * p;
        doc.m_a[ParamIndex(p, 1)] = 11.5;
        doc.m_a[ParamIndex(p, 2)] = 1e4;
    }
}

}  // namespace orvex::bench
