// What a glow-curve fit lowers, one choice for every front end:
//   L2       the weighted sum of squares  sum (y - f)^2 / sigma^2
//   L1       the least absolute deviations sum |y - f|, by reweighted
//            batches of L2 steps (sigma_t^2 following |r_t|, FitStarts.h)
//   Poisson  the deviance of Poisson counts (PoissonLoss.h), whose
//            variances are the model's own values
#pragma once

#include <algorithm>
#include <cmath>

namespace orvex {

enum class FitLoss { L2, L1, Poisson };

// The loss's name in reports and JSON: "l2", "l1" or "poisson".
inline const char* LossName(FitLoss loss) {
    return loss == FitLoss::L1 ? "l1" : loss == FitLoss::Poisson ? "poisson" : "l2";
}

// The sigma of a count of counting statistics, sqrt(y), a count below 1
// taken as 1 (a zero or a negative count after a subtraction).
inline double CountingSigma(double y) { return std::sqrt(std::max(y, 1.0)); }

}  // namespace orvex
