// Smoothing, noise removal and the 2D background: commands on the working
// copy of the current curve (and, for the noise, every curve of the
// spectrum).
#include <algorithm>

#include "document/COrvexDoc.h"
#include "processing2d/BackgroundKernels.h"
#include "processing2d/Commands2D.h"
#include "processing2d/Dialogs2D.h"
#include "processing2d/SmoothingKernels.h"

namespace orvex {

namespace {

// The working copy changed: its ranges, then the picture.
void CurveChanged(COrvexDoc& d) {
    d.UpdateChangedRanges();
    d.GetUi().RedrawAllViews();
}

}  // namespace

void OnSmooth2D(COrvexDoc& d) {  // 32822
    // The snapshot comes before the smoothing, because SmoothSavitzkyGolay5 works on m_y in place.
    d.TakeUndoSnapshot(32822);
    SmoothSavitzkyGolay5(d.m_y, d.Points());
    CurveChanged(d);
}

void OnRemoveNoise(COrvexDoc& d) {  // 32852
    // The form is tied to dlg, so dlg must live until RunDialog has returned. It is made anew on
    // each call, so the ratio starts at 10 each time.
    CCutNoise dlg;
    DialogForm form = CutNoiseForm(dlg);
    // Cancelling returns before the snapshot, with the data untouched.
    if (!d.GetUi().RunDialog(form)) return;
    d.TakeUndoSnapshot(32852);
    if (d.m_b3D != 0) {
        const CRange r = d.Region3D();
        // The region is a range of columns, and the same one is used for each row.
        for (int row = 0; row < d.Rows3D(); ++row) RemoveSpikes(d.m_3DData[row], r.first, r.last, dlg.m_ratio);
        d.MarkSpectrumChanged();
    } else {
        const CRange r = d.Region2D();
        RemoveSpikes(d.m_y, r.first, r.last, dlg.m_ratio);
    }
    CurveChanged(d);
}

void OnTakeBackground(COrvexDoc& d) {  // 32820
    d.TakeUndoSnapshot(32820);
    std::copy(d.m_y, d.m_y + d.Points(), d.m_2DBackground);
    // The working curve is only read here, so its ranges need no update and a redraw is enough.
    d.GetUi().RedrawAllViews();
}

void OnSubtractBackground(COrvexDoc& d) {  // 32819
    d.TakeUndoSnapshot(32819);
    // The background itself is not changed, so running the command twice subtracts it twice.
    SubtractBackground(d.m_y, d.m_2DBackground, d.Points());
    CurveChanged(d);
}

void OnBackgroundLater(COrvexDoc& d) {  // 32856
    d.TakeUndoSnapshot(32856);
    RotateLater(d.m_2DBackground, d.Points());
    d.GetUi().RedrawAllViews();
}

void OnBackgroundEarlier(COrvexDoc& d) {  // 32855
    d.TakeUndoSnapshot(32855);
    // Takes back one OnBackgroundLater as long as the point count is the same: the value that came
    // round to point 0 returns to the last point.
    RotateEarlier(d.m_2DBackground, d.Points());
    d.GetUi().RedrawAllViews();
}

void OnSmoothBackground(COrvexDoc& d) {  // 32821
    d.TakeUndoSnapshot(32821);
    SmoothMovingAverage5(d.m_2DBackground, d.Points());
    d.GetUi().RedrawAllViews();
}

}  // namespace orvex
