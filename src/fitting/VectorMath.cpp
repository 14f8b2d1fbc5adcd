#include "fitting/VectorMath.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/VectorClones.h"

namespace orvex {

namespace {

inline std::int64_t Bits(double v) {
    std::int64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline double FromBits(std::int64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

constexpr double kLn2Hi = 6.93147180369123816490e-01;  // ln 2 with its low 32 bits zero
constexpr double kLn2Lo = 1.90821492927058770002e-10;  // ln 2 - kLn2Hi
constexpr double kLog2E = 1.44269504088896338700e+00;
// Adding this rounds a number below 2^51 to an integer in the low bits.
constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52

inline double ExpOne(double x) {
    const double lowest = -745.2, highest = 709.782712893384;  // e^x is 0 below, infinite above
    // NaN is reduced as 0 (its bits would make 2^n's exponent negative)
    // and given back at the end.
    const double xc = x < lowest ? lowest : (x > highest ? highest : (x == x ? x : 0.0));
    const double shifted = xc * kLog2E + kRound;
    const std::int64_t n = Bits(shifted) - Bits(kRound);
    const double nd = shifted - kRound;
    const double r = (xc - nd * kLn2Hi) - nd * kLn2Lo;
    // e^r = sum r^k / k! for k <= 13, by Horner.
    double p = 1.0 / 6227020800.0;
    p = p * r + 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    // 2^n for n in [-1022, 1024]: as two halves, so that neither leaves the
    // normal range.
    const std::int64_t half = n / 2;
    const double scale1 = FromBits((half + 1023) << 52), scale2 = FromBits((n - half + 1023) << 52);
    double y = p * scale1 * scale2;
    y = x < lowest ? 0.0 : y;
    y = x > highest ? std::numeric_limits<double>::infinity() : y;
    return x == x ? y : x;
}

inline double LogOne(double x) {
    constexpr double kTiny = 2.2250738585072014e-308;  // the smallest normal number
    constexpr double kScaleUp = 18014398509481984.0;   // 2^54
    const bool subnormal = x < kTiny;
    const double xs = subnormal ? x * kScaleUp : x;
    const std::int64_t b = Bits(xs);
    // The biased exponent as a double without an integer conversion (which
    // vector units without 64-bit conversions could not run in lanes): its
    // bits under those of 2^52.
    constexpr double kTwo52 = 4503599627370496.0;
    const double biased = FromBits(Bits(kTwo52) | ((b >> 52) & 0x7ff)) - kTwo52;
    double m = FromBits((b & 0x000fffffffffffffLL) | 0x3ff0000000000000LL);  // [1, 2)
    const bool big = m > 1.4142135623730951;
    m = big ? m * 0.5 : m;
    const double ed = biased - 1023.0 + (big ? 1.0 : 0.0) - (subnormal ? 54.0 : 0.0);
    const double s = (m - 1.0) / (m + 1.0), s2 = s * s;
    // atanh(s) / s = sum s^(2k) / (2k + 1) for k <= 11, by Horner.
    double q = 1.0 / 23;
    q = q * s2 + 1.0 / 21;
    q = q * s2 + 1.0 / 19;
    q = q * s2 + 1.0 / 17;
    q = q * s2 + 1.0 / 15;
    q = q * s2 + 1.0 / 13;
    q = q * s2 + 1.0 / 11;
    q = q * s2 + 1.0 / 9;
    q = q * s2 + 1.0 / 7;
    q = q * s2 + 1.0 / 5;
    q = q * s2 + 1.0 / 3;
    const double lnm = 2.0 * s + 2.0 * s * (s2 * q);
    double y = ed * kLn2Hi + (lnm + ed * kLn2Lo);
    y = x == 0 ? -std::numeric_limits<double>::infinity() : y;
    y = x < 0 ? std::numeric_limits<double>::quiet_NaN() : y;
    y = x > std::numeric_limits<double>::max() ? x : y;  // +inf
    return x == x ? y : x;
}

}  // namespace

double ExpOf(double x) { return ExpOne(x); }

double LogOf(double x) { return LogOne(x); }

ORVEX_VECTOR_CLONES void ExpArray(const double* in, double* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = ExpOne(in[i]);
}

ORVEX_VECTOR_CLONES void LogArray(const double* in, double* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = LogOne(in[i]);
}

}  // namespace orvex
