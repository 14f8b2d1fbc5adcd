// The channels of a spectrum: halving them (or the points of a curve) by
// pairs, and keeping those inside a window of axis values.
//
// Halving: new entry i is made of old entries 2i and 2i + 1 for i < n / 2 (an odd
// last entry is dropped); working upwards reads only pairs not yet
// overwritten, so it is done in place.  Entries behind the new count keep
// what they held.  The caller keeps n >= 2.
#pragma once

#include "processing3d/MatrixRef.h"

namespace orvex {

// Columns: intensities of a pair summed, axis values averaged.  Returns
// the new column count.
int HalveColumns(const CMatrixRef& m, float* axis);
// Rows: the same for pairs of rows.  Returns the new row count.
int HalveRows(const CMatrixRef& m, float* axis);
// A glow curve: x and y of a pair both averaged.  Returns the new count.
int HalveCurve(float* x, float* y, int n);

// Window: every column whose axis value v has from <= v <= to, in ascending
// order, is moved (axis value and the intensity of every row) to the next
// free position 0, 1, ...  Returns the number kept; the caller decides what
// the count becomes.
int KeepColumnsInWindow(const CMatrixRef& m, float* axis, float from, float to);
// The same for whole rows (all `stride` values of each).
int KeepRowsInWindow(const CMatrixRef& m, float* axis, float from, float to);

}  // namespace orvex
