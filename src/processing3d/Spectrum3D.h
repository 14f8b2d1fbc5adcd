// What the 3D commands share: the spectrum in use as a kernel sees it, and
// the end of every command that changed it.
#pragma once

#include "document/COrvexDoc.h"
#include "processing2d/DocRanges.h"
#include "processing3d/SpectrumRef.h"

namespace orvex {

inline CSpectrumRef SpectrumOf(COrvexDoc& d) { return {d.m_3DData[0], kMaxCols, Rows3D(d), Cols3D(d)}; }

// The ranges from the changed data, then the picture.
inline void SpectrumChanged(COrvexDoc& d) {
    d.MarkSpectrumChanged();
    d.UpdateChangedRanges();
    d.GetUi().RedrawAllViews();
}

}  // namespace orvex
