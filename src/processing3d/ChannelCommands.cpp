// Halving the wavelength channels or the temperature points, and the
// 5-point smoothing along either axis.
#include "processing3d/Commands3D.h"
#include "processing3d/Smoothing3DKernels.h"
#include "processing3d/Matrix3D.h"

namespace orvex {

namespace {

// Halving needs a pair: with one channel left (or none) the command gives
// the error sound and changes nothing, so that no count becomes 0.
bool HasPair(COrvexDoc& d, int count) {
    if (count >= 2) return true;
    d.GetUi().ErrorSound();
    return false;
}

}  // namespace

void OnCompressWavelength(COrvexDoc& d) {  // 32842
    if (d.m_b3D == 0 || !HasPair(d, d.Cols3D())) return;
    d.TakeUndoSnapshot(32842);
    HalveSpectrumColumns(d);
    d.m_3DCurRow = 0;
    d.m_3DCurCol = 0;
    SpectrumChanged(d);
}

void OnCompressTemperature(COrvexDoc& d) {  // 32909
    if (d.m_b3D != 0) {
        if (!HasPair(d, d.Rows3D())) return;
        d.TakeUndoSnapshot(32909);
        HalveSpectrumRows(d);
        d.m_3DCurRow = 0;
        d.m_3DCurCol = 0;
        SpectrumChanged(d);
        return;
    }
    if (!HasPair(d, d.Points())) return;
    d.TakeUndoSnapshot(32909);
    d.m_points = HalveCurve(d.m_x, d.m_y, d.Points());
    d.m_2DStartPoint = 0;
    d.m_2DEndPoint = d.m_points - 1;
    d.m_2DPrevPoint = 0;
    // The compressed curve goes into its own slot at once, so that what is
    // shown, saved and loaded again is the same curve.
    d.CommitCurve();
    d.RefreshFitCurves();
    d.GetUi().RedrawAllViews();
}

void OnSmoothWavelength(COrvexDoc& d) {  // 32838
    // The rows go into the snapshot and are scanned for the ranges as they
    // are smoothed.
    const CMatrixRef m = MatrixOf(d);
    d.ChangeSpectrumRowsWithUndo(32838, [&](int first, int end) { SmoothRows(m, 100, 1, first, end); });
    SpectrumRowsChanged(d);
}

void OnSmoothTemperature(COrvexDoc& d) {  // 32837
    if (d.m_b3D == 0) return;
    // Each band of each row goes into the snapshot just before it is
    // smoothed.
    const CMatrixRef m = MatrixOf(d);
    d.ChangeSpectrumWithUndo(32837, [&](const COrvexDoc::SpectrumPartKeeper& keep) { SmoothColumns(m, 0, 1, keep); });
    SpectrumChanged(d);
}

}  // namespace orvex
