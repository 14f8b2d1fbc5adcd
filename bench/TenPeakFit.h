// The fit every benchmark measures with: ten first-order peaks of three
// parameters in the working copy, the largest fit a curve can carry.
#pragma once

#include "document/COrvexDoc.h"
#include "fitting/FitLayout.h"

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

// The largest general-order fit on a curve of its own: 10 peaks x 4
// parameters over 8,192 points, the data 5 % above the start peaks.
inline void SetTenGeneralOrderPeaks(COrvexDoc& d) {
    d.m_points = 8192;
    d.m_2DStartPoint = 0;
    d.m_2DEndPoint = 8191;
    d.m_heatRate = 5.0f;
    d.m_fitFunc = 0;
    d.m_fitparanum = 4;
    d.m_fitpeaknum = 10;
    for (int p = 0; p < 10; ++p) {
        const double a[4] = {0.9 + 0.1 * p, 11.0 + 0.5 * p, 5e4, 1.5};
        for (int k = 0; k < 4; ++k) d.m_a[ParamIndex(p, k)] = a[k];
    }
    for (int i = 0; i < 8192; ++i) {
        d.m_x[i] = 300.0f + 0.05f * static_cast<float>(i);
        double y = 0;
        for (int p = 0; p < 10; ++p) y += d.EvaluatePeak(d.m_x[i], p);
        d.m_y[i] = static_cast<float>(1.05 * y);
    }
    for (int i = 0; i < 8192; ++i) d.m_weight[i] = 1.0;
    d.m_mfit = 40;
}

}  // namespace orvex::bench
