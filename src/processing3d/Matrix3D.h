// What the 3D commands share: the spectrum in use as a kernel sees it, and
// the end of every command that changed it.
#pragma once

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "processing3d/ChannelKernels.h"
#include "processing3d/MatrixRef.h"

namespace orvex {

inline CMatrixRef MatrixOf(COrvexDoc& d) { return {d.m_3DData[0], kMaxCols, d.Rows3D(), d.Cols3D()}; }

// Halving the columns or rows in use, the header's count with them (the
// caller keeps at least two).
inline void HalveSpectrumColumns(COrvexDoc& d) {
    d.m_3DCols = HalveColumns(MatrixOf(d), d.m_3DXAxis);
    hdr::SetU16(d.m_3DHeader, hdr::kColumns, static_cast<unsigned>(d.m_3DCols));
}
inline void HalveSpectrumRows(COrvexDoc& d) {
    d.m_3DRows = HalveRows(MatrixOf(d), d.m_3DYAxis);
    hdr::SetU16(d.m_3DHeader, hdr::kPoints, static_cast<unsigned>(d.m_3DRows));
}

// The end of a change of the values made through ChangeSpectrumRows, which
// kept the spectrum's ranges (its rows and columns in use, and so its data
// regions, stay as they were): those of the curves and the view, then the
// picture.
inline void SpectrumRowsChanged(COrvexDoc& d) {
    d.UpdateChangedRanges();
    d.GetUi().RedrawAllViews();
}

// The ranges from the changed data, then the picture.
inline void SpectrumChanged(COrvexDoc& d) {
    d.MarkSpectrumChanged();
    SpectrumRowsChanged(d);
}

}  // namespace orvex
