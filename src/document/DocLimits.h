// Capacities of the document: every array is allocated at these sizes once.
#pragma once

#include <algorithm>
#include <cstddef>

namespace orvex {

inline constexpr int kMaxCurves = 1024;   // glow curves in the 2D store
inline constexpr int kMaxPoints = 8192;   // points per glow curve
inline constexpr int kMaxRows = 8192;     // rows of the 3D spectrum
inline constexpr int kMaxCols = 2048;     // columns of the 3D spectrum
inline constexpr int kHeaderSize = 1500;  // instrument header bytes
inline constexpr int kMaxPeaks = 10;      // fit peaks
inline constexpr int kMaxParams = 10;     // parameters per peak
inline constexpr int kMaxExpr = 100;      // operations of a user formula
inline constexpr int kLmSize = 50;        // rows and columns of the fit matrices

}  // namespace orvex

namespace orvex {

// An inclusive range of indices; first > last: empty.
struct CRange {
    int first, last;
};

// first..last kept inside 0..size-1.
inline CRange Inside(int first, int last, int size) { return {std::max(first, 0), std::min(last, size - 1)}; }

// A data-region bound kept inside a curve (or spectrum axis) of `points`
// points: 0..points-1, and for one without points the empty region 0..-1.
inline int RegionBoundIn(int bound, int points, bool start) {
    if (points <= 0) return start ? 0 : -1;
    return std::clamp(bound, 0, points - 1);
}

}  // namespace orvex
