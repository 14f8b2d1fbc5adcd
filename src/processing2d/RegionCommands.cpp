// The data-region commands: start and end from the cursor, arithmetic with
// a constant, deleting what lies outside, clearing the inside of a 3D
// region.
#include <algorithm>

#include "document/COrvexDoc.h"
#include "platform/Format.h"
#include "processing2d/Commands2D.h"
#include "processing2d/DocRanges.h"
#include "processing2d/Dialogs2D.h"
#include "processing2d/RegionKernels.h"

namespace orvex {

namespace {

void Log(COrvexDoc& d, const std::string& line) {
    d.m_strInfo += line;
    d.RefreshInfoPane(0);
}

// Start (true) or end of the region at the cursor.
void SetRegionBound(COrvexDoc& d, bool start) {
    const char* what = start ? "起点" : "终点";
    if (d.m_b3D != 0) {
        const int col = std::clamp(d.m_3DCurCol, 0, kMaxCols - 1);
        (start ? d.m_3DRegionStart : d.m_3DRegionEnd) = d.m_3DCurCol;
        Log(d, Format("数据区%s选择为： %d,x=%g \r\n", what, d.m_3DCurCol, d.m_3DXAxis[col]));
        return;
    }
    const int p = d.m_2DPrevPoint;
    int* bounds = start ? d.m_2DStartPoints : d.m_2DEndPoints;
    for (int i = 0; i < std::clamp(d.m_2DFiles, 0, kMaxCurves); ++i) bounds[i] = p;
    (start ? d.m_2DStartPoint : d.m_2DEndPoint) = p;
    const int q = std::clamp(p, 0, kMaxPoints - 1);
    Log(d, Format("数据区%s选择为：m_2DPrevCurve=%d,m_2DPrevPoint=%d,x=%g,y=%g\r\n", what, d.m_2DPrevCurve, p, d.m_x[q],
                  d.m_y[q]));
}

}  // namespace

void OnRegionStart(COrvexDoc& d) { SetRegionBound(d, true); }  // 32834

void OnRegionEnd(COrvexDoc& d) {  // 32835
    SetRegionBound(d, false);
    d.GetUi().RedrawAllViews();
}

void OnRegionCalculation(COrvexDoc& d) {  // 32836
    CCaculation dlg{d.m_calcOp, d.m_calcValue, d.m_calcCurrentOnly};
    DialogForm form = CaculationForm(dlg);
    if (!d.GetUi().RunDialog(form)) return;
    d.TakeUndoSnapshot();
    d.m_calcOp = dlg.m_op;
    d.m_calcValue = dlg.m_value;
    d.m_calcCurrentOnly = dlg.m_applyTo;
    const RegionOp op = static_cast<RegionOp>(std::clamp(dlg.m_op, 0, 3));
    if (op == RegionOp::Divide && dlg.m_value == 0) {
        d.GetUi().ErrorSound();
        Log(d, "\r\n除数不能为0。");
    } else if (d.m_b3D != 0) {
        const CRange r = Region3D(d);
        if (d.m_calcCurrentOnly != 0) {
            if (d.m_3DCurRow >= 0 && d.m_3DCurRow < kMaxRows)
                ApplyRegionOp(d.m_3DData[d.m_3DCurRow], r.first, r.last, op, dlg.m_value);
        } else {
            for (int j = 0; j < Rows3D(d); ++j) ApplyRegionOp(d.m_3DData[j], r.first, r.last, op, dlg.m_value);
        }
        d.MarkSpectrumChanged();
        d.UpdateChangedRanges();
    } else {
        // The current curve's bounds for every curve.
        const CRange r = Region2D(d);
        ApplyRegionOp(d.m_y, r.first, r.last, op, dlg.m_value);
        if (d.m_calcCurrentOnly == 0) {
            for (int j = 0; j < std::clamp(d.m_2DFiles, 0, kMaxCurves); ++j)
                if (j != d.m_2DPrevCurve) ApplyRegionOp(d.m_2DY[j], r.first, r.last, op, dlg.m_value);
        }
    }
    if (d.m_b3D == 0) {
        d.CommitCurve();
        if (d.m_calcCurrentOnly == 0) d.UpdateRanges();  // every stored curve changed
    }
    d.GetUi().RedrawAllViews();
}

void OnDeleteOutsideRegion(COrvexDoc& d) {  // 32862
    d.TakeUndoSnapshot();
    if (d.m_b3D != 0) {
        const CRange r = Region3D(d);
        if (r.first <= r.last) {
            for (int j = 0; j < Rows3D(d); ++j) KeepRange(d.m_3DData[j], r.first, r.last);
            KeepRange(d.m_3DXAxis, r.first, r.last);
            d.m_3DCols = r.last - r.first + 1;
            d.m_3DRegionEnd = r.last - r.first;
            d.m_3DRegionStart = 0;
            d.MarkSpectrumChanged();
            d.UpdateChangedRanges();
        }
    } else {
        const CRange r = Region2D(d);
        if (r.first <= r.last) {
            KeepRange(d.m_x, r.first, r.last);
            KeepRange(d.m_y, r.first, r.last);
            d.m_points = r.last - r.first + 1;
            d.m_2DEndPoint = r.last - r.first;
            d.m_2DStartPoint = 0;
            d.CommitCurve();
        }
    }
    d.GetUi().RedrawAllViews();
}

void OnClearInsideRegion(COrvexDoc& d) {  // 32843
    d.TakeUndoSnapshot();
    const CRange r = Region3D(d);
    for (int j = 0; j < Rows3D(d); ++j) LineBetween(d.m_3DData[j], r.first, r.last);
    d.MarkSpectrumChanged();
    d.UpdateChangedRanges();
    d.GetUi().RedrawAllViews();
}

void OnMoveRegion(COrvexDoc& d) { d.GetUi().MessageBox("正在建设中......."); }  // 32853, 32854

}  // namespace orvex
