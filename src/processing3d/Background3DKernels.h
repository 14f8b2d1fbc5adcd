// Background levels of a spectrum (trimmed means of a stretch of each row
// or column) and their subtraction, in place.
#pragma once

#include <cstddef>

#include "processing3d/MatrixRef.h"
#include "processing3d/TrimmedMean.h"

namespace orvex {

// Horizontal stripes: each row's level is the trimmed mean of its columns
// first .. last; it is subtracted from every column of the row, a result
// below 0 becoming 0.
void RemoveRowLevels(const CMatrixRef& m, int first, int last);
// The same for the rows rowBegin .. rowEnd - 1 alone.
void RemoveRowLevels(const CMatrixRef& m, int first, int last, int rowBegin, int rowEnd);
// Vertical stripes: each column's level is the trimmed mean of rows
// first .. last of that column (rows of the storage, which may lie past the
// rows in use); it is subtracted from every row in use, a result below 0
// becoming 0.
void RemoveColumnLevels(const CMatrixRef& m, int first, int last);
// Its two steps: every column's level into level[0 .. cols - 1]; the
// levels off the rows rowBegin .. rowEnd - 1.
void ColumnLevels(const CMatrixRef& m, int first, int last, float* level);
void SubtractColumnLevels(const CMatrixRef& m, const float* level, int rowBegin, int rowEnd);
// A fixed level off every row's columns 0 .. cols - 2 (the last column
// keeps its value), a result below 0 becoming 0; the same for one row of
// `cols` columns.
void SubtractFixedLevel(const CMatrixRef& m, float level);
void SubtractFixedLevel(float* row, int cols, float level);
// values[i] -= background[i] for i < n, nothing limited.  Pieces of the
// background whose bytes are all zero are passed over (subtracting +0
// changes no value), so untouched storage stays unmapped.
void SubtractElementwise(float* values, const float* background, std::size_t n);
// The same for the cells from .. to - 1 alone, on the calling thread (from
// a multiple of 1,024: the pieces are those of the whole).
void SubtractElementwise(float* values, const float* background, std::size_t from, std::size_t to);

}  // namespace orvex
