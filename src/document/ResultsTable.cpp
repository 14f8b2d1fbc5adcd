/*
 * Turns fitted peaks into the rows of a CSV table. ResultsPeak builds one row from a peak's
 * parameters, and AddBackgroundLimits can extend its limit list. ResultsTableCsv writes curves and
 * peaks in the order given, so sorting with PeaksByTemperature comes before it.
 */
#include "document/ResultsTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "fitting/PeakModels.h"

namespace orvex {

std::string CsvNumber(double v, bool single) {
    char buffer[64];
    // The cast matters: 0.1f widened to double would print as 0.10000000149011612, but as a float
    // it prints as 0.1.
    const std::to_chars_result r = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v))
                                          : std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminating zero, so the text ends at r.ptr.
    return std::string(buffer, r.ptr);
}

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (const char c : s) {
        // A quote inside the field is doubled: a"b becomes "a""b".
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

namespace {

// The peak's uncertainties u(Tm) and u(area) follow the columns the table
// first had, so that readers by position keep reading them.
const char kHeader[] =
    "file,record,curve,model,peak,Tm (K),Im,area,E (eV),u(E),s (1/s),u(s),b,u(b),at limit,FOM (%),reduced χ²,loss,"
    "heating rate (K/s),u(Tm),u(area)\n";

}  // namespace

CResultsPeak ResultsPeak(int model, int params, const double* a, const double* u, const bool* atLimit, double tm,
                         double im, double area) {
    CResultsPeak p;
    p.tm = tm;
    p.im = im;
    p.area = area;
    for (int k = 0; k < params; ++k)
        if (atLimit[k]) p.atLimit += (p.atLimit.empty() ? "a" : ";a") + std::to_string(k);
    // Other models keep kinetics false, which leaves their six kinetics columns empty in the CSV.
    if (!UsesHeatingRate(model)) return p;
    p.kinetics = true;
    p.e = a[0];
    p.ue = u[0];
    p.s = std::pow(10.0, a[1]);  // a1 = log10 s
    // The derivative of 10^x is 10^x ln 10: a1 = 12 with u = 0.1 gives s = 1e12 and u(s) of about
    // 2.3e11.
    p.us = p.s * std::log(10.0) * u[1];
    p.b = model == kGeneralOrder ? a[3] : 1.0;
    p.ub = model == kGeneralOrder ? u[3] : 0.0;
    return p;
}

void AddBackgroundLimits(CResultsPeak& peak, const bool* atLimit, int count) {
    // Indexing "abc" limits count to three parameters.
    for (int i = 0; i < count; ++i)
        if (atLimit[i]) peak.atLimit += std::string(peak.atLimit.empty() ? "" : ";") + "bg." + "abc"[i];
}

std::vector<int> PeaksByTemperature(const double* tm, int peaks) {
    std::vector<int> order(static_cast<std::size_t>(std::max(peaks, 0)));
    std::iota(order.begin(), order.end(), 0);
    // NaN compares false with everything, so the second clause is what puts it last and keeps the
    // ordering consistent: 420, NaN, 380 gives 2, 0, 1.
    std::stable_sort(order.begin(), order.end(),
                     [tm](int a, int b) { return tm[a] < tm[b] || (!std::isnan(tm[a]) && std::isnan(tm[b])); });
    return order;
}

std::string ResultsTableCsv(const std::vector<CResultsCurve>& curves) {
    std::string text = kHeader;
    for (const CResultsCurve& c : curves) {
        auto num = [&c](double v) { return CsvNumber(v, c.single); };
        for (std::size_t i = 0; i < c.peaks.size(); ++i) {
            const CResultsPeak& p = c.peaks[i];
            text += CsvField(c.file) + "," + std::to_string(c.record) + "," + std::to_string(c.curve) + "," +
                    std::to_string(c.model) + "," + std::to_string(i) + "," + num(p.tm) + "," + num(p.im) + "," +
                    num(p.area) + ",";
            // Both branches write six fields, so the columns after them stay aligned.
            if (p.kinetics)
                text += num(p.e) + "," + num(p.ue) + "," + num(p.s) + "," + num(p.us) + "," + num(p.b) + "," +
                        num(p.ub) + ",";
            else
                text += ",,,,,,";
            text += CsvField(p.atLimit) + "," + num(c.fom) + "," + num(c.reducedChisq) + "," + c.loss + "," +
                    num(c.heatingRate) + "," + num(p.uTm) + "," + num(p.uArea) + "\n";
        }
    }
    return text;
}

}  // namespace orvex
