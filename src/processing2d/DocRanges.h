// What the commands of this folder hand to the kernels: the document's
// counts kept inside its arrays, and the data regions kept inside the
// points and columns in use.
#pragma once

#include <algorithm>

#include "document/COrvexDoc.h"

namespace orvex {

struct CRange {
    int first, last;  // inclusive; first > last: empty
};

inline CRange Inside(int first, int last, int size) { return {std::max(first, 0), std::min(last, size - 1)}; }
inline int Points2D(const COrvexDoc& d) { return std::clamp(d.m_points, 0, kMaxPoints); }
inline int Rows3D(const COrvexDoc& d) { return std::clamp(d.m_3DRows, 0, kMaxRows); }
inline int Cols3D(const COrvexDoc& d) { return std::clamp(d.m_3DCols, 0, kMaxCols); }
// The regions inside the points and columns in use.
inline CRange Region2D(const COrvexDoc& d) { return Inside(d.m_2DStartPoint, d.m_2DEndPoint, Points2D(d)); }
inline CRange Region3D(const COrvexDoc& d) { return Inside(d.m_3DRegionStart, d.m_3DRegionEnd, Cols3D(d)); }

}  // namespace orvex
