// Initial fit state of a new document.
#include <algorithm>
#include <iterator>

#include "document/COrvexDoc.h"

namespace orvex {

void COrvexDoc::InitFitDefaults() {
    std::fill(std::begin(m_fitY), std::end(m_fitY), 0.0f);
    for (float* peak : m_fitPeakY) std::fill(peak, peak + kMaxPoints, 0.0f);
    InitFitParameters();
}

// Every peak slot gets start values although the peak count ends at 0. SetupFitModel later
// overwrites the slots from the chosen model's own table. Parameters 4 and up start at 0 and their
// steps are left alone.
void COrvexDoc::InitFitParameters() {
    std::fill(std::begin(m_weight), std::end(m_weight), 1.0);
    static const double kStart[4] = {1.0, 12.0, 1000.0, 1.5};
    static const double kStep[4] = {1.05, 1.05, 1.2, 1.05};
    for (int p = 0; p < kMaxPeaks; ++p) {
        for (int k = 0; k < kMaxParams; ++k) {
            m_a[ParamIndex(p, k)] = k < 4 ? kStart[k] : 0.0;
            if (k < 4) m_step[ParamIndex(p, k)] = kStep[k];
        }
        m_peakPos[p] = m_peakHeight[p] = m_peakArea[p] = 0.0;
    }
    static const double kMax[4] = {3, 30, 1e8, 2};
    static const double kMin[4] = {0.6, 7, 10, 1.001};
    // Limits are held per parameter, not per peak, so one pair bounds parameter k in all peaks.
    for (int k = 0; k < kMaxParams; ++k) {
        m_paraMax[k] = k < 4 ? kMax[k] : 1e7;
        m_paraMin[k] = k < 4 ? kMin[k] : 1.0;
    }
    m_fitFunc = 0;
    m_fitparanum = 4;
    m_fitpeaknum = 0;
    m_fitCurPeak = m_fitCurPara = 0;
    m_mfit = 0;
    m_alamda = 0;
    m_fitR = 0;
    m_weightVar = 1;
    m_weightExp = 0;
    m_fitLoss = 0;
    // Runs over the whole array, so the background's entries become 1 along with the peaks'.
    for (int& flag : m_ia) flag = 1;
}

}  // namespace orvex
