// The fit dialog bar: its texts written from the fit state on every
// redraw, and its notifications.  Every text written goes back through the
// control's change handler, so the step and limits shown are also what is
// kept (their "%g" text in single precision), and the two sync flags keep a
// number edit that is being typed into from being rewritten under the user.
#include <algorithm>

#include "document/COrvexDoc.h"
#include "fitting/FitBackground.h"
#include "platform/Format.h"
#include "view/COrvexView.h"
#include "view/FitBarControls.h"

namespace orvex {

using namespace fitbar;

namespace {

// A value below its lower limit becomes the lower limit, else one above
// the upper limit the upper limit (also when the limits are reversed).
double IntoLimits(double v, double lo, double hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace

void COrvexView::RedrawForBar() {
    if (m_bInRedraw)
        m_bBarRedrawAsked = true;
    else
        m_doc.GetUi().RedrawAllViews();
}

bool COrvexView::FitBarIdle(bool needParameters) const {
    return m_doc.m_b3D != 0 || m_doc.m_fitpeaknum <= 0 || (needParameters && m_doc.m_fitparanum <= 0);
}

int COrvexView::BarPeak() const { return std::clamp(m_doc.m_fitCurPeak, 0, kFitPeaks - 1); }

bool COrvexView::BarOnBackground() const {
    return BackgroundParams(m_doc.m_fitBackground) > 0 && m_doc.m_fitCurPeak == m_doc.m_fitpeaknum;
}

int COrvexView::BarParams() const {
    return BarOnBackground() ? BackgroundParams(m_doc.m_fitBackground) : m_doc.m_fitparanum;
}

double& COrvexView::BarValue(int k) {
    return BarOnBackground() ? m_doc.m_a[kBackgroundSlot + std::clamp(k, 0, kBackgroundParamsMax - 1)]
                             : m_doc.m_a[ParamIndex(BarPeak(), k)];
}

double& COrvexView::BarStep(int k) {
    if (!BarOnBackground()) return m_doc.m_step[ParamIndex(BarPeak(), k)];
    double& step = m_doc.m_step[kBackgroundSlot + std::clamp(k, 0, kBackgroundParamsMax - 1)];
    if (!(step > 0)) step = kBackgroundStep;  // a background read with its curve has none yet
    return step;
}

double& COrvexView::BarMin(int k) {
    return m_doc.m_paraMin[BarOnBackground() ? kBackgroundLimit + std::clamp(k, 0, kBackgroundParamsMax - 1) : k];
}

double& COrvexView::BarMax(int k) {
    return m_doc.m_paraMax[BarOnBackground() ? kBackgroundLimit + std::clamp(k, 0, kBackgroundParamsMax - 1) : k];
}

int COrvexView::BarParameter() const { return std::clamp(m_doc.m_fitCurPara, 0, kFitParams - 1); }

int COrvexView::BarPage() const { return m_doc.m_fitCurPara > 4 ? 5 : 0; }

int& COrvexView::BarLock(int k) {
    if (BarOnBackground()) return m_doc.m_ia[kBackgroundSlot + std::clamp(k, 0, kBackgroundParamsMax - 1)];
    const int paraNum = std::clamp(m_doc.m_fitparanum, 1, kFitParams);
    return m_doc.m_ia[FreeIndex(BarPeak(), std::clamp(k, 0, paraNum - 1), paraNum)];
}

void COrvexView::BeforeBarEdit() {
    // Texts the view writes are no edit of the user's.
    if (!m_bWritingBar) m_doc.TakeUndoSnapshot(kUndoFitBarEdit, {{UndoPart::Working}}, 1);
}

void COrvexView::RefreshFitBar() {
    COrvexDoc& d = m_doc;
    if (d.m_b3D != 0) return;
    m_bWritingBar = true;
    if (d.m_fitpeaknum <= 0 || d.m_fitparanum <= 0) {
        // A curve without peaks shows no parameters (not those of the curve
        // shown before).
        for (int id : kRows) m_window.SetControlText(id, std::string());
        for (int id : {kStep, kMin, kMax}) m_window.SetControlText(id, std::string());
        m_window.SetControlText(kLock, "Lock");
        m_bWritingBar = false;
        return;
    }
    if (m_bSyncPeakEdit != 0)
        m_window.SetControlText(kPeak, Format("%d", d.m_fitCurPeak));
    else
        m_bSyncPeakEdit = 1;
    if (m_bSyncParaEdit != 0)
        m_window.SetControlText(kPara, Format("%d", d.m_fitCurPara));
    else
        m_bSyncParaEdit = 1;
    const int base = BarPage(), params = BarParams();
    for (int r = 0; r < 5; ++r) {
        const int k = base + r;
        std::string text;
        if (r == 0 || k < params) text = Format(k < params && BarLock(k) == 0 ? "%g*" : "%g", BarValue(k));
        m_window.SetControlText(kRows[r], text);
    }
    const int k = BarParameter();
    m_window.SetControlText(kStep, Format("%g", BarStep(k)));
    m_window.SetControlText(kMin, Format("%g", BarMin(k)));
    m_window.SetControlText(kMax, Format("%g", BarMax(k)));
    const bool locked = k < params && BarLock(k) == 0;
    m_window.SetControlText(kLock, locked ? "Unlock" : "Lock");
    m_bWritingBar = false;
}

// The number typed into edit id into value, corrected into 0..last and
// written back when it was out of range; an unreadable text (an emptied
// edit) keeps the value.
void COrvexView::ReadBarNumber(int id, int& value, int last) {
    int typed = value;
    ScanInt(m_window.ControlText(id), typed);
    if (typed > last || typed < 0) {
        value = std::max(std::min(typed, last), 0);
        m_window.SetControlText(id, Format("%d", value));
    } else {
        value = typed;
    }
}

void COrvexView::OnPeakNumberChanged() {  // 1120
    if (FitBarIdle(false)) return;
    // One past the last peak: the background term, when there is one.
    const int peaks = std::min(m_doc.m_fitpeaknum, kFitPeaks);
    ReadBarNumber(kPeak, m_doc.m_fitCurPeak, BackgroundParams(m_doc.m_fitBackground) > 0 ? peaks : peaks - 1);
    // The background has fewer parameters than a peak.
    if (BarOnBackground()) m_doc.m_fitCurPara = std::min(m_doc.m_fitCurPara, BarParams() - 1);
    m_bSyncPeakEdit = m_bSyncParaEdit = 0;
    RefreshFitBar();
    m_bSyncPeakEdit = m_bSyncParaEdit = 0;
    RedrawForBar();
}

void COrvexView::OnParaNumberChanged() {  // 1121
    // Without parameters there is no number to correct to (and writing one
    // back would come here again without end).
    if (FitBarIdle(true)) return;
    ReadBarNumber(kPara, m_doc.m_fitCurPara, std::min(BarParams(), kFitParams) - 1);
    m_bSyncPeakEdit = m_bSyncParaEdit = 0;
    RefreshFitBar();
}

void COrvexView::OnRowSpin(int row, int delta) {  // 1056, 1058..1061
    COrvexDoc& d = m_doc;
    if (FitBarIdle(true) || row < 0 || row > 4) return;
    const int k = BarPage() + row;
    // An empty row past the model's parameters has nothing to spin.
    if (k >= BarParams()) return;
    d.m_fitCurPara = k;
    double& held = BarValue(k);
    float typed = static_cast<float>(held);  // an unreadable row spins the value held
    ScanFloat(m_window.ControlText(kRows[row]), typed);
    const double lo = BarMin(k), hi = BarMax(k);
    double a = IntoLimits(typed, lo, hi);
    const double step = BarStep(k);
    if (delta < 0) {
        a *= step;
        if (a > hi) a = hi;
    } else if (delta > 0) {
        a /= step;
        if (a < lo) a = lo;
    }
    if (a != held) BeforeBarEdit();
    held = a;
    m_window.SetControlText(kRows[row], Format("%g", a));
    m_window.SetControlFocus(kRows[row]);
    RedrawForBar();
}

void COrvexView::OnRowFocus(int row) {  // 1122, 1126, 1127, 1130, 1131
    COrvexDoc& d = m_doc;
    if (FitBarIdle(true) || row < 0 || row > 4) return;
    const int k = BarPage() + row;
    if (k >= BarParams()) return;
    d.m_fitCurPara = k;
    ConfirmParameters();
    m_bSyncPeakEdit = 0;
    RefreshFitBar();
}

void COrvexView::ConfirmParameters() {  // 1119
    if (FitBarIdle(true)) return;
    const int base = BarPage();
    // All five rows are stored; an unreadable row repeats the number read
    // for the row before it, and an unreadable first row keeps its value.
    // The background's rows are its parameters only.
    const int rows = BarOnBackground() ? BarParams() : 5;
    float typed = static_cast<float>(BarValue(base));
    double values[5];
    bool changed = false;
    for (int r = 0; r < rows; ++r) {
        const int k = base + r;
        ScanFloat(m_window.ControlText(kRows[r]), typed);
        values[r] = IntoLimits(typed, BarMin(k), BarMax(k));
        changed = changed || values[r] != BarValue(k);
    }
    if (changed) BeforeBarEdit();
    for (int r = 0; r < rows; ++r) BarValue(base + r) = values[r];
    RedrawForBar();
}

void COrvexView::OnStepChanged() {  // 1123
    if (FitBarIdle(true)) return;
    double& step = BarStep(BarParameter());
    float typed = static_cast<float>(step);
    if (!ScanFloat(m_window.ControlText(kStep), typed) || typed == step) return;
    BeforeBarEdit();
    step = typed;
}

void COrvexView::OnStepSpin(int delta) {  // 1057
    if (FitBarIdle(true)) return;
    double& step = BarStep(BarParameter());
    if (delta != 0) BeforeBarEdit();
    if (delta < 0)
        step = (step - 1) * 2 + 1;
    else if (delta > 0)
        step = (step - 1) / 2 + 1;
    m_window.SetControlText(kStep, Format("%g", step));
}

void COrvexView::OnLimitChanged(bool upper) {  // 1124, 1125
    if (FitBarIdle(true)) return;
    double& limit = upper ? BarMax(BarParameter()) : BarMin(BarParameter());
    float typed = static_cast<float>(limit);
    if (!ScanFloat(m_window.ControlText(upper ? kMax : kMin), typed) || typed == limit) return;
    BeforeBarEdit();
    limit = typed;
}

void COrvexView::OnLockParameter() {  // 1114
    COrvexDoc& d = m_doc;
    if (FitBarIdle(true)) return;
    // A parameter past the model's has no lock of its own.
    if (d.m_fitCurPara < 0 || d.m_fitCurPara >= BarParams()) return;
    BeforeBarEdit();
    int& flag = BarLock(d.m_fitCurPara);
    flag = flag != 0 ? 0 : 1;
    RedrawForBar();
}

}  // namespace orvex
