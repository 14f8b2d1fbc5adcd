/*
 * Turns analysis results into charts that hold plain data: points with error bars, lines and
 * result notes. Rows that failed are left out of the points, and a line is added only where its
 * fit succeeded, so a chart can have points without a line. The dose curve is sampled from the
 * fitted model, while the two other methods are straight lines drawn from their ends.
 */
#include "analysis/AnalysisChart.h"

#include <algorithm>
#include <cmath>

#include "fitting/KineticsTerms.h"
#include "platform/Format.h"
#include "platform/PathNames.h"

namespace orvex {

namespace {

// Both x ends equal x, so there is no horizontal bar; a uy of 0 removes the vertical one too.
CChartPoint Point(double x, double y, double uy) { return {x, y, x, x, y - uy, y + uy}; }

// The line y = intercept + slope x over the points' x range.
CChartLine Straight(const std::string& name, const std::vector<double>& x, double intercept, double slope) {
    CChartLine l{name, {}, {}};
    // Without points minmax_element gives end iterators, which must not be read.
    if (x.empty()) return l;
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    // Two ends are enough for a straight line: x from 20 to 30 with intercept 5 and slope -1 gives
    // (20, -15) and (30, -25).
    for (const double v : {*lo, *hi}) {
        l.x.push_back(v);
        l.y.push_back(intercept + slope * v);
    }
    return l;
}

// A chart of its titles.
CChart Titled(const char* title, const char* xTitle, const char* yTitle) {
    CChart c;
    c.title = title;
    c.xTitle = xTitle;
    c.yTitle = yTitle;
    return c;
}

}  // namespace

// Looks at the points and not at the number of series, since the charts add their series even when
// no row gave a point.
bool CChart::Empty() const {
    for (const CChartSeries& s : series)
        if (!s.points.empty()) return false;
    return true;
}

CChart DoseChart(const CDoseAnalysis& a) {
    CChart c;
    c.title = "剂量响应";
    c.fromZero = true;
    const char* unit = DoseUnitName(a.unit);
    c.xTitle = Format("剂量 (%s)", unit[0] != 0 ? unit : "Gy");
    c.yTitle =
        a.how.window ? Format("信号 (%g–%g K 计数和)", a.how.t1, a.how.t2) : Format("信号 (%g K 峰面积)", a.how.tm);
    CChartSeries dosed{"再生剂量", {}, false}, natural{"天然 (Dₑ)", {}, true};
    // Starting both at 0 keeps the origin in the fitted line's range; lo goes below 0 only for a
    // negative dose or lower limit.
    double lo = 0, hi = 0;
    for (const CDoseRow& r : a.rows) {
        if (!r.natural && r.error.empty()) {
            dosed.points.push_back(Point(r.dose, r.signal, r.u));
            hi = std::max(hi, r.dose);
            lo = std::min(lo, r.dose);
        } else if (r.natural && r.de.ok) {
            CChartPoint p = Point(r.de.de, r.signal, r.u);
            p.xlo = r.de.lo;
            // An upper limit that is not finite would make the line's span infinite, so the bar
            // then ends at the dose itself.
            p.xhi = std::isfinite(r.de.hi) ? r.de.hi : r.de.de;
            natural.points.push_back(p);
            hi = std::max(hi, p.xhi);
            lo = std::min(lo, p.xlo);
        }
    }
    c.series = {dosed, natural};
    if (a.fit.ok) {
        CChartLine line{Format("拟合 (%s)", DoseModelName(a.model)), {}, {}};
        // The line runs 5 % past the largest dose: doses from 0 to 100 give a span of 105 in 200
        // steps of 0.525. When everything lies at 0 the span is 1, so that the line still has a
        // length.
        const double span = (hi - lo) * 1.05 + (hi == lo ? 1 : 0);
        for (int i = 0; i <= 200; ++i) {
            const double d = lo + span * i / 200;
            line.x.push_back(d);
            line.y.push_back(DoseCurve(a.model, a.fit.p, d));
        }
        c.lines.push_back(line);
        const std::vector<std::string> names = DoseModelParamNames(a.model);
        for (int i = 0; i < a.fit.params; ++i)
            c.notes.push_back(
                Format("%s = %.4g ± %.2g", names[static_cast<std::size_t>(i)].c_str(), a.fit.p[i], a.fit.u[i]));
        c.notes.push_back(Format("χ²/ν = %.3g", a.fit.reducedChisq));
    }
    // The notes give the limits as they were found, even where the bar was cut short above.
    for (const CDoseRow& r : a.rows)
        if (r.natural && r.de.ok)
            c.notes.push_back(Format("Dₑ = %.4g %s (%.4g–%.4g)", r.de.de, unit, r.de.lo, r.de.hi));
    return c;
}

CChart RiseChart(const CRiseRow& r) {
    CChart c = Titled("初始上升法", "1/kT (1/eV)", "ln I");
    const CInitialRise& i = r.rise;
    CChartSeries s{FileNamePart(r.name), {}, false};
    for (std::size_t k = 0; k < i.invKT.size(); ++k) s.points.push_back(Point(i.invKT[k], i.lnI[k], 0));
    c.series.push_back(s);
    if (i.ok) {
        c.lines.push_back(Straight("直线拟合", i.invKT, i.intercept, -i.e));
        c.notes.push_back(Format("E = %.4g ± %.2g eV", i.e, i.ue));
        c.notes.push_back(Format("R² = %.4f, %d 点", i.r2, static_cast<int>(i.invKT.size())));
    }
    return c;
}

CChart RatesChart(const CRatesAnalysis& a) {
    CChart c = Titled("不同升温速率法", "1/kTm (1/eV)", "ln(Tm²/β)");
    CChartSeries s{"各升温速率", {}, false};
    for (const CRateRow& r : a.rows) {
        if (!r.error.empty()) continue;
        // Rows without an error have a rate above 0, so the division holds. For Tm = 400 K, β = 2
        // K/s and u(Tm) = 2 K, x is about 29.0 and y about 11.29, with dx about 0.145 and dy =
        // 0.01.
        const double x = kKelvinPerEv / r.tm, y = std::log(r.tm * r.tm / r.beta);
        // Tm moves both coordinates: the bar along the line it moves on.
        const double dx = kKelvinPerEv * r.utm / (r.tm * r.tm), dy = 2 * r.utm / r.tm;
        s.points.push_back({x, y, x - dx, x + dx, y - dy, y + dy});
    }
    c.series.push_back(s);
    const CHeatingRates& h = a.result;
    if (h.ok) {
        c.lines.push_back(Straight("直线拟合", h.invKTm, h.intercept, h.e));
        c.notes.push_back(Format("E = %.4g ± %.2g eV", h.e, h.ue));
        c.notes.push_back(Format("s = %.3g ± %.2g 1/s", h.s, h.us));
    }
    return c;
}

}  // namespace orvex
