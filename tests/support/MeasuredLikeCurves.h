// Glow curves shaped like measured ones, for the fit search's tests: a flat
// dark count at low temperature, general-order peaks overlapping on the
// high-temperature side, and (where b > 0) the heater's glow rising
// a + b exp(T / c) towards the end (the last curve has none: it is fitted
// without a background term), 300 to 773 K at 5 K/s, with Poisson
// counts of a fixed seed; and the document set up to fit them as
// orvex-tool fit --auto does (general order, all free, the model's limits,
// the background term's start values), its problem for the search.
#pragma once

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "fitting/FitBackground.h"
#include "fitting/KineticsTerms.h"
#include "fitting/PeakModels.h"

namespace orvex::test {

struct CMeasuredLike {
    const char* name;
    std::vector<std::array<double, 4>> peaks;  // Tm (K), E (eV), b, height (counts)
    double a, b, c;                            // the background a + b exp(T / c)
    int points;
    unsigned seed;

    static constexpr double kBeta = 5.0;

    // The peaks' parameters (ParamIndex layout) and the background's.
    std::vector<double> Truth() const {
        std::vector<double> t(kFitPeaks * kParamStride, 0.0);
        for (std::size_t p = 0; p < peaks.size(); ++p) {
            const auto& [tm, e, order, height] = peaks[p];
            double* q = t.data() + ParamIndex(static_cast<int>(p), 0);
            q[0] = e;
            // log10 s from the first-order condition of a maximum at Tm.
            q[1] = std::log10(kBeta * e * kKelvinPerEv / (tm * tm)) + e * kKelvinPerEv / tm / std::log(10.0);
            q[2] = 1;
            q[3] = order;
            q[2] = height / PeakModelValue(kGeneralOrder, q, kBeta, tm);
        }
        t[kBackgroundSlot] = a;
        t[kBackgroundSlot + 1] = b;
        t[kBackgroundSlot + 2] = c;
        return t;
    }

    void Points(std::vector<float>& x, std::vector<float>& y) const {
        const std::vector<double> t = Truth();
        std::mt19937 random(seed);
        for (int i = 0; i < points; ++i) {
            const double T = 300 + 473.0 * i / (points - 1);
            double f = BackgroundValue(kExpBackground, t.data() + kBackgroundSlot, T);
            for (std::size_t p = 0; p < peaks.size(); ++p)
                f += PeakModelValue(kGeneralOrder, t.data() + ParamIndex(static_cast<int>(p), 0), kBeta, T);
            x.push_back(static_cast<float>(T));
            y.push_back(static_cast<float>(std::poisson_distribution<long long>(f)(random)));
        }
    }
};

inline const std::vector<CMeasuredLike>& MeasuredLikeCurves() {
    static const std::vector<CMeasuredLike> curves = {
        {"three on a steep glow",
         {{645, 1.45, 1.3, 3000}, {690, 1.6, 1.5, 5000}, {738, 1.75, 1.2, 2500}},
         40,
         2e-3,
         50,
         250,
         1},
        {"three, few counts",
         {{640, 1.3, 1.2, 800}, {685, 1.5, 1.6, 1500}, {745, 1.9, 1.3, 900}},
         30,
         5e-3,
         55,
         250,
         2},
        {"three under a glow ten times higher",
         {{650, 1.5, 1.4, 20000}, {700, 1.7, 1.3, 30000}, {750, 1.8, 1.5, 15000}},
         100,
         1e-2,
         45,
         250,
         3},
        {"four",
         {{600, 1.2, 1.5, 1500}, {655, 1.4, 1.2, 2500}, {700, 1.6, 1.4, 4000}, {745, 1.8, 1.3, 2000}},
         50,
         3e-3,
         50,
         250,
         4},
        {"three without a background",
         {{560, 1.3, 1.3, 2500}, {610, 1.5, 1.5, 4000}, {660, 1.7, 1.2, 1800}},
         0,
         0,
         50,
         250,
         5},
    };
    return curves;
}

// Points x, y in a document's working copy, set up for the fit search
// under `loss`, with the background term `background`.
inline void SetUpSearch(COrvexDoc& d, const std::vector<float>& x, const std::vector<float>& y, FitLoss loss,
                        int background) {
    d.m_points = static_cast<int>(std::min<std::size_t>(x.size(), kMaxPoints));
    std::copy(x.begin(), x.begin() + d.m_points, d.m_x);
    std::copy(y.begin(), y.begin() + d.m_points, d.m_y);
    d.m_2DStartPoint = 0;
    d.m_2DEndPoint = d.m_points - 1;
    d.m_2DFiles = 1;
    d.m_heatRate = static_cast<float>(CMeasuredLike::kBeta);
    d.m_fitFunc = kGeneralOrder;
    d.m_fitpeaknum = 0;
    d.SetupFitModel();
    std::fill(d.m_ia, d.m_ia + kMaxPeaks * kMaxParams, 1);
    d.m_weightVar = 1;
    d.m_fitLoss = static_cast<int>(loss);
    d.m_weightExp = 0;
    d.m_fitBackground = kNoBackground;
    d.SetFitBackground(background);
}

// The curve c the same way.
inline void SetUpSearch(COrvexDoc& d, const CMeasuredLike& c, FitLoss loss, int background) {
    std::vector<float> x, y;
    c.Points(x, y);
    SetUpSearch(d, x, y, loss, background);
}

}  // namespace orvex::test
