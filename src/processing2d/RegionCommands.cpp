// The data-region commands: start and end from the cursor, arithmetic with
// a constant, deleting what lies outside, clearing the inside of a 3D
// region.
#include <algorithm>
#include <vector>

#include "document/COrvexDoc.h"
#include "platform/Format.h"
#include "processing2d/Commands2D.h"
#include "processing2d/Dialogs2D.h"
#include "processing2d/RegionKernels.h"

namespace orvex {

namespace {

// Appends the text as it is, so the caller supplies the line breaks.
void Log(COrvexDoc& d, const std::string& line) {
    d.m_strInfo += line;
    d.RefreshInfoPane(0);
}

// Start (true) or end of the region at the cursor.  In 2D every stored
// curve takes it, kept inside its own points.
void SetRegionBound(COrvexDoc& d, bool start, int command) {
    const char* what = start ? "起点" : "终点";
    if (d.m_b3D != 0) {
        d.TakeUndoSnapshot(command, {{UndoPart::SpectrumHead}});
        // Clamped only to read the axis value for the log; the bound itself is stored just as the
        // cursor holds it.
        const int col = std::clamp(d.m_3DCurCol, 0, kMaxCols - 1);
        (start ? d.m_3DRegionStart : d.m_3DRegionEnd) = d.m_3DCurCol;
        Log(d, Format("数据区%s选择为： %d,x=%g \r\n", what, d.m_3DCurCol, d.m_3DXAxis[col]));
        return;
    }
    d.TakeUndoSnapshot(command, d.StoreScope(false));
    const int p = d.m_2DPrevPoint;
    int* bounds = start ? d.m_2DStartPoints : d.m_2DEndPoints;
    // Stored curves can differ in length, so the one cursor point is fitted to each curve's own
    // count. The working curve's bound is set separately below, from m_points.
    for (int i = 0; i < d.StoredCurves(); ++i) bounds[i] = RegionBoundIn(p, d.m_2DPoints[i], start);
    (start ? d.m_2DStartPoint : d.m_2DEndPoint) = RegionBoundIn(p, d.m_points, start);
    // The log shows the point p itself, while q keeps the reads of x and y inside the arrays.
    const int q = std::clamp(p, 0, kMaxPoints - 1);
    Log(d, Format("数据区%s选择为：m_2DPrevCurve=%d,m_2DPrevPoint=%d,x=%g,y=%g\r\n", what, d.m_2DPrevCurve, p, d.m_x[q],
                  d.m_y[q]));
}

// The message of a command whose result would not be a number.
void RefuseNotFinite(COrvexDoc& d) {
    d.GetUi().ErrorSound();
    d.GetUi().MessageBox(kNotFiniteMessage);
}

}  // namespace

void OnRegionStart(COrvexDoc& d) { SetRegionBound(d, true, 32834); }  // 32834

void OnRegionEnd(COrvexDoc& d) {  // 32835
    SetRegionBound(d, false, 32835);
    d.GetUi().RedrawAllViews();
}

void OnRegionCalculation(COrvexDoc& d) {  // 32836
    // The dialog opens with the settings last accepted.
    CCaculation dlg{d.m_calcOp, d.m_calcValue, d.m_calcCurrentOnly};
    DialogForm form = CaculationForm(dlg);
    if (!d.GetUi().RunDialog(form)) return;
    // Stored before the checks below, so a calculation that is then refused still leaves its
    // settings for the next time the dialog opens.
    d.m_calcOp = dlg.m_op;
    d.m_calcValue = dlg.m_value;
    d.m_calcCurrentOnly = dlg.m_applyTo;
    // The clamp keeps the cast within the four operations, 0 to 3.
    const RegionOp op = static_cast<RegionOp>(std::clamp(dlg.m_op, 0, 3));
    const bool currentOnly = d.m_calcCurrentOnly != 0;
    // Refused before the targets are gathered and the snapshot is taken, so only the log and the
    // remembered settings change.
    if (op == RegionOp::Divide && dlg.m_value == 0) {
        d.GetUi().ErrorSound();
        Log(d, "\r\n除数不能为0。");
        return;
    }
    // The rows (or curves) the command changes, each with the part of it
    // that lies inside its own points or columns.
    struct CTarget {
        float* values;
        CRange range;
    };
    std::vector<CTarget> targets;
    if (d.m_b3D != 0) {
        const CRange r = d.Region3D();
        if (currentOnly) {
            // A cursor row outside the rows in use adds no target, and the loops below then change
            // no value.
            if (d.m_3DCurRow >= 0 && d.m_3DCurRow < d.Rows3D()) targets.push_back({d.m_3DData[d.m_3DCurRow], r});
        } else {
            for (int j = 0; j < d.Rows3D(); ++j) targets.push_back({d.m_3DData[j], r});
        }
    } else {
        // The current curve's bounds for every curve.
        targets.push_back({d.m_y, d.Region2D()});
        // The current curve is already in the list as m_y, so its stored entry is left out: with 3
        // stored curves and curve 1 current, the targets are m_y and stored curves 0 and 2. Bounds
        // of 10 to 50 become 10 to 29 on a curve of 30 points, and 10 to 7, which is empty, on one
        // of 8.
        if (!currentOnly)
            for (int j = 0; j < d.StoredCurves(); ++j)
                if (j != d.m_2DPrevCurve)
                    targets.push_back({d.m_2DY[j], Inside(d.m_2DStartPoint, d.m_2DEndPoint, d.StoredPoints(j))});
    }
    // All targets are checked before the first is changed. Checking and applying in one loop could
    // refuse at a later curve with earlier ones already altered.
    for (const CTarget& t : targets)
        if (!RegionOpStaysFinite(t.values, t.range.first, t.range.last, op, dlg.m_value)) {
            RefuseNotFinite(d);
            return;
        }
    if (d.m_b3D != 0) {
        // The targets must be non-empty here, since otherwise m_3DCurRow may not be a valid row to
        // name in the snapshot.
        const bool oneRow = currentOnly && !targets.empty();
        d.TakeUndoSnapshot(32836, oneRow ? CUndoScope{{UndoPart::SpectrumHead}, {UndoPart::SpectrumRow, d.m_3DCurRow}}
                                         : d.SpectrumScope());
    } else {
        d.TakeUndoSnapshot(32836, currentOnly ? d.CurveScope() : d.StoreScope(true));
    }
    for (const CTarget& t : targets) ApplyRegionOp(t.values, t.range.first, t.range.last, op, dlg.m_value);
    if (d.m_b3D != 0) {
        d.MarkSpectrumChanged();
        d.UpdateChangedRanges();
    } else {
        // Runs after the arithmetic, because the operation was applied to the working curve m_y
        // and not to its stored entry.
        d.CommitCurve();
        if (!currentOnly) d.UpdateStoredCurveRanges();  // every stored curve changed
    }
    d.GetUi().RedrawAllViews();
}

void OnDeleteOutsideRegion(COrvexDoc& d) {  // 32862
    if (d.m_b3D != 0) {
        const CRange r = d.Region3D();
        // An empty region, with first above last, deletes nothing and takes no snapshot; the views
        // are still redrawn.
        if (r.first <= r.last) {
            d.TakeUndoSnapshot(32862);
            for (int j = 0; j < d.Rows3D(); ++j) KeepRange(d.m_3DData[j], r.first, r.last);
            // The axis is cut with the same bounds as the rows, so each column keeps its x value.
            KeepRange(d.m_3DXAxis, r.first, r.last);
            // The region now spans all that is left: 20 to 59 gives 40 columns and a new region of
            // 0 to 39. r is a copy, so resetting the bounds does not disturb it.
            d.m_3DCols = r.last - r.first + 1;
            d.m_3DRegionEnd = r.last - r.first;
            d.m_3DRegionStart = 0;
            d.MarkSpectrumChanged();
            d.UpdateChangedRanges();
        }
    } else {
        const CRange r = d.Region2D();
        if (r.first <= r.last) {
            d.TakeUndoSnapshot(32862);
            // x and y are cut alike so that each point keeps its pair of values.
            KeepRange(d.m_x, r.first, r.last);
            KeepRange(d.m_y, r.first, r.last);
            d.m_points = r.last - r.first + 1;
            d.m_2DEndPoint = r.last - r.first;
            d.m_2DStartPoint = 0;
            // Comes after the new count and bounds are set, so that the curve is committed with
            // its shortened length.
            d.CommitCurve();
            d.RefreshFitCurves();
        }
    }
    d.GetUi().RedrawAllViews();
}

void OnClearInsideRegion(COrvexDoc& d) {  // 32843
    d.TakeUndoSnapshot(32843);
    const CRange r = d.Region3D();
    // Works within each row between the same two columns. Unlike OnDeleteOutsideRegion, it leaves
    // the axis, the column count and the region bounds as they are.
    for (int j = 0; j < d.Rows3D(); ++j) LineBetween(d.m_3DData[j], r.first, r.last);
    d.MarkSpectrumChanged();
    d.UpdateChangedRanges();
    d.GetUi().RedrawAllViews();
}

void OnMoveRegion(COrvexDoc& d) { d.GetUi().MessageBox("正在建设中......."); }  // 32853, 32854

}  // namespace orvex
