// The optional background term of a glow-curve fit, summed with the peaks:
//
//   exp:    B(T) = a + b exp(T / c)     (thermal radiation of the heater)
//   linear: B(T) = a + b T              (dark counts, a slow drift)
//
// Its parameters live where no built-in model's peaks reach (their models
// have at most 4 parameters): values at a[kBackgroundSlot + i], lock flags
// at free[kBackgroundSlot + i], limits at paraMin/paraMax[kBackgroundLimit +
// i].  The fit engine takes them after the peaks' parameters, as linear
// indices peaks * paraNum + i.  The user formula, which may use every slot,
// has no background.
#pragma once

#include <cmath>

namespace orvex {

enum BackgroundKind : int { kNoBackground = 0, kExpBackground = 1, kLinearBackground = 2 };

inline constexpr int kBackgroundSlot = 97;  // a[] and free[] entries 97..99
inline constexpr int kBackgroundLimit = 7;  // paraMin[] and paraMax[] entries 7..9
inline constexpr int kBackgroundParamsMax = 3;
inline constexpr double kBackgroundStep = 1.05;  // the fit bar's spin factor of its parameters

// Parameters of a background kind (0 for none or any unknown number).
inline int BackgroundParams(int kind) { return kind == kExpBackground ? 3 : kind == kLinearBackground ? 2 : 0; }

inline double BackgroundValue(int kind, const double* b, double x) {
    if (kind == kExpBackground) return b[0] + b[1] * std::exp(x / b[2]);
    if (kind == kLinearBackground) return b[0] + b[1] * x;
    return 0.0;
}

// The limits of a kind's parameters.  exp: a >= 0 and b >= 0 (a background
// that rises from no less than zero counts), c from 5 K (exp(T / c) stays
// finite up to 3500 K); linear: any (KeepBackgroundNonNegative holds it up).
struct CBackgroundLimits {
    double min[kBackgroundParamsMax], max[kBackgroundParamsMax];
};
inline CBackgroundLimits BackgroundLimits(int kind) {
    if (kind == kExpBackground) return {{0, 0, 5}, {1e9, 1e300, 1e5}};
    return {{-1e9, -1e9, -1e9}, {1e9, 1e9, 1e9}};
}

struct CFitData;

// Start values of a kind on the data region: from a the lowest count (0
// for a negative one) and, for exp, c a quarter of the temperature span and
// b such that B reaches the mean of the last twentieth of the points at the
// end (linear: b 0), the term fitted to the curve's lower edge: the points
// more than two counting sigmas above it (the peaks) weigh little, so that
// it passes under the peaks (a baseline that follows the heater's glow
// where it rises).
void StartBackground(int kind, const CFitData& data, double* b);

// The background may not fall below zero over the data region: the exp
// kind's limits see to it, and a linear one, whose lowest value is at one
// end of the region's X range [low, high], has its a (b[0]) raised to where
// that value is 0 when it was below; whether it was.
inline bool KeepBackgroundNonNegative(int kind, double* b, double low, double high) {
    if (kind != kLinearBackground) return false;
    const double lowest = std::fmin(BackgroundValue(kind, b, low), BackgroundValue(kind, b, high));
    if (!(lowest < 0)) return false;
    b[0] -= lowest;
    return true;
}

// The smallest and largest X of the data region.
void RegionXRange(const CFitData& data, double& low, double& high);

// dB/db_i at x, analytic.
inline void BackgroundDerivatives(int kind, const double* b, double x, double* d) {
    if (kind == kExpBackground) {
        const double e = std::exp(x / b[2]);
        d[0] = 1.0;
        d[1] = e;
        d[2] = -b[1] * e * x / (b[2] * b[2]);
    } else if (kind == kLinearBackground) {
        d[0] = 1.0;
        d[1] = x;
    }
}

}  // namespace orvex
