#include "processing3d/IntensityKernels.h"

#include <cmath>

#include "document/DocLimits.h"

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
    // The response depends on the column's wavelength only.
    double divisor[kMaxCols];
    int withoutResponse = 0;
    for (int c = 0; c < m.cols; ++c) {
        const float r = DetectorResponse(axis[c]);
        if (!(r > 0) || !std::isfinite(r)) ++withoutResponse;
        divisor[c] = r * 0.01;
    }
    for (int i = 0; i < m.rows; ++i) {
        float* row = m.Row(i);
        for (int c = 0; c < m.cols; ++c) {
            const float q = static_cast<float>(row[c] / divisor[c]);
            if (std::isfinite(q)) row[c] = q;
        }
    }
    return withoutResponse;
}

void FuseWithCurve(const CMatrixRef& m, const float* y) {
    // N in double: a count far beyond the range of int is still truncated,
    // not wrapped.
    double n = 0;
    for (int i = 0; i < m.rows; ++i) {
        const float* row = m.Row(i);
        for (int c = 0; c < m.cols; ++c)
            if (row[c] > n) n = std::trunc(static_cast<double>(row[c]));
        n += 1;
    }
    const float divisor = static_cast<float>(n);
    for (int i = 0; i < m.rows; ++i) {
        float* row = m.Row(i);
        const float weight = y[i] + 1000;
        for (int c = 0; c < m.cols; ++c) row[c] = weight * row[c] / divisor;
    }
}

void ScaleIntensities(const CMatrixRef& m, float f) {
    for (int i = 0; i < m.rows; ++i) {
        float* row = m.Row(i);
        for (int c = 0; c < m.cols; ++c) row[c] *= f;
    }
}

}  // namespace orvex
