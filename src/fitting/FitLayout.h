// How the fit's parameters are laid out, two ways, for up to kFitPeaks
// peaks of kFitParams parameters:
// - ParamIndex: parameter k of peak p is entry p * kParamStride + k of the
//   parameter arrays (m_a, m_step, the stored m_2DFitPara, the engine's
//   a[]), whatever the model's parameter count;
// - FreeIndex: entry p * paraNum + k, packed by the model's parameter count,
//   of the lock flags (m_ia, the engine's free[]) and of the uncertainties
//   the fit quality gives.
#pragma once

namespace orvex {

inline constexpr int kFitPeaks = 10;
inline constexpr int kFitParams = 10;
inline constexpr int kParamStride = 10;

inline constexpr int ParamIndex(int peak, int k) { return peak * kParamStride + k; }
inline constexpr int FreeIndex(int peak, int k, int paraNum) { return peak * paraNum + k; }

}  // namespace orvex
