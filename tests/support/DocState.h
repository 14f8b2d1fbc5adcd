// The whole state a command may change, as bytes, written field by field
// apart from the undo history's own description of it, so that a field the
// history forgets shows as a difference: the mode and current slot, the
// working copy with its fit state, every stored curve in use (and the current
// slot) with its points and name, the spectrum in use with its axes, regions
// and ranges, and the background spectrum.  Values that are computed from
// others (the fitted curves) are left out.  Shared by the tests and the fuzz
// harness.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/COrvexDoc.h"

namespace orvex::test {

class CDocState {
public:
    explicit CDocState(const COrvexDoc& d) {
        Add(d.m_b3D);
        Add(d.m_2DPrevCurve);
        Add(d.m_2DFiles);
        Working(d);
        const int slots = std::clamp(std::max(d.m_2DFiles, d.CurrentSlot() + 1), 0, kMaxCurves);
        for (int j = 0; j < slots; ++j) Slot(d, j);
        for (int j = slots; j < std::min(kMaxCurves, 100 + slots); ++j) Text(d.m_2DFileName[j]);
        Spectrum(d);
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    bool operator==(const CDocState& o) const { return m_bytes == o.m_bytes; }
    bool operator!=(const CDocState& o) const { return m_bytes != o.m_bytes; }

private:
    void Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    template <class T>
    void Add(const T& v) {
        Raw(&v, sizeof v);
    }
    void Text(const std::string& s) {
        Add(s.size());
        Raw(s.data(), s.size());
    }
    void Working(const COrvexDoc& d) {
        Add(d.m_x);
        Add(d.m_y);
        Add(d.m_points);
        Add(d.m_2DStartPoint);
        Add(d.m_2DEndPoint);
        Add(d.m_2DPrevPoint);
        Add(d.m_2DViewXMin);
        Add(d.m_2DViewXMax);
        Add(d.m_2DViewYMin);
        Add(d.m_2DViewYMax);
        Add(d.m_heatRate);
        Add(d.m_2DBackground);
        Add(d.m_a);
        Add(d.m_fitparanum);
        Add(d.m_fitpeaknum);
        Add(d.m_fitCurPeak);
        Add(d.m_fitCurPara);
        Add(d.m_fitR);
        Add(d.m_weightVar);
        Add(d.m_fitFunc);
        Add(d.m_weightExp);
        Add(d.m_peakPos);
        Add(d.m_peakHeight);
        Add(d.m_peakArea);
        Add(d.m_paraMin);
        Add(d.m_paraMax);
        Add(d.m_ia);
        Add(d.m_step);
        Add(d.m_exprCount);
        Add(d.m_exprOp);
        Add(d.m_exprAConst);
        Add(d.m_exprBConst);
    }
    void Slot(const COrvexDoc& d, int j) {
        Text(d.m_2DFileName[j]);
        Add(d.m_2DHeader[j]);
        const int n = std::clamp(d.m_2DPoints[j], 0, kMaxPoints);
        Add(d.m_2DPoints[j]);
        Raw(d.m_2DX[j], sizeof(float) * static_cast<std::size_t>(n));
        Raw(d.m_2DY[j], sizeof(float) * static_cast<std::size_t>(n));
        Add(d.m_2DStartPoints[j]);
        Add(d.m_2DEndPoints[j]);
        Add(d.m_2DFitPara[j]);
        Add(d.m_2DFitPeakNum[j]);
        Add(d.m_2DFitParaNum[j]);
        Add(d.m_2DFitR[j]);
        Add(d.m_2DWeightVar[j]);
        Add(d.m_2DWeightExp[j]);
        Add(d.m_2DFitFunc[j]);
        Add(d.m_2DPeakPos[j]);
        Add(d.m_2DPeakHeight[j]);
        Add(d.m_2DPeakArea[j]);
        Add(d.m_2DXMin[j]);
        Add(d.m_2DXMax[j]);
        Add(d.m_2DYMin[j]);
        Add(d.m_2DYMax[j]);
        Add(d.m_2DHeatRate[j]);
    }
    void Spectrum(const COrvexDoc& d) {
        const int rows = std::clamp(d.m_3DRows, 0, kMaxRows), cols = std::clamp(d.m_3DCols, 0, kMaxCols);
        Text(d.m_strTitle3D);
        Add(d.m_3DHeader);
        Add(d.m_3DRows);
        Add(d.m_3DCols);
        Add(d.m_3DRegionStart);
        Add(d.m_3DRegionEnd);
        Add(d.m_3DRegionStartY);
        Add(d.m_3DRegionEndY);
        Add(d.m_3DCurRow);
        Add(d.m_3DCurCol);
        Add(d.m_bXIsTemp);
        Add(d.m_bContour);
        Raw(d.m_3DXAxis, sizeof(float) * static_cast<std::size_t>(cols));
        Raw(d.m_3DYAxis, sizeof(float) * static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) Raw(d.m_3DData[r], sizeof(float) * static_cast<std::size_t>(cols));
        Raw(d.m_3DArrA, sizeof(int) * static_cast<std::size_t>(rows));
        Raw(d.m_3DArrB, sizeof(int) * static_cast<std::size_t>(rows));
        Raw(d.m_3DArrC, sizeof(int) * static_cast<std::size_t>(cols));
        Raw(d.m_3DArrD, sizeof(int) * static_cast<std::size_t>(cols));
        for (int v :
             {d.m_3DRangeXMin, d.m_3DRangeXMax, d.m_3DRangeYMin, d.m_3DRangeYMax, d.m_3DRangeZMin, d.m_3DRangeZMax})
            Add(v);
        Add(d.m_b3DBackground);
        if (d.m_b3DBackground != 0)
            for (int r = 0; r < rows; ++r) Raw(d.m_3DBackground[r], sizeof(float) * static_cast<std::size_t>(cols));
    }

    std::vector<std::uint8_t> m_bytes;
};

}  // namespace orvex::test
