// The three analyses on synthetic curves of known truth, their refusals and
// their tables.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "SyntheticCurves.h"
#include "analysis/AnalysisChart.h"
#include "analysis/AnalysisTables.h"
#include "analysis/Analyses.h"
#include "analysis/SmallFits.h"
#include "fitting/KineticsTerms.h"

namespace orvex {
namespace {

using test::CTruePeak;

using test::kD0;
using test::kDc;
using test::kImax;
using test::TrueSignal;

// A peak whose area is `area` (300..549 K, 1 K apart, 2 K/s).
CTruePeak PeakOfArea(double area, double e = 1.2, double b = 1.5) {
    CTruePeak p;
    p.e = e, p.b = b;
    p.amplitude = area / test::PeakArea(p, 2, 250, 300, 1);
    return p;
}

TEST(SmallFits, WeightedLine) {
    // Exact points: the line through them, and its covariance (X'WX)^-1.
    const CLineFit f = FitLine({1, 2, 3, 4}, {3, 5, 7, 9}, {1, 1, 1, 1});
    ASSERT_TRUE(f.ok);
    EXPECT_DOUBLE_EQ(f.slope, 2);
    EXPECT_DOUBLE_EQ(f.intercept, 1);
    EXPECT_DOUBLE_EQ(f.varSlope, 1 / 5.0);
    EXPECT_DOUBLE_EQ(f.varIntercept, 0.25 + 6.25 / 5);
    EXPECT_DOUBLE_EQ(f.r2, 1);
    EXPECT_FALSE(FitLine({2, 2}, {1, 3}, {1, 1}).ok);  // no spread in x
    EXPECT_FALSE(FitLine({1, 2}, {1, 3}, {1, 0}).ok);  // one weighted point
    EXPECT_TRUE(std::isnan(FitLine({1, 2}, {1, 3}, {1, 1}).reducedChisq));
}

TEST(DoseResponse, EveryModelRecoversItsParametersFromExactSignals) {
    struct Case {
        DoseModel model;
        std::vector<double> p;
    };
    const Case cases[] = {{DoseModel::Linear, {150, 42}},
                          {DoseModel::Origin, {37}},
                          {DoseModel::Exp, {kImax, kD0, kDc}},
                          {DoseModel::ExpLin, {kImax, kD0, kDc, 300}}};
    const std::vector<double> doses = {5, 10, 25, 50, 100, 200, 400};
    for (const Case& c : cases) {
        std::vector<double> s, u;
        for (const double d : doses) {
            s.push_back(DoseCurve(c.model, c.p.data(), d));
            u.push_back(0.01 * s.back());
        }
        const CDoseFit f = FitDoseResponse(c.model, doses, s, u);
        ASSERT_TRUE(f.ok) << DoseModelName(c.model) << ": " << f.error;
        for (std::size_t i = 0; i < c.p.size(); ++i)
            EXPECT_NEAR(f.p[i], c.p[i], 1e-5 * std::max(std::fabs(c.p[i]), 1.0)) << DoseModelName(c.model) << " " << i;
        EXPECT_LT(f.reducedChisq, 1e-9);
        // The equivalent dose of a signal on the curve is its dose.
        double de = 0;
        ASSERT_TRUE(InvertDoseCurve(c.model, f.p, DoseCurve(c.model, c.p.data(), 70), de));
        EXPECT_NEAR(de, 70, 1e-4) << DoseModelName(c.model);
    }
}

TEST(DoseResponse, RefusalsAndSaturation) {
    // Too few points for the model, and too few doses.
    EXPECT_NE(FitDoseResponse(DoseModel::Exp, {10, 20}, {1, 2}, {1, 1}).error.find("too few dosed curves"),
              std::string::npos);
    EXPECT_FALSE(FitDoseResponse(DoseModel::Linear, {10, 10, 10}, {1, 2, 3}, {1, 1, 1}).ok);
    EXPECT_TRUE(FitDoseResponse(DoseModel::Origin, {10}, {100}, {10}).ok);  // one point fixes b

    // A natural signal above Imax has no equivalent dose; one just below
    // has an interval without an upper limit.
    const std::vector<double> doses = {10, 50, 100, 200, 400, 800};
    std::vector<double> s, u;
    const double p[3] = {kImax, kD0, kDc};
    for (const double d : doses) s.push_back(DoseCurve(DoseModel::Exp, p, d)), u.push_back(0.01 * s.back());
    const CDoseFit f = FitDoseResponse(DoseModel::Exp, doses, s, u);
    ASSERT_TRUE(f.ok);
    const CEquivalentDose above = EquivalentDose(f, 1.01 * kImax, 1000);
    EXPECT_FALSE(above.ok);
    EXPECT_NE(above.error.find("saturation"), std::string::npos) << above.error;
    const CEquivalentDose near = EquivalentDose(f, 0.995 * kImax, 0.01 * kImax);
    ASSERT_TRUE(near.ok) << near.error;
    EXPECT_TRUE(std::isinf(near.hi));
    EXPECT_NE(near.warning.find("no upper limit"), std::string::npos);
    // Linear: a falling line cannot be inverted.
    const double falling[2] = {10, -1};
    double de = 0;
    EXPECT_FALSE(InvertDoseCurve(DoseModel::Linear, falling, 5, de));
}

TEST(DoseResponse, AnalysisOfCurvesNeedsDosesInOneUnit) {
    std::vector<CAnalysisCurve> curves;
    for (const double d : {10.0, 50.0, 100.0}) {
        CAnalysisCurve c;
        c.name = "c" + std::to_string(static_cast<int>(d));
        c.doseUnit = DoseUnit::Gray;
        c.dose = d;
        c.peaks.push_back({400, 0.1, TrueSignal(d), 0.01 * TrueSignal(d)});
        curves.push_back(c);
    }
    CAnalysisCurve natural;
    natural.name = "nat";
    natural.natural = true;
    natural.peaks.push_back({402, 0.1, TrueSignal(60), 0.01 * TrueSignal(60)});
    curves.push_back(natural);
    CSignalChoice how;
    how.tm = 401;
    const CDoseAnalysis ok = AnalyseDoses(curves, how, DoseModel::Exp);
    ASSERT_TRUE(ok.Complete()) << ok.error;
    EXPECT_NEAR(ok.rows[3].de.de, 60, 0.5);
    EXPECT_LT(ok.rows[3].de.lo, 60);
    EXPECT_GT(ok.rows[3].de.hi, 60);
    EXPECT_EQ(ok.unit, DoseUnit::Gray);
    // The table: a row per curve, named columns, the fit on every row.
    const std::string table = DoseTableCsv(ok);
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "curve,role,dose,unit,signal,u(signal),De,De 68 % low,De 68 % high,saturated draws,draws,note,model,"
              "a,u(a),b,u(b),Imax,u(Imax),D0,u(D0),Dc,u(Dc),k,u(k),reduced χ²");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 5);
    EXPECT_NE(table.find("\nnat,natural,,Gy,"), std::string::npos) << table;
    EXPECT_FALSE(DoseChart(ok).Empty());

    // Counts that are not numbers give no signal.
    CAnalysisCurve broken;
    broken.x = {300, 301, 302};
    broken.y = {1, NAN, 3};
    CSignalChoice window;
    window.window = true, window.t1 = 290, window.t2 = 310;
    double signal = 0, u = 0;
    std::string why;
    EXPECT_FALSE(CurveSignal(broken, window, signal, u, why));
    EXPECT_EQ(why, "the counts between 290 K and 310 K are not all numbers");
    broken.y[1] = 2;
    ASSERT_TRUE(CurveSignal(broken, window, signal, u, why));
    EXPECT_EQ(signal, 6);
    EXPECT_DOUBLE_EQ(u, std::sqrt(6.0));

    // A curve without a dose, one in seconds, a peak not found: each its
    // own message, the others still used.
    std::vector<CAnalysisCurve> mixed = curves;
    mixed[0].doseUnit = DoseUnit::None;
    mixed[1].doseUnit = DoseUnit::Seconds;
    mixed.push_back(curves[2]);
    mixed.back().peaks[0].tm = 450;
    const CDoseAnalysis bad = AnalyseDoses(mixed, how, DoseModel::Linear);
    EXPECT_FALSE(bad.Complete());
    EXPECT_EQ(bad.rows[0].error, "no dose: give the curve's dose, or mark it natural");
    EXPECT_EQ(bad.rows[1].error, "its dose is in s, the others' in Gy: one unit for all");
    EXPECT_EQ(bad.rows[4].error, "no fitted peak within 10 K of 401 K");
    EXPECT_FALSE(bad.rows[4].measured);  // its signal's columns stay empty
    const std::string badTable = DoseTableCsv(bad);
    EXPECT_NE(badTable.find("\nc100,dosed,100,Gy,,,"), std::string::npos) << badTable;
    EXPECT_NE(bad.error.find("too few dosed curves"), std::string::npos);  // one dosed curve left
}

// The equivalent dose's 68 % interval over 200 noise replicas of a whole
// measurement: five regenerative doses and a natural, each a
// general-order peak with Poisson noise fitted back; the signal is the
// fitted peak's area (its uncertainty by the delta method) or the counts in
// a window.
TEST(DoseResponse, EquivalentDoseIntervalCoversTheTrueDoseAsOftenAsItSays) {
    const std::vector<double> doses = {10, 25, 50, 100, 200};
    const double trueDe = 60;
    struct Case {
        bool window;
        DoseModel model;
    };
    for (const Case c : {Case{false, DoseModel::Exp}, Case{true, DoseModel::Exp}}) {
        std::mt19937_64 rng(c.window ? 7 : 11);
        int covered = 0, runs = 0;
        double pulls = 0;  // sum of squared (area - truth) / u(area) of the natural's area
        for (int replica = 0; replica < 200; ++replica) {
            std::vector<CAnalysisCurve> curves;
            for (const double d : doses) {
                curves.push_back(test::SyntheticCurve("d", PeakOfArea(TrueSignal(d)), 2, 250, 300, 1, &rng, !c.window));
                curves.back().doseUnit = DoseUnit::Gray;
                curves.back().dose = d;
            }
            curves.push_back(
                test::SyntheticCurve("n", PeakOfArea(TrueSignal(trueDe)), 2, 250, 300, 1, &rng, !c.window));
            curves.back().natural = true;
            CSignalChoice how;
            how.window = c.window;
            how.tm = curves.back().peaks.empty() ? 0 : curves.back().peaks[0].tm;
            how.t1 = 300, how.t2 = 549;
            const CDoseAnalysis a = AnalyseDoses(curves, how, c.model);
            ASSERT_TRUE(a.Complete()) << a.error << " " << a.rows.back().error;
            const CEquivalentDose& de = a.rows.back().de;
            covered += de.lo <= trueDe && trueDe <= de.hi;
            ++runs;
            if (!c.window) {
                const CAnalysisPeak& p = curves.back().peaks[0];
                const double truth = test::PeakArea(PeakOfArea(TrueSignal(trueDe)), 2, 250, 300, 1);
                pulls += (p.area - truth) * (p.area - truth) / (p.uArea * p.uArea);
            }
        }
        const double share = 100.0 * covered / runs;
        EXPECT_GE(share, 58) << (c.window ? "window" : "peak area");
        EXPECT_LE(share, 78) << (c.window ? "window" : "peak area");
        // The area's stated uncertainty matches its scatter (the RMS pull
        // is 1 within what 200 replicas tell, about 10 %).
        if (!c.window) {
            EXPECT_NEAR(std::sqrt(pulls / runs), 1.0, 0.2);
        }
        std::printf("%s: the 68 %% interval held the true dose in %.1f %% of %d replicas (RMS pull of the area %.3f)\n",
                    c.window ? "window sum" : "peak area", share, runs, std::sqrt(pulls / runs));
    }
}

TEST(InitialRise, FirstOrderPeakWithinThreePercentAndTheGeneralOrderBias) {
    // Poisson counts of first-order peaks (b -> 1) and of a b = 2 peak: the
    // automatic region's E.  First order comes within 1.5 % (the rise up to
    // 15 % of the maximum is already bent a little by the emptying traps);
    // b = 2 is biased low by about 2 %, as the rise bends sooner.
    struct Case {
        double e, b, lo, hi;  // E / truth - 1 allowed
    };
    for (const Case c : {Case{1.0, 1.001, -0.03, 0.03}, Case{1.3, 1.001, -0.03, 0.03}, Case{1.2, 2.0, -0.04, 0.0}}) {
        CTruePeak p = PeakOfArea(5e6, c.e, c.b);
        std::mt19937_64 rng(3);
        const CAnalysisCurve curve = test::SyntheticCurve("c", p, 2, 250, 300, 1, &rng, false);
        const CInitialRise r =
            InitialRise(curve.x.data(), curve.y.data(), 0, static_cast<int>(curve.x.size()) - 1, 0, 0);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_GE(r.e / c.e - 1, c.lo) << "E " << c.e << " b " << c.b;
        EXPECT_LE(r.e / c.e - 1, c.hi) << "E " << c.e << " b " << c.b;
        EXPECT_GE(static_cast<int>(r.invKT.size()), 5);
        EXPECT_GT(r.r2, 0.98);
        std::printf("initial rise: E %.3f b %.1f: %.4f +- %.4f eV (%+.1f %%), %zu points %.0f..%.0f K\n", c.e, c.b, r.e,
                    r.ue, 100 * (r.e / c.e - 1), r.invKT.size(), r.t1, r.t2);
    }
}

TEST(InitialRise, RegionsWarningsAndRefusals) {
    const CAnalysisCurve curve = test::SyntheticCurve("c", PeakOfArea(5e6, 1.2, 1.001), 2, 250, 300, 1, nullptr, false);
    const int last = static_cast<int>(curve.x.size()) - 1;
    // A region given: the points in it with counts.
    const CInitialRise given = InitialRise(curve.x.data(), curve.y.data(), 0, last, 370, 385);
    ASSERT_TRUE(given.ok);
    EXPECT_EQ(given.invKT.size(), 16u);
    EXPECT_EQ(curve.x[given.first], 370);
    EXPECT_NEAR(given.e, 1.2, 0.03 * 1.2);
    // Three points: a warning; one: refused.
    const CInitialRise three = InitialRise(curve.x.data(), curve.y.data(), 0, last, 380, 382);
    ASSERT_TRUE(three.ok);
    EXPECT_EQ(three.warnings.at(0), "only 3 points: fewer than 5");
    EXPECT_FALSE(InitialRise(curve.x.data(), curve.y.data(), 0, last, 380, 380.5).ok);
    // Past the maximum the line bends: R² below 0.98 is said.
    const CInitialRise bent = InitialRise(curve.x.data(), curve.y.data(), 0, last, 380, 470);
    ASSERT_TRUE(bent.ok);
    bool warned = false;
    for (const std::string& w : bent.warnings) warned = warned || w.find("below 0.98") != std::string::npos;
    EXPECT_TRUE(warned);
    // No counts at all.
    const std::vector<float> zero(10, 0.0f);
    EXPECT_FALSE(InitialRise(curve.x.data(), zero.data(), 0, 9, 0, 0).ok);
}

TEST(HeatingRates, FiveRatesGiveEWithinTwoPercent) {
    const double e = 1.25, logS = 12.5;
    std::mt19937_64 rng(5);
    std::vector<CAnalysisCurve> curves;
    for (const double beta : {0.5, 1.0, 2.0, 5.0, 10.0}) {
        CTruePeak p;
        p.e = e, p.logS = logS, p.b = 1.001;
        p.amplitude = 1e6 / test::PeakArea(p, beta, 400, 300, 0.75);
        curves.push_back(test::SyntheticCurve("b" + std::to_string(beta), p, beta, 400, 300, 0.75, &rng, true));
    }
    CSignalChoice how;
    how.tm = curves[2].peaks[0].tm;
    how.tolerance = 40;
    const CRatesAnalysis a = AnalyseHeatingRates(curves, how);
    ASSERT_TRUE(a.Complete()) << a.result.error;
    EXPECT_NEAR(a.result.e, e, 0.02 * e);
    EXPECT_NEAR(std::log10(a.result.s), logS, 0.3);
    EXPECT_GT(a.result.ue, 0);
    EXPECT_TRUE(a.result.warnings.empty());
    std::printf("various heating rates: E %.4f +- %.4f eV, log s %.3f\n", a.result.e, a.result.ue,
                std::log10(a.result.s));
    // The curves' maxima in a window give the same within the noise.
    CSignalChoice window;
    window.window = true, window.t1 = 350, window.t2 = 560;
    const CRatesAnalysis m = AnalyseHeatingRates(curves, window);
    ASSERT_TRUE(m.Complete()) << m.result.error;
    EXPECT_NEAR(m.result.e, e, 0.05 * e);
    EXPECT_FALSE(RatesChart(a).Empty());
    const std::string table = RatesTableCsv(a);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 6);
}

// u(E) of the heating-rate line, from the fitted peaks' u(Tm), over 100
// noise replicas of five rates: E within its stated standard uncertainty as
// often as a normal error would be (68 %; 55-80 % allows for 100 replicas).
TEST(HeatingRates, TheUncertaintyOfEHoldsOverNoiseReplicas) {
    const double e = 1.25;
    std::mt19937_64 rng(9);
    int within = 0;
    const int runs = 100;
    double pullTm = 0;
    int tms = 0;
    const double rates[] = {0.5, 1.0, 2.0, 5.0, 10.0};
    std::vector<CTruePeak> peaks;
    std::vector<double> trueTm;  // the maximum of the exact curve's fit
    for (const double beta : rates) {
        CTruePeak p;
        p.e = e, p.logS = 12.5, p.b = 1.001;
        p.amplitude = 2e5 / test::PeakArea(p, beta, 400, 300, 0.75);
        peaks.push_back(p);
        trueTm.push_back(test::SyntheticCurve("x", p, beta, 400, 300, 0.75, nullptr, true).peaks[0].tm);
    }
    for (int replica = 0; replica < runs; ++replica) {
        std::vector<CAnalysisCurve> curves;
        for (std::size_t i = 0; i < peaks.size(); ++i) {
            curves.push_back(test::SyntheticCurve("b", peaks[i], rates[i], 400, 300, 0.75, &rng, true));
            const CAnalysisPeak& fitted = curves.back().peaks[0];
            pullTm += std::pow((fitted.tm - trueTm[i]) / fitted.utm, 2);
            ++tms;
        }
        CSignalChoice how;
        how.tm = curves[2].peaks[0].tm, how.tolerance = 60;
        const CRatesAnalysis a = AnalyseHeatingRates(curves, how);
        ASSERT_TRUE(a.Complete()) << a.result.error;
        within += std::fabs(a.result.e - e) <= a.result.ue;
    }
    std::printf("various heating rates: E within u(E) in %d of %d replicas; RMS pull of Tm %.3f\n", within, runs,
                std::sqrt(pullTm / tms));
    EXPECT_GE(within, 55);
    EXPECT_LE(within, 80);
    EXPECT_NEAR(std::sqrt(pullTm / tms), 1.0, 0.2);
}

TEST(HeatingRates, TooFewRatesAndMissingOnes) {
    std::vector<CAnalysisCurve> curves(3);
    for (int i = 0; i < 3; ++i) {
        curves[i].name = "c" + std::to_string(i);
        curves[i].peaks.push_back({400.0 + 10 * i, 0.2, 1, 0});
    }
    curves[0].heatingRate = 1, curves[1].heatingRate = 1, curves[2].heatingRate = 0;
    CSignalChoice how;
    how.tm = 410, how.tolerance = 20;
    const CRatesAnalysis one = AnalyseHeatingRates(curves, how);
    EXPECT_FALSE(one.Complete());
    EXPECT_EQ(one.rows[2].error, "no heating rate");
    EXPECT_EQ(one.result.error, "the method needs curves of at least two different heating rates (1 given)");
    curves[1].heatingRate = 4;
    const CRatesAnalysis two = AnalyseHeatingRates(curves, how);
    ASSERT_TRUE(two.result.ok);
    EXPECT_EQ(two.result.warnings.at(0), "only 2 heating rates: three or more make the line testable");
    EXPECT_GT(two.result.ue, 0);  // from u(Tm), though two points leave no residual
}

}  // namespace
}  // namespace orvex
