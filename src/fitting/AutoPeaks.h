// Automatic initial peaks of a glow curve, placed one after another: each
// new peak goes where the curve rises highest above the peaks placed so far
// (on the rest y - f, smoothed by a moving average over about 2 % of the
// points), but not closer to one of them than the separation rule allows
// (PeakProperties.h).  So a shoulder or an overlapped peak gets its peak
// once the larger ones are in.
//
// Shape of a new peak, on the smoothed rest: its maximum Im at Tm, the
// temperatures T1 < Tm < T2 where it falls to Im / 2 (where they lie before
// the rest rises again), and the activation energy from Chen's peak-shape
// method (first-order constants, k = 1/11603 eV/K):
//   E = 0.976 k Tm^2 / delta            delta = T2 - Tm   (high side known)
//   E = 1.51 k Tm^2 / tau - 3.16 k Tm    tau = Tm - T1     (only the low side)
//   E = Tm / 500 eV                      neither
//
// Model parameters: kinetics (0, 1) take s from the maximum condition
// beta E / (k Tm^2) = s exp(-E / (k Tm)), b = 1.5 for the general order, and
// the amplitude that gives the value Im at Tm; a Gaussian (3) takes offset 0,
// height Im, centre Tm and the width of the half-intensity side found.
// Every value is then put inside the limits.
#pragma once

#include "fitting/PeakModels.h"

#include <atomic>

#include "fitting/LmEngine.h"

namespace orvex {

struct CInitialPeak {
    double tm = 0;  // K
    double im = 0;  // counts
    double energy = 0;
    double halfWidth = 0;  // T2 - Tm, or Tm - T1; 0 when neither is known
};

// Whether automatic peaks can be placed for a model: the peak models 0, 1
// and 3 (not the dose response or a formula).
inline bool HasInitialPeaks(int model) { return UsesHeatingRate(model) || model == kGaussian; }

// The highest peak of the smoothed curve y (n points, x ascending).
CInitialPeak LargestPeak(const float* x, const double* y, int n);

// The parameters a[0..] of one peak of model 0, 1 or 3 for heating rate
// beta (K/s); false for any other model.
bool InitialPeakParameters(int model, const CInitialPeak& peak, double beta, double* a);

// Places `count` peaks of model.model (0, 1 or 3; model.peaks and
// model.free are not read) into a (ParamIndex layout) over the data, as
// described above; a region of more than 256 points is placed on the means
// of groups of its points.  Three smoothings give three candidates, each
// fitted; every candidate is then refined (each peak taken out and placed
// again), or with bestOnly only the one that fits best.  Returns the number
// of peaks placed: count, or 0 (a left unchanged) for a model without
// peaks, a data region of fewer than 5 points, or when cancel (read between
// steps, from any thread) was set.
int AutoInitialPeaks(const CFitData& data, const CFitModel& model, double* a, int count,
                     const std::atomic<bool>* cancel = nullptr, bool bestOnly = false, int rounds = 2);

// One more peak, number `peaks`, placed into a where the curve rises highest
// above the first `peaks` peaks of a (and the model's background), the rest
// smoothed over about 2 % of the points: the start of a fit of one peak more
// from the fit of those.  The rise is the highest not too close to those
// peaks by the separation rule (PeakProperties.h) and at least a quarter of
// the highest, else the highest; with `rank` r > 0 the r-th after it of
// those (false where there is none).  With `lower` its height is lowered
// (by quarters, up to twelve times, then to 0) until the data's loss
// measure (LossMeasure) is no larger than without it, so that the start is
// no worse than the fit it grows from; else it has the rise's height.
// False (a unchanged) where no peak can be placed.
bool AddInitialPeak(const CFitData& data, const CFitModel& model, double* a, int peaks, int rank = 0,
                    bool lower = true);

// The widest of the first `peaks` peaks of a (of those at least a tenth as
// high as the highest) split in two, each a quarter of its full width at
// half maximum from its maximum, half as wide, 0.6 of its height there: the
// first in its slot, the second as peak number `peaks`.  The start of a fit
// of one peak more where a broad peak covers two (a shoulder the fit of
// fewer peaks has given to the peak beside it or to the background).  False
// (a unchanged) where no peak can be split.
bool SplitWidestPeak(const CFitData& data, const CFitModel& model, double* a, int peaks);

}  // namespace orvex
