// Dose response and equivalent dose: the signals of curves of known dose
// (a fitted peak's area or the counts in a temperature window, each with its
// standard uncertainty) fitted by weighted least squares to
//
//   linear   I = a + b D
//   origin   I = b D
//   exp      I = Imax (1 - exp(-(D + D0) / Dc))
//   explin   I = Imax (1 - exp(-(D + D0) / Dc)) + k (D + D0)
//
// (w = 1 / u^2; Levenberg-Marquardt from several starts for the saturating
// models, Dc and Imax kept positive).  The parameters' uncertainties are
// those of the stated signal uncertainties (not scaled by the residuals);
// the reduced chi-square says how well they hold.  A natural curve's
// equivalent dose is where its signal meets the fitted curve; its 68 %
// interval is the 15.87 and 84.13 percentiles of the doses of Monte Carlo
// draws of the parameters (normal, with the fit's covariance) and of the
// signal (normal, its uncertainty), with a fixed seed.  A draw that meets
// no dose on its curve (at or above its saturation, or a line that does not
// rise) counts as an infinite dose.
#pragma once

#include <string>
#include <vector>

namespace orvex {

enum class DoseModel { Linear, Origin, Exp, ExpLin };

// "linear", "origin", "exp", "explin"; false for any other name.
bool DoseModelFromName(const std::string& name, DoseModel& model);
const char* DoseModelName(DoseModel model);
int DoseModelParams(DoseModel model);
// The parameters' names in order: "a", "b" / "b" / "Imax", "D0", "Dc" (, "k").
std::vector<std::string> DoseModelParamNames(DoseModel model);
double DoseCurve(DoseModel model, const double* p, double dose);

struct CDoseFit {
    bool ok = false;
    std::string error;
    DoseModel model = DoseModel::Linear;
    int params = 0, points = 0;
    double p[4] = {}, u[4] = {};
    double cov[16] = {};                 // params x params, row by row
    double chisq = 0, reducedChisq = 0;  // reduced: NaN without a degree of freedom
};

// The fit over points (dose, signal, u); a point with u <= 0 weighs as one
// of u = 1.  Refused ("too few dosed curves ...") with fewer points than the
// model has parameters or fewer distinct doses than a line needs.
CDoseFit FitDoseResponse(DoseModel model, const std::vector<double>& dose, const std::vector<double>& signal,
                         const std::vector<double>& u);

// The dose at which the fitted curve reaches `signal`; false where it never
// does (at or above the saturation, or a curve that does not rise).
bool InvertDoseCurve(DoseModel model, const double* p, double signal, double& dose);
// The level the curve approaches and does not reach: Imax of exp (and of
// explin with k <= 0), infinite otherwise.
double DoseSaturation(DoseModel model, const double* p);

struct CEquivalentDose {
    bool ok = false;
    std::string error;      // why there is no number
    std::string warning;    // a result with a caveat
    double de = 0;          // at the fitted parameters and the measured signal
    double lo = 0, hi = 0;  // the 68 % interval (hi infinite when over 15.87 % of the draws saturate)
    int draws = 0, saturated = 0;
};
inline constexpr int kDoseDraws = 2000;
inline constexpr unsigned kDoseSeed = 20261219u;
CEquivalentDose EquivalentDose(const CDoseFit& fit, double signal, double u, int draws = kDoseDraws,
                               unsigned seed = kDoseSeed);

}  // namespace orvex
