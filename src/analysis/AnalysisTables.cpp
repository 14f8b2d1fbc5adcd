/*
 * Turns finished analysis results into text and computes almost nothing itself. The CSV builders
 * write a header and then append one line per row, with names and notes passed through CsvField
 * and optional numbers through Maybe, so that a value that does not exist becomes an empty cell
 * and the columns stay aligned. The report builders write rounded prose from the same structures,
 * guided by the same ok flags and error strings. A new column has to go into the header and the
 * row expression at the same position, since nothing ties the two together.
 */
#include "analysis/AnalysisTables.h"

#include <cmath>

#include "document/ResultsTable.h"
#include "fitting/KineticsTerms.h"
#include "platform/Format.h"

namespace orvex {

namespace {

std::string Num(double v) { return CsvNumber(v); }

// Empty where there is no number.
std::string Maybe(bool has, double v) { return has ? CsvNumber(v) : std::string(); }

std::string Joined(const std::vector<std::string>& notes) {
    std::string s;
    for (const std::string& n : notes) s += (s.empty() ? "" : "; ") + n;
    return s;
}

// "Imax = 1.23e+05 ± 1.2e+03, D0 = ..." of a fit.
std::string Parameters(const CDoseFit& f) {
    // The names come in the order of f.p and f.u, so one index serves all three; f.params must not
    // exceed the number of names.
    const std::vector<std::string> names = DoseModelParamNames(f.model);
    std::string s;
    for (int i = 0; i < f.params; ++i)
        s += Format("%s%s = %.6g ± %.2g", i == 0 ? "" : ", ", names[static_cast<std::size_t>(i)].c_str(), f.p[i],
                    f.u[i]);
    return s;
}

// The union of the four models' parameter names, in column order. The header is therefore the same
// for every model. The strings must match DoseModelParamNames exactly, or their cells stay empty.
const char* const kDoseParams[] = {"a", "b", "Imax", "D0", "Dc", "k"};

}  // namespace

std::string DoseTableCsv(const CDoseAnalysis& a) {
    std::string text =
        "curve,role,dose,unit,signal,u(signal),De,De 68 % low,De 68 % high,saturated draws,draws,"
        "note,model";
    for (const char* p : kDoseParams) text += std::string(",") + p + ",u(" + p + ")";
    text += ",reduced χ²\n";
    const std::vector<std::string> names = DoseModelParamNames(a.model);
    for (const CDoseRow& r : a.rows) {
        const bool de = r.natural && r.de.ok;
        const std::string note = !r.error.empty() ? r.error : r.de.warning;
        const bool signal = r.measured;
        // Both branches of a conditional piece must yield the same number of commas: without
        // draws, the lone comma stands for two empty cells, saturated draws and draws.
        text += CsvField(r.name) + "," + (r.natural ? "natural" : "dosed") + "," + Maybe(!r.natural, r.dose) + "," +
                DoseUnitName(a.unit) + "," + Maybe(signal, r.signal) + "," + Maybe(signal, r.u) + "," +
                Maybe(de, r.de.de) + "," + Maybe(de, r.de.lo) + "," + Maybe(de, r.de.hi) + "," +
                (r.natural && r.de.draws > 0 ? std::to_string(r.de.saturated) + "," + std::to_string(r.de.draws)
                                             : std::string(",")) +
                "," + CsvField(note) + "," + DoseModelName(a.model);
        for (const char* p : kDoseParams) {
            // Where this model keeps the column's parameter, or -1 if it has none. For origin the
            // names are just b, so column b reads index 0 and column a stays empty. The inner test
            // of at keeps p[-1] from being read, because Maybe's argument is evaluated even when
            // the cell is left blank.
            int at = -1;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == p) at = static_cast<int>(i);
            text += "," + Maybe(a.fit.ok && at >= 0, at >= 0 ? a.fit.p[at] : 0) + "," +
                    Maybe(a.fit.ok && at >= 0, at >= 0 ? a.fit.u[at] : 0);
        }
        text += "," + Maybe(a.fit.ok, a.fit.reducedChisq) + "\n";
    }
    return text;
}

std::string RiseTableCsv(const CRiseAnalysis& a) {
    std::string text = "curve,T1 (K),T2 (K),first point,last point,points,E (eV),u(E),R²,note\n";
    for (const CRiseRow& r : a.rows) {
        const CInitialRise& i = r.rise;
        const std::string note = i.ok ? Joined(i.warnings) : i.error;
        // T1 and T2 are written whether or not the fit succeeded; on failure the two commas stand
        // for three empty cells.
        text += CsvField(r.name) + "," + Num(i.t1) + "," + Num(i.t2) + "," +
                (i.ok ? std::to_string(i.first) + "," + std::to_string(i.last) + "," + std::to_string(i.invKT.size())
                      : std::string(",,")) +
                "," + Maybe(i.ok, i.e) + "," + Maybe(i.ok, i.ue) + "," + Maybe(i.ok, i.r2) + "," + CsvField(note) +
                "\n";
    }
    return text;
}

std::string RatesTableCsv(const CRatesAnalysis& a) {
    std::string text =
        "curve,heating rate (K/s),Tm (K),u(Tm),1/kTm (1/eV),ln(Tm²/β),E (eV),u(E),s (1/s),u(s),"
        "reduced χ²,note\n";
    const CHeatingRates& h = a.result;
    for (const CRateRow& r : a.rows) {
        // Two levels of success: ok says whether this curve gave its point, h.ok whether the line
        // through the points was fitted. A curve's own error takes the note before anything about
        // the line.
        const bool ok = r.error.empty();
        const std::string note = ok ? (h.ok ? Joined(h.warnings) : h.error) : r.error;
        text += CsvField(r.name) + "," + Maybe(r.beta > 0, r.beta) + "," + Maybe(ok, r.tm) + "," + Maybe(ok, r.utm) +
                "," + Maybe(ok, kKelvinPerEv / r.tm) + "," + Maybe(ok, std::log(r.tm * r.tm / r.beta)) + "," +
                Maybe(h.ok, h.e) + "," + Maybe(h.ok, h.ue) + "," + Maybe(h.ok, h.s) + "," + Maybe(h.ok, h.us) + "," +
                Maybe(h.ok, h.reducedChisq) + "," + CsvField(note) + "\n";
    }
    return text;
}

std::string DoseReport(const CDoseAnalysis& a) {
    std::string s;
    const char* unit = DoseUnitName(a.unit);
    if (a.fit.ok)
        s += Format("dose response %s over %d curves: %s; reduced chi-square %.4g\n", DoseModelName(a.model),
                    a.fit.points, Parameters(a.fit).c_str(), a.fit.reducedChisq);
    else
        s += "dose response: " + a.error + "\n";
    // The order of the branches matters: a natural curve that was measured but met no dose still
    // shows its signal before the error, and what falls through to the end has only its error to
    // show.
    for (const CDoseRow& r : a.rows) {
        s += r.name + ": ";
        if (!r.natural && r.error.empty())
            s += Format("dose %g %s, signal %.6g ± %.2g\n", r.dose, unit, r.signal, r.u);
        else if (r.natural && r.de.ok)
            s += Format("natural, signal %.6g ± %.2g: De %.4g %s, 68 %% interval %.4g to %.4g %s%s%s\n", r.signal, r.u,
                        r.de.de, unit, r.de.lo, r.de.hi, unit, r.de.warning.empty() ? "" : "; ", r.de.warning.c_str());
        else if (r.natural && r.measured)
            s += Format("natural, signal %.6g ± %.2g: ", r.signal, r.u) + r.error + "\n";
        else
            s += r.error + "\n";
    }
    return s;
}

std::string RiseReport(const CRiseAnalysis& a) {
    std::string s;
    for (const CRiseRow& r : a.rows) {
        const CInitialRise& i = r.rise;
        s += r.name + ": ";
        if (!i.ok) {
            s += "initial rise: " + i.error + "\n";
            continue;
        }
        s += Format("initial rise %.6g to %.6g K, %d points: E %.4g ± %.2g eV, R² %.4f", i.t1, i.t2,
                    static_cast<int>(i.invKT.size()), i.e, i.ue, i.r2);
        s += i.warnings.empty() ? "\n" : " (" + Joined(i.warnings) + ")\n";
    }
    return s;
}

std::string RatesReport(const CRatesAnalysis& a) {
    std::string s;
    for (const CRateRow& r : a.rows)
        s +=
            r.name + ": " +
            (r.error.empty() ? Format("heating rate %g K/s, Tm %.6g ± %.2g K\n", r.beta, r.tm, r.utm) : r.error + "\n");
    const CHeatingRates& h = a.result;
    // The curves' lines are already in s, so a failed line fit still reports each maximum.
    if (!h.ok) return s + "various heating rates: " + h.error + "\n";
    s += Format("various heating rates, %d curves at %d rates: E %.4g ± %.2g eV, s %.4g ± %.2g 1/s", h.points, h.rates,
                h.e, h.ue, h.s, h.us);
    return s + (h.warnings.empty() ? "\n" : " (" + Joined(h.warnings) + ")\n");
}

}  // namespace orvex
