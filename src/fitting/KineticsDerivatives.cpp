/*
 * Evaluates a kinetics peak, with or without its closed-form derivatives, in two stages: the
 * constants that depend on the parameters alone are worked out once a peak, the exp and log terms
 * once a temperature. Value and derivatives are both built from the same point terms, so those
 * kept from a value can be passed on to the derivatives. They fit only the peak and temperature
 * they were computed from.
 */
#include "fitting/KineticsDerivatives.h"

#include <cmath>

#include "fitting/KineticsTerms.h"

namespace orvex {

CKineticsPeak KineticsPeakOf(bool generalOrder, const double* a, double beta) {
    CKineticsPeak c;
    c.generalOrder = generalOrder;
    c.energy = a[0];
    c.s = std::pow(10.0, a[1]);
    c.a2 = a[2];
    c.sOverBeta = c.s / beta;
    if (generalOrder) {
        c.b = a[3];
        c.rate = (c.b - 1.0) * c.sOverBeta;
        // Divides by b - 1, so b must not be 1 here; b = 2 gives rate = s / beta and exponent -2.
        c.exponent = -c.b / (c.b - 1.0);
    }
    return c;
}

CKineticsPoint KineticsPointOf(const CKineticsPeak& c, double T) {
    // Zeroed because lnU is not set for first order.
    CKineticsPoint p{};
    p.u0 = T / c.energy / kKelvinPerEv;  // d = kT/E
    p.boltz = std::exp(-1.0 / p.u0);
    p.series = p.u0 * (1 + p.u0 * (-2 + p.u0 * (6 + p.u0 * (-24 + p.u0 * 120))));
    p.F = T * p.boltz * p.series;
    if (c.generalOrder) {
        // ln(1 + rF) as pow(1 + rF, q) would take it (log1p costs twice as
        // much, for digits the sum 1 + rF has already lost).
        p.lnU = std::log(1.0 + c.rate * p.F);
        p.shape = std::exp(c.exponent * p.lnU);
    } else {
        p.shape = std::exp(-c.sOverBeta * p.F);
    }
    return p;
}

double KineticsValueOf(const CKineticsPeak& c, double T) { return KineticsValueOf(c, KineticsPointOf(c, T)); }

double KineticsValueAndDerivatives(const CKineticsPeak& c, double T, double* d) {
    return KineticsValueAndDerivatives(c, T, KineticsPointOf(c, T), d);
}

double KineticsValueAndDerivatives(const CKineticsPeak& c, double T, const CKineticsPoint& p, double* d) {
    const double e = c.energy, u0 = p.u0, F = p.F;
    const double slope = 1 + u0 * (-4 + u0 * (18 + u0 * (-96 + u0 * 600)));
    const double dFdE = -(T * p.boltz / e) * (p.series / u0 + u0 * slope);
    const double dBoltz = -1.0 / (u0 * e);  // dln B/dE
    constexpr double kLn10 = 2.302585092994046;
    double dLnE, dLnS;
    if (c.generalOrder) {
        const double rF = c.rate * F;
        const double inv = 1.0 / (1.0 + rF);
        dLnE = dBoltz + c.exponent * c.rate * dFdE * inv;
        dLnS = kLn10 * (1.0 + c.exponent * rF * inv);
        const double bm1 = c.b - 1.0;
        d[3] = p.lnU / (bm1 * bm1) + c.exponent * c.sOverBeta * F * inv;
    } else {
        dLnE = dBoltz - c.sOverBeta * dFdE;
        dLnS = kLn10 * (1.0 - c.sOverBeta * F);
    }
    // Formed without a2, so that df/da2 needs no division by it and holds at a2 = 0.
    const double unit = c.s * p.boltz * p.shape;  // df/da2
    const double f = c.a2 * unit;
    d[0] = f * dLnE;
    d[1] = f * dLnS;
    d[2] = unit;
    // Until here d[3] held dln f/db; first order leaves it unwritten.
    if (c.generalOrder) d[3] *= f;
    return f;
}

}  // namespace orvex
