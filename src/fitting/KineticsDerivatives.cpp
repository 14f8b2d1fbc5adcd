/*
 * Evaluates a kinetics peak and its parameter derivatives in closed form. Parameters become
 * per-peak constants, constants and a temperature become a point's terms, and value and
 * derivatives are built from those terms. Single points and blocks of points follow the same
 * operations in the same order, so a change to one must be made in the other. A point's terms hold
 * only for the peak they were computed from.
 */
#include "fitting/KineticsDerivatives.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fitting/KineticsTerms.h"
#include "fitting/VectorMath.h"
#include "platform/VectorClones.h"

namespace orvex {

// E, beta and, in general order, b - 1 are divisors and must not be 0; a[3] is read only in
// general order. With b = 2 the rate is s / beta, the exponent -2 and invOrderSquared 1.
CKineticsPeak KineticsPeakOf(bool generalOrder, const double* a, double beta) {
    CKineticsPeak c;
    c.generalOrder = generalOrder;
    c.energy = a[0];
    c.s = std::pow(10.0, a[1]);
    c.a2 = a[2];
    c.sOverBeta = c.s / beta;
    c.perKelvin = 1.0 / (c.energy * kKelvinPerEv);
    c.invEnergy = 1.0 / c.energy;
    if (generalOrder) {
        c.b = a[3];
        c.rate = (c.b - 1.0) * c.sOverBeta;
        c.exponent = -c.b / (c.b - 1.0);
        c.invOrderSquared = 1.0 / ((c.b - 1.0) * (c.b - 1.0));
    }
    return c;
}

CKineticsPoint KineticsPointOf(const CKineticsPeak& c, double T) {
    CKineticsPoint p{};
    p.u0 = T * c.perKelvin;  // d = kT/E
    p.w = 1.0 / p.u0;
    p.boltz = ExpOf(-p.w);
    p.series = p.u0 * (1 + p.u0 * (-2 + p.u0 * (6 + p.u0 * (-24 + p.u0 * 120))));
    p.F = T * p.boltz * p.series;
    if (c.generalOrder) {
        // ln(1 + rF) as pow(1 + rF, q) would take it (log1p costs twice as
        // much, for digits the sum 1 + rF has already lost).
        p.lnU = LogOf(1.0 + c.rate * p.F);
        p.shape = ExpOf(c.exponent * p.lnU);
    } else {
        p.shape = ExpOf(-c.sOverBeta * p.F);
    }
    return p;
}

// The stride lets peaks interleave their points: of two peaks with stride 2, the second, given out
// + 1, fills entries 1, 3, 5.
ORVEX_VECTOR_CLONES void KineticsPointsOf(const CKineticsPeak& c, const float* x, int n, CKineticsPoint* out,
                                          int stride) {
    constexpr int kBlock = 256;
    double u0[kBlock], w[kBlock], boltz[kBlock], series[kBlock], F[kBlock], lnU[kBlock], shape[kBlock];
    for (int start = 0; start < n; start += kBlock) {
        const int m = std::min(kBlock, n - start);
        for (int i = 0; i < m; ++i) {
            u0[i] = x[start + i] * c.perKelvin;
            w[i] = 1.0 / u0[i];
            // Holds the exponent until ExpArray replaces it in place; lnU and shape are filled the
            // same way below.
            boltz[i] = -w[i];
        }
        ExpArray(boltz, boltz, m);
        for (int i = 0; i < m; ++i) {
            const double d = u0[i];
            series[i] = d * (1 + d * (-2 + d * (6 + d * (-24 + d * 120))));
            F[i] = x[start + i] * boltz[i] * series[i];
        }
        if (c.generalOrder) {
            for (int i = 0; i < m; ++i) lnU[i] = 1.0 + c.rate * F[i];
            LogArray(lnU, lnU, m);
            for (int i = 0; i < m; ++i) shape[i] = c.exponent * lnU[i];
        } else {
            for (int i = 0; i < m; ++i) {
                // First order takes no logarithm; KineticsPointOf leaves 0 here too.
                lnU[i] = 0;
                shape[i] = -c.sOverBeta * F[i];
            }
        }
        ExpArray(shape, shape, m);
        for (int i = 0; i < m; ++i)
            out[static_cast<std::ptrdiff_t>(start + i) * stride] = {u0[i], w[i],   boltz[i], series[i],
                                                                    F[i],  lnU[i], shape[i]};
    }
}

double KineticsValueOf(const CKineticsPeak& c, double T) { return KineticsValueOf(c, KineticsPointOf(c, T)); }

double KineticsValueAndDerivatives(const CKineticsPeak& c, double T, double* d) {
    return KineticsValueAndDerivatives(c, T, KineticsPointOf(c, T), d);
}

double KineticsValueAndDerivatives(const CKineticsPeak& c, double T, const CKineticsPoint& p, double* d) {
    const double u0 = p.u0, F = p.F;
    // P'(d); as dd/dE = -d/E, it enters dF/dE multiplied by u0.
    const double slope = 1 + u0 * (-4 + u0 * (18 + u0 * (-96 + u0 * 600)));
    const double dFdE = -(T * p.boltz * c.invEnergy) * (p.series * p.w + u0 * slope);
    const double dBoltz = -p.w * c.invEnergy;  // dln B/dE
    constexpr double kLn10 = 2.302585092994046;
    double dLnE, dLnS;
    if (c.generalOrder) {
        const double rF = c.rate * F;
        const double inv = 1.0 / (1.0 + rF);
        dLnE = dBoltz + c.exponent * c.rate * dFdE * inv;
        dLnS = kLn10 * (1.0 + c.exponent * rF * inv);
        // Still dln f/db, multiplied by f at the end: the first term is the exponent's change with
        // b, the second the rate's.
        d[3] = p.lnU * c.invOrderSquared + c.exponent * c.sOverBeta * F * inv;
    } else {
        dLnE = dBoltz - c.sOverBeta * dFdE;
        dLnS = kLn10 * (1.0 - c.sOverBeta * F);
    }
    // Grouped as in KineticsValueOf, so both give the same number. It does not contain a2, so d[2]
    // needs no division by an amplitude that may be 0.
    const double unit = c.s * p.boltz * p.shape;  // df/da2
    const double f = c.a2 * unit;
    d[0] = f * dLnE;
    d[1] = f * dLnS;
    d[2] = unit;
    if (c.generalOrder) d[3] *= f;
    return f;
}

}  // namespace orvex
