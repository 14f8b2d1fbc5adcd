// Moving the current curve between the 2D store and the working copy.
#include <algorithm>
#include <cstring>

#include "document/COrvexDoc.h"
#include "fitting/FitBackground.h"
#include "document/HeaderLayout.h"
#include "document/RecordSpare.h"

namespace orvex {

void COrvexDoc::LoadCurve(int index) {
    if (index < 0 || index >= kMaxCurves) return;
    CopyToWorkingCopy(index);
    RefreshFitCurves();
    // The curve stored last (still the current one) and the loaded one may
    // have new data; nothing else changed.
    if (index < m_2DFiles && index != CurrentSlot()) UpdateCurveRanges(index);
    UpdateChangedRanges();
}

void COrvexDoc::CopyCurvePoints(int index) {
    std::memcpy(m_x, m_2DX[index], sizeof m_x);
    std::memcpy(m_y, m_2DY[index], sizeof m_y);
    m_points = m_2DPoints[index];
    m_2DStartPoint = m_2DStartPoints[index];
    m_2DEndPoint = m_2DEndPoints[index];
    m_2DPrevPoint = 0;
    // The curve's own heating rate, else its heating program's.
    m_heatRate = StoredHeatRate(index);
}

float COrvexDoc::HeaderHeatRate(const std::uint8_t* header) {
    return static_cast<float>(hdr::U8(header, hdr::kRate2) / 10.0);
}

float COrvexDoc::OwnHeatRate() const {
    const float rate = m_heatRate;
    if (rate == HeaderHeatRate(m_2DHeader[CurrentSlot()]) || !spare::IsHeatRate(rate)) return 0;
    return rate;
}

void COrvexDoc::CopyToWorkingCopy(int index) {
    CopyCurvePoints(index);
    for (int p = 0; p < kMaxPeaks; ++p)
        for (int k = 0; k < kMaxParams; ++k) m_a[ParamIndex(p, k)] = m_2DFitPara[index][p][k];
    m_fitparanum = m_2DFitParaNum[index];
    m_fitpeaknum = m_2DFitPeakNum[index];
    m_fitCurPeak = 0;
    m_fitCurPara = 0;
    m_fitR = m_2DFitR[index];
    m_weightVar = m_2DWeightVar[index];
    m_fitLoss = m_2DFitLoss[index];
    m_fitFunc = m_2DFitFunc[index];
    m_weightExp = m_2DWeightExp[index];
    m_fitBackground = m_2DFitBackground[index];
    if (m_fitBackground != 0) SetBackgroundLimits();
    for (int p = 0; p < kMaxPeaks; ++p) {
        m_peakPos[p] = m_2DPeakPos[index][p];
        m_peakHeight[p] = m_2DPeakHeight[index][p];
        m_peakArea[p] = m_2DPeakArea[index][p];
    }
}

void COrvexDoc::StoreCurve() {
    if (m_2DPrevCurve < 0 || m_2DPrevCurve >= kMaxCurves) {
        m_2DPrevCurve = 0;
        m_ui.RedrawAllViews();
        return;
    }
    const int s = m_2DPrevCurve;
    // The whole row, without mapping the untouched zero pages of a short
    // curve's row.
    CopyKeepingZeroPages(m_2DX[s], m_x, sizeof m_x);
    CopyKeepingZeroPages(m_2DY[s], m_y, sizeof m_y);
    m_2DPoints[s] = m_points;
    m_2DStartPoints[s] = m_2DStartPoint;
    m_2DEndPoints[s] = m_2DEndPoint;
    for (int p = 0; p < kMaxPeaks; ++p)
        for (int k = 0; k < kMaxParams; ++k) m_2DFitPara[s][p][k] = static_cast<float>(m_a[ParamIndex(p, k)]);
    StoreFitSettings(s);
    for (int p = 0; p < kMaxPeaks; ++p) {
        m_2DPeakPos[s][p] = static_cast<float>(m_peakPos[p]);
        m_2DPeakHeight[s][p] = static_cast<float>(m_peakHeight[p]);
        m_2DPeakArea[s][p] = static_cast<float>(m_peakArea[p]);
    }
}

void COrvexDoc::StoreFitSettings(int s) {
    m_2DHeatRate[s] = OwnHeatRate();
    m_2DFitParaNum[s] = m_fitparanum;
    m_2DFitPeakNum[s] = m_fitpeaknum;
    m_2DFitR[s] = static_cast<float>(m_fitR);
    m_2DWeightVar[s] = m_weightVar;
    m_2DFitLoss[s] = m_fitLoss;
    m_2DFitFunc[s] = m_fitFunc;
    m_2DWeightExp[s] = m_weightExp;
    m_2DFitBackground[s] = m_fitBackground;
}

void COrvexDoc::KeepSpectrumRegionsInside() {
    const int cols = Cols3D(), rows = Rows3D();
    m_3DRegionStart = RegionBoundIn(m_3DRegionStart, cols, true);
    m_3DRegionEnd = RegionBoundIn(m_3DRegionEnd, cols, false);
    m_3DRegionStartY = RegionBoundIn(m_3DRegionStartY, rows, true);
    m_3DRegionEndY = RegionBoundIn(m_3DRegionEndY, rows, false);
}

float COrvexDoc::RegionArea() const {
    float area = 0.0f;
    const CRange r = Region2D();
    for (int i = r.first; i <= r.last; ++i) area += m_y[i];
    return area;
}

void COrvexDoc::CommitCurve() {
    if (m_b3D != 0) {
        m_ui.ErrorSound();
        return;
    }
    // The working copy never holds more than the store's capacity; the slot
    // is kept inside the store.
    const int s = CurrentSlot();
    const int n = Points();
    // A region past the points left after the change ends at the last one.
    m_2DStartPoint = RegionBoundIn(m_2DStartPoint, n, true);
    m_2DEndPoint = RegionBoundIn(m_2DEndPoint, n, false);
    hdr::SetU16(m_2DHeader[s], hdr::kPoints, static_cast<unsigned>(m_points) & 0xFFFF);
    m_2DPoints[s] = m_points;
    std::memcpy(m_2DY[s], m_y, sizeof(float) * static_cast<std::size_t>(n));
    std::memcpy(m_2DX[s], m_x, sizeof(float) * static_cast<std::size_t>(n));
    m_2DStartPoints[s] = m_2DStartPoint;
    m_2DEndPoints[s] = m_2DEndPoint;
    StoreFitSettings(s);
    UpdateChangedRanges();
}

}  // namespace orvex
