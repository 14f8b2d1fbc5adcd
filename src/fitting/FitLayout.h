// How the fit's parameters are laid out: parameter k of peak p is entry
// p * kParamStride + k of the parameter arrays (m_a, m_step, the locks), for
// up to kFitPeaks peaks of kFitParams parameters.
#pragma once

namespace orvex {

inline constexpr int kFitPeaks = 10;
inline constexpr int kFitParams = 10;
inline constexpr int kParamStride = 10;

inline constexpr int ParamIndex(int peak, int k) { return peak * kParamStride + k; }

}  // namespace orvex
