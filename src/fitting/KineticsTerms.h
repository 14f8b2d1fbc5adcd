// The pieces of a kinetics peak (models 0 and 1 of PeakModels.h), shared by
// the single value and the derivative evaluation so that both compute every
// value the same way, operation for operation:
//
//   value = (a2 s) * e^(-E/kT) * shape(F(T))
//   shape = [1 + (b - 1)(s/beta) F]^(-b/(b-1))   general order (model 0)
//         = exp(-(s/beta) F)                     first order (model 1)
//
// What does not depend on T is computed once per peak (CKineticsConstants);
// what depends on T and E once per point (CKineticsTerms).
#pragma once

#include <cmath>

namespace orvex {

inline constexpr double kKelvinPerEv = 11603.0;  // 1/k, k the Boltzmann constant in eV/K

struct CKineticsTerms {
    double boltz;  // exp(-1/d), d = kT/E
    double F;      // T e^(-E/kT) (d - 2d^2 + 6d^3 - 24d^4 + 120d^5)
};

CKineticsTerms KineticsAt(double x, double energy);

struct CKineticsConstants {
    bool generalOrder;
    double a2s;        // a2 * s
    double rate;       // (b - 1) * (s / beta), general order
    double exponent;   // -b / (b - 1), general order
    double sOverBeta;  // s / beta, first order
};

// a: the peak's parameters; s = 10^a1 computed by the caller.
CKineticsConstants KineticsConstantsOf(int model, const double* a, double beta, double s);

inline double KineticsShape(const CKineticsConstants& c, double F) {
    return c.generalOrder ? std::pow(1.0 + c.rate * F, c.exponent) : std::exp(-c.sOverBeta * F);
}
inline double KineticsValue(const CKineticsConstants& c, double boltz, double shape) { return c.a2s * boltz * shape; }

}  // namespace orvex
