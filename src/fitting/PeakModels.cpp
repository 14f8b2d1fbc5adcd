/*
 * Evaluates a single peak of a built-in model, at one abscissa or along a whole curve. A kinetics
 * peak is put together from constants that depend on the parameters alone and terms that depend on
 * the temperature and a0; the other two models are closed expressions. The curve function is the
 * same calculation with the power of ten taken out of the loop.
 */
#include "fitting/PeakModels.h"

#include <cmath>

#include "fitting/KineticsTerms.h"

namespace orvex {

CKineticsTerms KineticsAt(double x, double energy) {
    CKineticsTerms t{};
    // At x = 500 K and a0 = 1 eV, d = 500 / 11603 = 0.0431 and boltz = exp(-23.2), about 8e-11.
    const double d = x / energy / kKelvinPerEv;
    t.boltz = std::exp(-1.0 / d);
    const double d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d;
    t.F = x * t.boltz * (d - 2 * d2 + 6 * d3 - 24 * d4 + 120 * d5);
    return t;
}

CKineticsConstants KineticsConstantsOf(int model, const double* a, double beta, double s) {
    // Zeroed first, since each order fills only its own fields.
    CKineticsConstants c{};
    c.generalOrder = model == kGeneralOrder;
    c.a2s = a[2] * s;
    if (c.generalOrder) {
        const double b = a[3];  // a first-order peak has no a[3]
        // With b = 2 the rate is s / beta and the exponent -2; with b = 1.5 they are half of s /
        // beta and -3.
        c.rate = (b - 1.0) * (s / beta);
        c.exponent = -b / (b - 1.0);
    } else {
        c.sOverBeta = s / beta;
    }
    return c;
}

namespace {

// A kinetics peak whose frequency factor s = 10^a1 the caller has computed.
double KineticsPeak(int model, const double* a, double beta, double s, double x) {
    const CKineticsConstants c = KineticsConstantsOf(model, a, beta, s);
    const CKineticsTerms t = KineticsAt(x, a[0]);
    return KineticsValue(c, t.boltz, KineticsShape(c, t.F));
}

}  // namespace

double PeakModelValue(int model, const double* a, double beta, double x) {
    switch (model) {
    case kGeneralOrder:
    case kFirstOrder: return KineticsPeak(model, a, beta, std::pow(10.0, a[1]), x);
    case kDoseResponse: {
        const double e = std::exp(-x / a[1]);
        return a[0] * (1.0 - e - (1.0 - a[2]) * (x / a[1]) * e);
    }
    case kGaussian: {
        const double c = (x - a[2]) / a[3];
        return a[0] + a[1] * std::exp(-c * c / 2.0);
    }
    default: return 0.0;
    }
}

void PeakModelCurve(int model, const double* a, double beta, const float* x, int n, float* out) {
    if (UsesHeatingRate(model)) {
        const double s = std::pow(10.0, a[1]);
        for (int i = 0; i < n; ++i) out[i] = static_cast<float>(KineticsPeak(model, a, beta, s, x[i]));
        return;
    }
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(PeakModelValue(model, a, beta, x[i]));
}

}  // namespace orvex
