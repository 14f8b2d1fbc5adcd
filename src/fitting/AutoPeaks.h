// Automatic initial peaks of a glow curve.
//
// Finding: the curve is smoothed (a moving average over about 2 % of its
// points, at least 1 either side) and its second derivative with respect to
// T taken; every local maximum of -d2y/dT2 with -d2y/dT2 > 0 is a candidate
// (maxima and shoulders alike).  The N candidates of highest smoothed
// intensity are taken, at least a few points apart.
//
// Shape: for each peak the temperatures T1 < Tm < T2 where the smoothed curve
// falls to half of Im (where they lie before a neighbouring peak), and the
// activation energy from Chen's peak-shape method (first-order constants,
// k = 1/11603 eV/K):
//   E = 0.976 k Tm^2 / delta            delta = T2 - Tm   (high side known)
//   E = 1.51 k Tm^2 / tau - 3.16 k Tm    tau = Tm - T1     (only the low side)
//   E = Tm / 500 eV                      neither (an overlapped peak)
//
// Model parameters: kinetics (0, 1) take s from the maximum condition
// beta E / (k Tm^2) = s exp(-E / (k Tm)), b = 1.5 for the general order, and
// the amplitude that gives the value Im at Tm; a Gaussian (3) takes offset 0,
// height Im, centre Tm and the width of the half-intensity side found.
#pragma once

#include <vector>

namespace orvex {

struct CInitialPeak {
    double tm = 0;  // K
    double im = 0;  // counts
    double energy = 0;
    double halfWidth = 0;  // T2 - Tm, or Tm - T1, 0 when neither is known
};

// At most `count` peaks of the n points (x ascending), highest first.
std::vector<CInitialPeak> FindInitialPeaks(const float* x, const float* y, int n, int count);

// The parameters a[0..] of one peak of model 0, 1 or 3 for heating rate
// beta (K/s); false for any other model.
bool InitialPeakParameters(int model, const CInitialPeak& peak, double beta, double* a);

}  // namespace orvex
