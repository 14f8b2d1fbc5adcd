/*
 * Picks round tick positions for a plot axis and formats their labels to match. LinearTicks takes
 * a step and its power of ten from RoundStep; the power then sets the digits of the labels, so the
 * two must belong together. AxisValueTicks builds on LinearTicks and turns its values into pixels
 * by walking the samples. DecadeTicks works alone, on exponents.
 */
#include "view/AxisTicks.h"

#include <algorithm>
#include <cmath>

#include "platform/Format.h"

namespace orvex {

namespace {

// The 1-2-5 step that divides `span` into at most `most` intervals, with its
// power of ten.
double RoundStep(double span, int most, int& power) {
    const double rough = span / std::max(most, 1);
    power = static_cast<int>(std::floor(std::log10(rough)));
    // A span of 37 in at most 8 parts gives 4.625, so 5 with power 0; a rough step of 7 passes 5
    // and ends at 10 with power 1.
    for (;; ++power) {
        const double decade = std::pow(10.0, power);
        for (const double m : {1.0, 2.0, 5.0})
            if (m * decade >= rough * (1 - 1e-12)) return m * decade;
    }
}

}  // namespace

CAxisTicks LinearTicks(double lo, double hi, int most) {
    CAxisTicks t;
    if (!std::isfinite(lo) || !std::isfinite(hi)) return t;
    if (hi < lo) std::swap(lo, hi);
    // A range without usable width gets one tick, as log10 of a zero span would give no power.
    if (hi - lo <= std::max(std::fabs(hi), std::fabs(lo)) * 1e-12) {
        t.values.push_back(lo);
        t.labels.push_back(lo == 0 ? "0" : Format("%g", lo));
        return t;
    }
    int power = 0;
    const double step = RoundStep(hi - lo, most, power);
    // The billionth of a step keeps a multiple lying on an end of the range despite rounding.
    // Ticks are k * step, not a running sum, so errors do not build up.
    const double first = std::ceil(lo / step - 1e-9), last = std::floor(hi / step + 1e-9);
    const auto count = static_cast<std::size_t>(std::clamp(last - first + 1, 0.0, 64.0));  // room, no limit
    t.values.reserve(count);
    t.labels.reserve(count);
    for (double k = first; k <= last; ++k) t.values.push_back(k * step);
    const double reach = std::max(std::fabs(lo), std::fabs(hi));
    const bool scientific = reach >= 1e7 || step < 1e-4;
    // Mantissa digits: those of the step below the largest value's leading one.
    const int lead = static_cast<int>(std::floor(std::log10(reach)));
    // With a reach of 2.5e7 and a step of 5e6, 7 - 6 leaves one digit: "2.5e+07".
    const int digits = std::max(0, lead - power);
    const int decimals = std::max(0, -power);
    for (const double v : t.values) {
        const double value = std::fabs(v) < step * 1e-9 ? 0.0 : v;
        t.labels.push_back(value == 0   ? std::string("0")
                           : scientific ? Format("%.*e", digits, value)
                                        : Format("%.*f", decimals, value));
    }
    return t;
}

CAxisTicks DecadeTicks(double loExponent, double hiExponent) {
    CAxisTicks t;
    if (!std::isfinite(loExponent) || !std::isfinite(hiExponent)) return t;
    const int first = static_cast<int>(std::ceil(std::min(loExponent, hiExponent) - 1e-9));
    const int last = static_cast<int>(std::floor(std::max(loExponent, hiExponent) + 1e-9));
    const bool plain = first >= -4 && last <= 6;
    const auto count = static_cast<std::size_t>(std::clamp(last - first + 1, 0, 400));
    t.values.reserve(count);
    t.labels.reserve(count);
    // Here 400 is a real limit on the ticks, not only on the reserved room.
    for (int e = first; e <= last && e - first < 400; ++e) {
        const double v = std::pow(10.0, e);
        t.values.push_back(e);
        t.labels.push_back(plain ? Format("%.*f", std::max(0, -e), v) : Format("%.0e", v));
    }
    return t;
}

CPlacedTicks AxisValueTicks(const float* axis, int n, int pixels, int most) {
    CPlacedTicks placed;
    if (n < 2) return placed;
    const bool rising = axis[1] > axis[0];
    // Strict order also rules out equal neighbours, which would make the division below one by
    // zero.
    for (int i = 1; i < n; ++i)
        if (!(rising ? axis[i] > axis[i - 1] : axis[i] < axis[i - 1])) return placed;  // also NaN
    const CAxisTicks t = LinearTicks(axis[0], axis[n - 1], most);
    int c = 0;
    for (std::size_t k = 0; k < t.values.size(); ++k) {
        // LinearTicks returns ascending values even for a falling axis; reading them backwards
        // there lets c move only forward.
        const double v = t.values[rising ? k : t.values.size() - 1 - k];
        while (c + 2 < n && (rising ? axis[c + 1] < v : axis[c + 1] > v)) ++c;
        // On samples 300, 310, 320 over 300 pixels, 315 gives c = 1, frac = 0.5 and pixel 150.
        const double frac = (v - axis[c]) / (static_cast<double>(axis[c + 1]) - axis[c]);
        placed.pixels.push_back(static_cast<int>((c + std::clamp(frac, 0.0, 1.0)) * pixels / n));
        placed.labels.push_back(t.labels[rising ? k : t.values.size() - 1 - k]);
    }
    return placed;
}

}  // namespace orvex
