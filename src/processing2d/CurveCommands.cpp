// Smoothing, noise removal and the 2D background: commands on the working
// copy of the current curve (and, for the noise, every curve of the
// spectrum).
#include <algorithm>

#include "document/COrvexDoc.h"
#include "processing2d/BackgroundKernels.h"
#include "processing2d/Commands2D.h"
#include "processing2d/DocRanges.h"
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
    d.TakeUndoSnapshot();
    SmoothSavitzkyGolay5(d.m_y, Points2D(d));
    CurveChanged(d);
}

void OnRemoveNoise(COrvexDoc& d) {  // 32852
    // The snapshot comes before the dialog: Cancel keeps it.
    d.TakeUndoSnapshot();
    CCutNoise dlg;
    DialogForm form = CutNoiseForm(dlg);
    if (!d.GetUi().RunDialog(form)) return;
    if (d.m_b3D != 0) {
        const int first = std::max(d.m_3DRegionStart, 0), last = std::min(d.m_3DRegionEnd, kMaxCols - 1);
        for (int r = 0; r < std::clamp(d.m_3DRows, 0, kMaxRows); ++r)
            RemoveSpikes(d.m_3DData[r], first, last, dlg.m_ratio);
        d.MarkSpectrumChanged();
    } else {
        const CRange r = Region2D(d);
        RemoveSpikes(d.m_y, r.first, r.last, dlg.m_ratio);
    }
    CurveChanged(d);
}

void OnTakeBackground(COrvexDoc& d) {  // 32820
    std::copy(d.m_y, d.m_y + Points2D(d), d.m_2DBackground);
    d.GetUi().RedrawAllViews();
}

void OnSubtractBackground(COrvexDoc& d) {  // 32819
    d.TakeUndoSnapshot();
    SubtractBackground(d.m_y, d.m_2DBackground, Points2D(d));
    CurveChanged(d);
}

void OnBackgroundLater(COrvexDoc& d) {  // 32856
    RotateLater(d.m_2DBackground, Points2D(d));
    d.GetUi().RedrawAllViews();
}

void OnBackgroundEarlier(COrvexDoc& d) {  // 32855
    RotateEarlier(d.m_2DBackground, Points2D(d));
    d.GetUi().RedrawAllViews();
}

void OnSmoothBackground(COrvexDoc& d) {  // 32821
    SmoothMovingAverage5(d.m_2DBackground, Points2D(d));
    d.GetUi().RedrawAllViews();
}

}  // namespace orvex
