/*
 * Carries the analysis commands from dialog to result. Each one checks that the document has what
 * it needs, asks for its settings, gathers the stored curves, runs the analysis, logs the report
 * and returns the chart with its CSV table. The forms are tied to the caller's settings, so the
 * code reads the user's choices from there after a dialog has run. Dose response also asks for the
 * curves' doses and writes them into the document before it gathers the curves. An early return
 * hands back an empty outcome, which the table export refuses.
 */
#include "analysis/AnalysisCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/AnalysisTables.h"
#include "analysis/StoredCurves.h"
#include "document/COrvexDoc.h"
#include "document/FitFiles.h"
#include "fitting/FitLayout.h"
#include "platform/Format.h"

namespace orvex {

namespace {

// Curve i has its dose field at 100 + i and its natural box at 2000 + i, so the two ranges stay
// apart for up to 1900 curves.
constexpr int kDoseField = 100, kNaturalField = 2000;

// The report's lines into the message log (CR LF), under a title.
void Log(COrvexDoc& d, const char* title, const std::string& report) {
    std::string text = Format("\r\n%s:\r\n", title);
    for (const char c : report) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    d.m_strInfo += text;
    d.RefreshInfoPane(0);
}

CSignalChoice Choice(const CAnalysisSettings& s, bool window) {
    CSignalChoice how;
    how.window = window;
    how.tm = s.tm, how.tolerance = s.tolerance;
    how.t1 = s.t1, how.t2 = s.t2;
    return how;
}

// The typed doses into the curves' entries, as one undoable step; false
// (nothing changed) when a dose is not a number.
bool TakeDoses(COrvexDoc& d, const CDoseTable& t, int unit) {
    // The new entries are built aside and stored only when every text has passed, so a bad dose in
    // the last row leaves the earlier ones untouched too. Index i must mean the same curve here,
    // in the table and in the document.
    std::vector<spare::CDoseEntryField> entries(t.dose.size());
    bool changed = false;
    for (std::size_t i = 0; i < t.dose.size(); ++i) {
        spare::CDoseEntryField& e = entries[i];
        const std::string& text = t.dose[i];
        // An untouched row keeps its stored entry, not its text read back: the dialog shows a dose
        // with %g, so 123.45678 appears as 123.457 and would lose digits. It also keeps its own
        // unit, whatever unit was chosen for typed doses.
        if (text == t.doseBefore[i] && t.natural[i] == t.naturalBefore[i]) {
            e = d.m_2DDoseEntry[i];  // as the curve's fields give it
        } else if (t.natural[i] != 0) {
            // The natural mark wins over a dose typed beside it. A changed row with neither mark
            // nor text matches no branch and stays a default entry, which clears its dose.
            e.present = e.natural = true;
        } else if (!text.empty()) {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // The whole text must be a number: "1e3" passes, "12 Gy" leaves text behind and is
            // refused. strtod also accepts "inf" and "nan", which isfinite turns away.
            if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < 0) {
                d.GetUi().MessageBox(Format("%s：剂量“%s”不是非负的数。", d.m_2DFileName[i].c_str(), text.c_str()));
                return false;
            }
            e.present = true;
            // The radio button counts from 0 but the entry from 1, with the numbers of DoseUnit: 0
            // becomes 1 (Gy), 1 becomes 2 (s).
            e.unit = static_cast<std::int8_t>(unit == 0 ? 1 : 2);
            e.dose = static_cast<float>(v);
        }
        changed = changed || !(e == d.m_2DDoseEntry[i]);
    }
    // No undo step is made when the dialog was confirmed without a real change.
    if (!changed) return true;
    // Must come before the entries are overwritten, or undo would bring back the new doses.
    d.TakeUndoSnapshot(32924, d.StoreScope(false));
    for (std::size_t i = 0; i < entries.size(); ++i) d.m_2DDoseEntry[i] = entries[i];
    return true;
}

// The settings dialog, and the window it names where the choice the user
// made (read after the dialog) is 1, the window; false when cancelled or
// refused.
bool AskSettings(COrvexDoc& d, DialogForm form, const int* source, const CAnalysisSettings& s) {
    if (!d.GetUi().RunDialog(form)) return false;
    // Equal ends are refused as well. The initial rise passes no source, because there T1 >= T2 is
    // a valid way to ask for the automatic region.
    if (source != nullptr && *source == 1 && !(s.t1 < s.t2)) {
        d.GetUi().MessageBox("温度窗的 T1 必须小于 T2。");
        return false;
    }
    return true;
}

}  // namespace

// The order of the choices is part of the code: signal 0 and 1 are compared with those numbers
// later, and the model's index is cast to DoseModel.
DialogForm DoseSettingsForm(CAnalysisSettings& s) {
    return {0,
            "剂量响应",
            {RadioField(1, "信号", {"拟合峰的面积", "温度窗内的计数和"}, s.signal),
             FloatFieldIn(2, "峰温 Tm (K)", s.tm, 1, 5000), Beside(FloatFieldIn(3, "容差 (K)", s.tolerance, 0.1, 1000)),
             FloatFieldIn(4, "温度窗 T1 (K)", s.t1, 0, 5000), Beside(FloatFieldIn(5, "T2 (K)", s.t2, 0, 5000)),
             RadioField(6, "剂量响应", {"线性", "过原点的线性", "饱和指数", "饱和指数加线性"}, s.model),
             RadioField(7, "输入剂量的单位", {"Gy", "s（辐照时间）"}, s.unit)}};
}

DialogForm RiseSettingsForm(CAnalysisSettings& s) {
    return {0,
            "初始上升法",
            {LabelField("当前曲线；T1 不小于 T2 时自动取峰的起点到峰高的 15 %。"),
             FloatFieldIn(1, "起始温度 T1 (K)", s.riseT1, 0, 5000),
             Beside(FloatFieldIn(2, "终止温度 T2 (K)", s.riseT2, 0, 5000))}};
}

// Peak temperature, tolerance and window are the same settings the dose response dialog uses, so a
// value changed in one shows up in the other.
DialogForm RatesSettingsForm(CAnalysisSettings& s) {
    return {0,
            "不同升温速率法",
            {RadioField(1, "峰温取自", {"拟合峰（Tm 附近）", "温度窗内曲线的最大值"}, s.rateSource),
             FloatFieldIn(2, "峰温 Tm (K)", s.tm, 1, 5000), Beside(FloatFieldIn(3, "容差 (K)", s.tolerance, 0.1, 1000)),
             FloatFieldIn(4, "温度窗 T1 (K)", s.t1, 0, 5000), Beside(FloatFieldIn(5, "T2 (K)", s.t2, 0, 5000))}};
}

DialogForm DoseTableForm(const COrvexDoc& d, CDoseTable& t) {
    const std::vector<CAnalysisCurve> curves = StoredAnalysisCurves(d, false);
    // Both vectors get their full size before the fields are tied to their elements; resizing them
    // while the form is in use would leave the fields pointing at freed memory.
    t.dose.assign(curves.size(), std::string());
    t.natural.assign(curves.size(), 0);
    DialogForm form{0, "各曲线的剂量", {LabelField("剂量留空：没有剂量；天然：剂量未知，求其等效剂量。")}};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const CAnalysisCurve& c = curves[i];
        if (c.doseUnit != DoseUnit::None) t.dose[i] = Format("%g", c.dose);
        t.natural[i] = c.natural ? 1 : 0;
    }
    // TakeDoses compares against these copies to tell which rows the user changed.
    t.doseBefore = t.dose;
    t.naturalBefore = t.natural;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const std::string unit = DoseUnitName(curves[i].doseUnit);
        form.fields.push_back(TextField(kDoseField + static_cast<int>(i),
                                        curves[i].name + (unit.empty() ? "" : " (" + unit + ")"), t.dose[i]));
        form.fields.push_back(Beside(CheckField(kNaturalField + static_cast<int>(i), "天然", t.natural[i])));
    }
    return form;
}

CAnalysisOutcome OnDoseResponse(COrvexDoc& d, CAnalysisSettings& s) {  // 32924
    CAnalysisOutcome out;
    if (d.m_b3D != 0 || d.StoredCurves() == 0) return out;
    if (!AskSettings(d, DoseSettingsForm(s), &s.signal, s)) return out;
    CDoseTable table;
    DialogForm doses = DoseTableForm(d, table);
    // The doses are stored only after the dialog was confirmed, and they stay in the document even
    // if the fit then fails.
    if (!d.GetUi().RunDialog(doses) || !TakeDoses(d, table, s.unit)) return out;
    // The curves are gathered again here, after TakeDoses, so that the analysis sees the doses
    // just typed. Peaks are asked for only when the signal is a peak's area, and the clamp keeps
    // the model's index within the four choices.
    const CDoseAnalysis a = AnalyseDoses(StoredAnalysisCurves(d, s.signal == 0), Choice(s, s.signal == 1),
                                         static_cast<DoseModel>(std::clamp(s.model, 0, 3)));
    // Logged before the fit is checked, so a failed analysis leaves its report too.
    Log(d, "剂量响应", DoseReport(a));
    if (!a.fit.ok) {
        d.GetUi().MessageBox("剂量响应拟合失败：" + a.error);
    } else {
        // A natural curve without an equivalent dose (saturated, no signal) is said, not drawn.
        std::string missing;
        for (const CDoseRow& r : a.rows)
            if (r.natural && !r.error.empty()) missing += "\n" + r.name + "：" + r.error;
        if (!missing.empty()) d.GetUi().MessageBox("以下天然曲线没有等效剂量：" + missing);
    }
    // A failed fit still returns the points and the table, unlike the other two commands, which
    // return an empty outcome.
    return {DoseChart(a), DoseTableCsv(a), "_dose"};
}

CAnalysisOutcome OnInitialRise(COrvexDoc& d, CAnalysisSettings& s) {  // 32925
    CAnalysisOutcome out;
    if (d.m_b3D != 0 || d.Points() == 0) return out;
    if (!AskSettings(d, RiseSettingsForm(s), nullptr, s)) return out;
    std::vector<int> slots;
    std::vector<CAnalysisCurve> curves = StoredAnalysisCurves(d, false, &slots);
    std::vector<CAnalysisCurve> current;
    // slots[i] is the slot curves[i] came from; only the curve in the current slot is analysed, so
    // there is at most one row to show when each slot gives one curve.
    for (std::size_t i = 0; i < curves.size(); ++i)
        if (slots[i] == d.CurrentSlot()) current.push_back(curves[i]);
    const CRiseAnalysis a = AnalyseInitialRise(current, s.riseT1, s.riseT2);
    Log(d, "初始上升法", RiseReport(a));
    // No stored curve came from the current slot.
    if (a.rows.empty()) return out;
    if (!a.rows[0].rise.ok) {
        d.GetUi().MessageBox("初始上升法失败：" + a.rows[0].rise.error);
        return out;
    }
    return {RiseChart(a.rows[0]), RiseTableCsv(a), "_initialrise"};
}

CAnalysisOutcome OnHeatingRates(COrvexDoc& d, CAnalysisSettings& s) {  // 32926
    CAnalysisOutcome out;
    if (d.m_b3D != 0 || d.StoredCurves() == 0) return out;
    if (!AskSettings(d, RatesSettingsForm(s), &s.rateSource, s)) return out;
    const CRatesAnalysis a =
        AnalyseHeatingRates(StoredAnalysisCurves(d, s.rateSource == 0), Choice(s, s.rateSource == 1));
    Log(d, "不同升温速率法", RatesReport(a));
    if (!a.result.ok) {
        d.GetUi().MessageBox("不同升温速率法失败：" + a.result.error);
        return out;
    }
    return {RatesChart(a), RatesTableCsv(a), "_heatingrates"};
}

void OnExportAnalysisTable(COrvexDoc& d, const CAnalysisOutcome& last) {  // 32927
    // Emptiness is judged by the table's text alone, so an outcome with a chart but no table would
    // be refused as well.
    if (last.Empty()) {
        d.GetUi().MessageBox("还没有分析结果，无法输出分析结果表!");
        return;
    }
    WriteCsvExport(d, last.suffix, last.table, true);
}

}  // namespace orvex
