// Smoothing and spike removal of a spectrum along its rows (over the
// columns) or along its columns (over the rows), in place, without
// allocating.
//
// Smoothing: the 5-point Savitzky-Golay value of the 2D smoothing from the
// unsmoothed values, for positions 2 .. n - 3; a negative value is stored as
// `negative`; positions 0, 1, n - 2 and n - 1 keep their values (fewer than
// five: nothing changes).
//
// Spikes: the one-sided test of the 2D noise removal with the ratio k, in
// ascending order over positions 1 .. n - 3 (a replaced value is the next
// one's left neighbour).
//
// Along columns each column is treated on its own exactly as a row would
// be; the work goes through the rows in order so that it streams through
// memory.
#pragma once

#include <functional>

#include "processing3d/MatrixRef.h"

namespace orvex {

// `passes` passes give the same values as as many calls of one pass, at
// about the cost of one.
void SmoothRows(const CMatrixRef& m, float negative, int passes = 1);
// The same for the rows rowBegin .. rowEnd - 1 alone.
void SmoothRows(const CMatrixRef& m, float negative, int passes, int rowBegin, int rowEnd);
void SmoothColumns(const CMatrixRef& m, float negative, int passes = 1);
// The same with before(row, first, end) called just before columns
// [first, end) of a row may change (from the cores, for bands that do not
// overlap): every row in use in every band, the rows that keep their
// values too.
void SmoothColumns(const CMatrixRef& m, float negative, int passes,
                   const std::function<void(int row, int first, int end)>& before);
void RemoveRowSpikes(const CMatrixRef& m, float k);
void RemoveColumnSpikes(const CMatrixRef& m, float k);

}  // namespace orvex
