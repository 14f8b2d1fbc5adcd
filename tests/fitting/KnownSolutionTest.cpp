// The engine against problems of exactly known solution, each from two or
// three starts: noise-free curves generated from known parameters (in long
// double where the model has a closed form) are fitted back to those
// parameters.  Two of them are the NIST StRD problems Gauss1 and Gauss3
// (two Gaussians, well separated and strongly blended, on an exponential
// baseline), written as a user formula of eight parameters, with NIST's
// two starting points and its certified values as the curve's parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fitting/FitLayout.h"
#include "fitting/LmEngine.h"
#include "fitting/PeakModels.h"
#include "fitting/UserFormula.h"

namespace orvex {
namespace {

using Row = std::vector<double>;

// One fit: the curve, the model and the engine's state.
struct CKnownFit {
    std::vector<float> x, y;
    std::vector<double> sigma;
    int model = kGaussian, peaks = 1, paraNum = 4;
    double beta = 2.0;
    CFormula formula;
    int free[100] = {};
    double paraMin[kFitParams] = {}, paraMax[kFitParams] = {};
    double a[100] = {};
    CLmScratch lm;  // the engine's arrays

    CKnownFit(int m, int p, int k) : model(m), peaks(p), paraNum(k) {
        for (int j = 0; j < 100; ++j) free[j] = 1;
        for (int i = 0; i < kFitParams; ++i) {
            paraMin[i] = -1e30;
            paraMax[i] = 1e30;
        }
    }
    // The curve at x0, x0 + dx, ... of the value v(x), rounded to float as
    // a curve holds it.
    template <class F>
    void Curve(int n, double x0, double dx, F v) {
        for (int i = 0; i < n; ++i) {
            const double xi = x0 + dx * i;
            x.push_back(static_cast<float>(xi));
            y.push_back(static_cast<float>(v(static_cast<long double>(static_cast<float>(xi)))));
            sigma.push_back(1.0);
        }
    }
    // Steps until the damping has grown past any use (a converged fit) or
    // the steps run out; the chi-square reached.
    double FitFrom(const std::vector<Row>& start, int steps = 2000) {
        for (int p = 0; p < peaks; ++p)
            for (int k = 0; k < paraNum; ++k) a[ParamIndex(p, k)] = start[p][k];
        lm.alamda = -1;
        const CFitData data{x.data(), y.data(), sigma.data(), 0, static_cast<int>(x.size()) - 1};
        CFitModel m{peaks, paraNum, free, paraMin, paraMax, model, beta, nullptr};
        if (model == kUserFormula)
            m.formula = [this](const double* pa, int p, double xv) {
                return EvaluateFormula(formula, pa + ParamIndex(p, 0), xv);
            };
        CLmState s = lm.State(a);
        for (int i = 0; i < steps && lm.alamda < 1e12; ++i) LmStep(data, m, s);
        return lm.chisq;
    }
    void ExpectSolution(const std::vector<Row>& truth, double relative, const std::string& what) const {
        for (int p = 0; p < peaks; ++p)
            for (int k = 0; k < paraNum; ++k) {
                const double t = truth[p][k], got = a[ParamIndex(p, k)];
                EXPECT_NEAR(got, t, relative * std::max(std::fabs(t), 1.0)) << what << ": peak " << p << ", a" << k;
            }
    }
};

TEST(KnownSolution, TwoBlendedGaussiansFromThreeStarts) {
    const std::vector<Row> truth = {{0, 1000, 380, 15}, {0, 600, 410, 20}};
    // The offsets are locked at their true 0: only their sum would be
    // determined.  A width's sign is not (the model squares it).
    const std::vector<std::vector<Row>> starts = {
        {{0, 800, 370, 12}, {0, 700, 420, 25}},
        {{0, 1200, 385, 18}, {0, 400, 400, 15}},
        {{0, 1300, 372, 11}, {0, 450, 418, 26}},
    };
    for (std::size_t s = 0; s < starts.size(); ++s) {
        CKnownFit f(kGaussian, 2, 4);
        f.free[FreeIndex(0, 0, 4)] = f.free[FreeIndex(1, 0, 4)] = 0;
        f.Curve(250, 300, 0.6, [&](long double x) {
            long double v = 0;
            for (const Row& r : truth) {
                const long double c = (x - r[2]) / r[3];
                v += r[0] + r[1] * std::exp(-c * c / 2);
            }
            return v;
        });
        EXPECT_LT(f.FitFrom(starts[s]), 1e-3) << "start " << s;
        for (int p = 0; p < 2; ++p) f.a[ParamIndex(p, 3)] = std::fabs(f.a[ParamIndex(p, 3)]);
        f.ExpectSolution(truth, 1e-5, "start " + std::to_string(s));
    }
}

TEST(KnownSolution, FirstOrderPeaksFromThreeStarts) {
    const std::vector<Row> truth = {{1.1, 11.5, 2e4}, {1.4, 13.8, 3e4}};
    const std::vector<std::vector<Row>> starts = {
        {{1.05, 11.0, 1.5e4}, {1.45, 14.2, 3.5e4}},
        {{1.15, 12.0, 2.5e4}, {1.35, 13.3, 2.5e4}},
        {{1.1, 11.8, 1e4}, {1.4, 13.5, 5e4}},
    };
    for (std::size_t s = 0; s < starts.size(); ++s) {
        CKnownFit f(kFirstOrder, 2, 3);
        f.Curve(300, 330, 0.6, [&](long double x) {
            double v = 0;
            for (const Row& r : truth) v += PeakModelValue(kFirstOrder, r.data(), f.beta, static_cast<double>(x));
            return static_cast<long double>(v);
        });
        f.FitFrom(starts[s]);
        f.ExpectSolution(truth, 1e-4, "start " + std::to_string(s));
    }
}

// y = b1 exp(-b2 x) + b3 exp(-(x-b4)^2/b5^2) + b6 exp(-(x-b7)^2/b8^2)
CFormula GaussFormula() {
    const std::vector<std::string> lines = {
        "A0,0,1,1e6",    "A1,0,0.01,1",  "A2,0,1,1e6", "A3,0,100,300", "A4,0.1,20,100", "A5,0,1,1e6", "A6,0,100,300",
        "A7,0.1,20,100", "F0=X*A1",      "F1=F0*-1",   "F2=exp(F1)",   "F3=F2*A0",      "F4=X-A3",    "F5=F4/A4",
        "F6=F5*F5",      "F7=F6*-1",     "F8=exp(F7)", "F9=F8*A2",     "F10=X-A6",      "F11=F10/A7", "F12=F11*F11",
        "F13=F12*-1",    "F14=exp(F13)", "F15=F14*A5", "F16=F3+F9",    "Y=F16+F15",
    };
    CFormula f;
    int count = 0;
    double min[kFitParams], max[kFitParams], a[kFitPeaks * kParamStride], step[kFitPeaks * kParamStride];
    CFormulaParameters p{count, min, max, a, step, 0};
    CFormulaReader reader;
    for (const std::string& l : lines)
        if (CompileFormulaLine(l, reader, f, p)) break;
    return f;
}

TEST(KnownSolution, NistGaussProblemsAsAUserFormulaFromBothStarts) {
    const struct {
        const char* name;
        Row certified, start1, start2;
    } problems[] = {
        {"Gauss1 (well separated)",
         {9.8778210871E+01, 1.0497276517E-02, 1.0048990633E+02, 6.7481111276E+01, 2.3129773360E+01, 7.1994503004E+01,
          1.7899805021E+02, 1.8389389025E+01},
         {97.0, 0.009, 100.0, 65.0, 20.0, 70.0, 178.0, 16.5},
         {94.0, 0.0105, 99.0, 63.0, 25.0, 71.0, 180.0, 20.0}},
        {"Gauss3 (strongly blended)",
         {9.8940368970E+01, 1.0945879335E-02, 1.0069553078E+02, 1.1163619459E+02, 2.3300500029E+01, 7.3705031418E+01,
          1.4776164251E+02, 1.9668221230E+01},
         {94.9, 0.009, 90.1, 113.0, 20.0, 73.8, 140.0, 20.0},
         {96.0, 0.0096, 80.0, 110.0, 25.0, 74.0, 139.0, 25.0}},
    };
    const CFormula formula = GaussFormula();
    ASSERT_EQ(formula.count, 18);
    for (const auto& pr : problems) {
        for (const Row* start : {&pr.start1, &pr.start2}) {
            CKnownFit f(kUserFormula, 1, 8);
            f.formula = formula;
            const Row& b = pr.certified;
            f.Curve(250, 1, 1, [&b](long double x) {
                const long double g1 = (x - b[3]) / b[4], g2 = (x - b[6]) / b[7];
                return b[0] * std::exp(-b[1] * x) + b[2] * std::exp(-g1 * g1) + b[5] * std::exp(-g2 * g2);
            });
            const std::string what = std::string(pr.name) + (start == &pr.start1 ? ", start 1" : ", start 2");
            EXPECT_LT(f.FitFrom({*start}), 1e-6) << what;
            f.ExpectSolution({b}, 1e-5, what);
        }
    }
}

}  // namespace
}  // namespace orvex
