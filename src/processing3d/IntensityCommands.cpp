// Intensity correction by the detector response, fusion with the current
// glow curve, and the data region of the spectrum turned into a glow curve.
#include <algorithm>
#include <cstring>

#include "document/HeaderLayout.h"
#include "document/SaveAllNames.h"
#include "platform/Format.h"
#include "platform/PathNames.h"
#include "processing3d/Commands3D.h"
#include "processing3d/IntensityKernels.h"
#include "processing3d/Matrix3D.h"

namespace orvex {

void OnCorrectIntensity(COrvexDoc& d) {  // 32861
    // The rows go into the snapshot and are scanned for the ranges as they
    // are divided.
    const CMatrixRef m = MatrixOf(d);
    double divisor[kMaxCols];
    const int uncorrected = DetectorDivisors(d.m_3DXAxis, m.cols, divisor);
    d.ChangeSpectrumRowsWithUndo(32861, [&](int first, int end) { DivideRows(m, divisor, first, end); });
    if (uncorrected > 0) {
        d.m_strInfo += Format("\r\n有%d个波长通道的探测器响应为0，其数据未校正。", uncorrected);
        d.RefreshInfoPane(0);
    }
    SpectrumRowsChanged(d);
}

void OnFuseData(COrvexDoc& d) {  // 32908
    // Without a spectrum read (or saved) there is nothing to fuse: the
    // empty spectrum of a new document is none.
    if (IsUntitledName(d.m_strTitle3D)) {
        d.GetUi().ErrorSound();
        d.GetUi().MessageBox("没有载入三维光谱，无法融合。");
        return;
    }
    // Row i is scaled by point i of the curve: a curve of another length
    // than the spectrum's temperature points cannot be paired with it.
    if (d.m_points != d.Rows3D()) {
        d.GetUi().ErrorSound();
        d.GetUi().MessageBox(Format("发光曲线有%d个点，三维光谱有%d个温度点，无法融合。", d.m_points, d.Rows3D()));
        return;
    }
    // The rows go into the snapshot and are scanned for the ranges as they
    // are fused.
    const CMatrixRef m = MatrixOf(d);
    const float divisor = FusionDivisor(m);
    d.ChangeSpectrumRowsWithUndo(32908, [&](int first, int end) { FuseRows(m, d.m_y, divisor, first, end); });
    SpectrumRowsChanged(d);
}

void OnRegionTo2D(COrvexDoc& d) {  // 32844
    if (d.m_2DFiles >= kMaxCurves) {
        d.GetUi().MessageBox(Format("二维数据区已满，请稍后再试！%d", d.m_2DFiles));
        return;
    }
    const int n = d.m_2DFiles;
    CUndoScope scope = d.StoreScope(false, 1);
    scope.push_back({UndoPart::Names, n, 1});
    d.TakeUndoSnapshot(32844, scope);
    // The working copy belongs to its own curve before it becomes the new one.
    d.StoreCurve();
    d.m_strInfo += Format("已放在发光曲线数据区第%d条.  \r\n", n);
    d.RefreshInfoPane(0);
    // The header's point count, but never more rows than the spectrum has.
    const int points = std::min<int>(hdr::U16(d.m_3DHeader, hdr::kPoints), d.Rows3D());
    const CRange region = d.Region3D();
    d.m_2DPrevCurve = n;
    d.m_2DFiles = n + 1;
    d.m_2DPrevPoint = 0;
    d.m_b3D = 0;
    d.m_fitpeaknum = 0;
    d.m_points = points;
    d.m_2DFileName[n] = WithoutExtension(d.m_strTitle3D) + "_2D.orx";
    d.UpdateTitle();
    std::memcpy(d.m_2DHeader[n], d.m_3DHeader, kHeaderSize);
    d.m_2DMeasurement[n] = {};
    d.m_2DDoseEntry[n] = {};
    for (int p = 0; p < points; ++p) {
        const float* row = d.m_3DData[p];
        float sum = 0;
        for (int c = region.first; c <= region.last; ++c) sum += row[c];
        d.m_y[p] = sum;
        d.m_x[p] = d.m_3DYAxis[p];
    }
    d.CommitCurve();
    d.BuildFileInfo(n);
    d.GetUi().RedrawAllViews();
}

}  // namespace orvex
