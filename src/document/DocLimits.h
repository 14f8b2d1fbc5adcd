// Capacities of the document: every array is allocated at these sizes once.
#pragma once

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

// The undo snapshot holds one record; the largest record (a full 3D
// spectrum, 67,151,344 bytes) fits into this buffer.
inline constexpr std::size_t kUndoBufferSize = 134217728;

}  // namespace orvex
