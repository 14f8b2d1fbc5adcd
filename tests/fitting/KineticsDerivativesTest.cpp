// The closed-form derivatives of a kinetics peak against central
// differences of the model's own value, across the orders the fits meet
// (b at its lower limit 1.001, b = 2, first order) and from the peak's
// rising tail through its maximum to its falling tail.
#include <gtest/gtest.h>

#include <cmath>

#include "fitting/KineticsDerivatives.h"
#include "fitting/PeakModels.h"

namespace orvex {
namespace {

TEST(KineticsDerivatives, MatchTheModelAndItsCentralDifferences) {
    struct Case {
        int model;
        double a[4];
    };
    const Case cases[] = {
        {kGeneralOrder, {1.2, 12.0, 3e3, 1.001}},
        {kGeneralOrder, {1.2, 12.0, 3e3, 1.5}},
        {kGeneralOrder, {1.6, 15.5, 10.0, 2.0}},
        {kFirstOrder, {1.2, 12.0, 3e3, 0}},
    };
    const double beta = 5.0;
    for (const Case& c : cases) {
        const bool general = c.model == kGeneralOrder;
        const int params = general ? 4 : 3;
        const CKineticsPeak peak = KineticsPeakOf(general, c.a, beta);
        double top = 0, at = 0;  // the curve's maximum on a 0.5 K grid
        for (double t = 300; t < 800; t += 0.5)
            if (PeakModelValue(c.model, c.a, beta, t) > top) {
                top = PeakModelValue(c.model, c.a, beta, t);
                at = t;
            }
        for (double t : {at - 40, at - 15, at, at + 10, at + 30}) {
            SCOPED_TRACE(testing::Message() << "model " << c.model << " b " << c.a[3] << " T " << t);
            double d[4] = {};
            const double f = KineticsValueAndDerivatives(peak, t, d);
            const double model = PeakModelValue(c.model, c.a, beta, t);
            EXPECT_NEAR(f, model, 1e-11 * model);
            EXPECT_EQ(KineticsValueOf(peak, t), f);
            for (int k = 0; k < params; ++k) {
                double up[4], down[4];
                std::copy(c.a, c.a + 4, up);
                std::copy(c.a, c.a + 4, down);
                // b near 1 takes a wider step: the model loses digits in 1 + rF.
                const double h = k == 3 ? 1e-3 * (c.a[3] - 1.0) : 1e-5 * std::fabs(c.a[k]);
                up[k] += h;
                down[k] -= h;
                const double numeric =
                    (PeakModelValue(c.model, up, beta, t) - PeakModelValue(c.model, down, beta, t)) / (2 * h);
                EXPECT_NEAR(d[k], numeric, 1e-6 * std::fabs(numeric) + 1e-9 * top / std::fabs(c.a[k])) << k;
            }
        }
    }
}

}  // namespace
}  // namespace orvex
