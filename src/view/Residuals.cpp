/*
 * Weighs the fit's misfit point by point and supplies the scale and title for plotting it. The
 * title picks its sigma by the same loss test as the residuals, so the two must change together.
 */
#include "view/Residuals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"

namespace orvex {

std::vector<double> FitResiduals(const COrvexDoc& d) {
    std::vector<double> r(static_cast<std::size_t>(d.Points()), std::numeric_limits<double>::quiet_NaN());
    const CRange region = d.Region2D();
    const bool poisson = d.CurveLoss() == FitLoss::Poisson;
    for (int i = region.first; i <= region.last; ++i) {
        const double f = d.m_fitY[i];
        const double sigma =
            poisson ? std::sqrt(std::max(f, 1.0)) : WeightSigma(d.m_x[i], d.m_y[i], d.m_weightVar, d.m_weightExp);
        r[static_cast<std::size_t>(i)] = (d.m_y[i] - f) / sigma;
    }
    return r;
}

double ResidualScale(const std::vector<double>& r) {
    double most = 3;
    // NaN entries are skipped; the 5 % headroom turns a largest residual of 4 into a scale of 4.2,
    // while 2 leaves 3.
    for (const double v : r)
        if (std::isfinite(v)) most = std::max(most, std::fabs(v) * 1.05);
    return most;
}

std::string ResidualTitle(const COrvexDoc& d) {
    if (d.CurveLoss() == FitLoss::Poisson) return "残差 (y − f)/√f（泊松）";
    if (d.m_weightExp == 0) return "残差 y − f（σ = 1）";
    return "残差 (y − f)/σ（σ = A^−n）";
}

}  // namespace orvex
