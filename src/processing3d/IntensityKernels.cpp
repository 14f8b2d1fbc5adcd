#include "processing3d/IntensityKernels.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "document/DocLimits.h"
#include "platform/VectorClones.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

struct ResponseTerm {
    double e, s, n;
};
constexpr ResponseTerm kResponse[7] = {
    {0.457922, 82.8741, 276.148},  {0.855624, 14110700, 5.27065},  {2.00787, 14860400, 4626.42},
    {1.69734, 6.37244e8, 67.0376}, {1.79338, 1.05812e11, 78.0917}, {3.06424, 7.94272e17, 11.8947},
    {5.74663, 1e30, 28.0606},
};

// A row's intensities divided by their columns' divisors, where the
// quotient is a finite float.
ORVEX_VECTOR_CLONES void DivideRow(float* __restrict row, const double* __restrict divisor, int cols) {
    for (int c = 0; c < cols; ++c) {
        const float q = static_cast<float>(row[c] / divisor[c]);
        row[c] = std::isfinite(q) ? q : row[c];
    }
}

// A row's largest value (-inf where it holds none: a NaN is never larger),
// in sixteen lanes; the largest of a set is the same in any order.
ORVEX_VECTOR_CLONES float Largest(const float* row, int cols) {
    using F16 = float __attribute__((vector_size(64)));
    constexpr float kNone = -std::numeric_limits<float>::infinity();
    F16 top = F16{} + kNone;
    int c = 0;
    for (; c + 16 <= cols; c += 16) {
        F16 v;
        std::memcpy(&v, row + c, sizeof v);
        top = v > top ? v : top;
    }
    float largest = kNone;
    for (int l = 0; l < 16; ++l) largest = top[l] > largest ? top[l] : largest;
    for (; c < cols; ++c) largest = row[c] > largest ? row[c] : largest;
    return largest;
}

}  // namespace

float DetectorResponse(float wavelength) {
    const double lambda = wavelength < 300 ? 300.0 : wavelength;
    const double t = (1000 - lambda) + 273.2;
    float sum = 0;
    for (const ResponseTerm& k : kResponse) {
        const double u = t / k.e / 11603;
        const double boltzmann = std::exp(-1 / u);
        const double f = boltzmann * t * (u - 2 * u * u + 6 * u * u * u - 24 * u * u * u * u + 120 * u * u * u * u * u);
        sum += static_cast<float>(k.n * k.s * boltzmann * std::exp(-k.s * f / 5));
    }
    return sum;
}

int CorrectIntensities(const CMatrixRef& m, const float* axis) {
    double divisor[kMaxCols];
    const int withoutResponse = DetectorDivisors(axis, m.cols, divisor);
    ForBlocks(m.rows, 256, [m, &divisor](int first, int end) { DivideRows(m, divisor, first, end); });
    return withoutResponse;
}

int DetectorDivisors(const float* axis, int cols, double* divisor) {
    // The response depends on the column's wavelength only.
    int withoutResponse = 0;
    for (int c = 0; c < cols; ++c) {
        const float r = DetectorResponse(axis[c]);
        if (!(r > 0) || !std::isfinite(r)) ++withoutResponse;
        divisor[c] = r * 0.01;
    }
    return withoutResponse;
}

void DivideRows(const CMatrixRef& m, const double* divisor, int rowBegin, int rowEnd) {
    for (int i = rowBegin; i < rowEnd; ++i) DivideRow(m.Row(i), divisor, m.cols);
}

void FuseWithCurve(const CMatrixRef& m, const float* y) {
    const float divisor = FusionDivisor(m);
    ForBlocks(m.rows, 256, [m, y, divisor](int first, int end) { FuseRows(m, y, divisor, first, end); });
}

float FusionDivisor(const CMatrixRef& m) {
    // N in double: a count far beyond the range of int is still truncated,
    // not wrapped.  Within a row N becomes the truncated largest value where
    // that exceeds it (truncation keeps the order, and N is whole), so each
    // row's largest value is found on its own and the rows are then taken
    // in order.
    std::vector<float> largest(static_cast<std::size_t>(m.rows));
    ForBlocks(m.rows, 256, [m, &largest](int first, int end) {
        for (int i = first; i < end; ++i) largest[static_cast<std::size_t>(i)] = Largest(m.Row(i), m.cols);
    });
    double n = 0;
    for (const float top : largest) {
        if (top > n) n = std::trunc(static_cast<double>(top));
        n += 1;
    }
    return static_cast<float>(n);
}

ORVEX_VECTOR_CLONES void FuseRows(const CMatrixRef& m, const float* y, float divisor, int rowBegin, int rowEnd) {
    for (int i = rowBegin; i < rowEnd; ++i) {
        float* row = m.Row(i);
        const float weight = y[i] + 1000;
        for (int c = 0; c < m.cols; ++c) row[c] = weight * row[c] / divisor;
    }
}

void ScaleIntensities(const CMatrixRef& m, float f) {
    ForBlocks(m.rows, 256, [m, f](int first, int end) {
        for (int i = first; i < end; ++i) {
            float* row = m.Row(i);
            for (int c = 0; c < m.cols; ++c) row[c] *= f;
        }
    });
}

}  // namespace orvex
