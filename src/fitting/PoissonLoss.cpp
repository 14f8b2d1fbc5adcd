/*
 * Sums the deviance over the inclusive data region, applying the floor first so that no term
 * divides by zero.
 */
#include "fitting/PoissonLoss.h"

#include <algorithm>

namespace orvex {

double PoissonDeviance(const CFitData& data, const CFitModel& model, const double* a) {
    double d = 0;
    for (int t = data.first; t <= data.last; ++t)
        d += PoissonDevianceTerm(data.y[t], std::max(ModelValue(model, a, data.x[t]), kPoissonFloor));
    return d;
}

}  // namespace orvex
