/*
 * Shrinks the channels of a spectrum, or the points of a curve, towards the front of their own
 * storage. The axis is changed along with the intensities, and the new count is only returned: the
 * counts in the matrix reference stay as they were, so the caller has to store the result.
 */
#include "processing3d/ChannelKernels.h"

#include <algorithm>

#include "document/DocLimits.h"

namespace orvex {

namespace {

int HalveAxis(float* axis, int n) {
    const int half = n / 2;
    // With n = 5, the values 10, 20, 30, 40, 50 become 15, 35 and the result is 2.
    for (int i = 0; i < half; ++i) axis[i] = (axis[2 * i] + axis[2 * i + 1]) / 2;
    return half;
}

}  // namespace

int HalveColumns(const CMatrixRef& m, float* axis) {
    const int half = m.cols / 2;
    for (int r = 0; r < m.rows; ++r) {
        float* row = m.Row(r);
        for (int i = 0; i < half; ++i) row[i] = row[2 * i] + row[2 * i + 1];
    }
    return HalveAxis(axis, m.cols);
}

int HalveRows(const CMatrixRef& m, float* axis) {
    const int half = m.rows / 2;
    for (int j = 0; j < half; ++j) {
        float* out = m.Row(j);
        const float* a = m.Row(2 * j);
        const float* b = m.Row(2 * j + 1);
        for (int c = 0; c < m.cols; ++c) out[c] = a[c] + b[c];
    }
    return HalveAxis(axis, m.rows);
}

int HalveCurve(float* x, float* y, int n) {
    // The counts go through the axis routine, so 10 and 20 become 15, not 30.
    HalveAxis(y, n);
    return HalveAxis(x, n);
}

int KeepColumnsInWindow(const CMatrixRef& m, float* axis, float from, float to) {
    // The kept columns, ascending; each moves to a position at or before
    // its own, so moving in this order overwrites only columns already
    // moved or dropped.
    int kept[kMaxCols];
    int k = 0;
    // A NaN axis value fails the test and its column is dropped; a window with from > to keeps
    // none.
    for (int c = 0; c < m.cols; ++c)
        if (from <= axis[c] && axis[c] <= to) kept[k++] = c;
    for (int i = 0; i < k; ++i) axis[i] = axis[kept[i]];
    for (int r = 0; r < m.rows; ++r) {
        float* row = m.Row(r);
        for (int i = 0; i < k; ++i) row[i] = row[kept[i]];
    }
    return k;
}

int KeepRowsInWindow(const CMatrixRef& m, float* axis, float from, float to) {
    int k = 0;
    for (int r = 0; r < m.rows; ++r) {
        if (!(from <= axis[r] && axis[r] <= to)) continue;
        // Until a row has been dropped, k equals r and the row is already in place; std::copy must
        // not be given its own source as the destination.
        if (k != r) {
            axis[k] = axis[r];
            std::copy(m.Row(r), m.Row(r) + m.stride, m.Row(k));
        }
        ++k;
    }
    return k;
}

}  // namespace orvex
