/*
 * Routes events of the fit bar's and contour bar's controls to the view. Each row pairs a control
 * number and an event with a handler, and DispatchControl searches the rows and calls the match.
 * The handlers are small templates, so that a row index or a view method is fixed in the function
 * pointer itself. They do nothing while the context has no view.
 */
#include "ControlTable.h"

#include "view/COrvexView.h"
#include "view/FitBarControls.h"

namespace orvex {

namespace {

// Adapts a view method without parameters to the handler signature; the spin delta is ignored.
template <void (COrvexView::*Handler)()>
void View(CCommandContext& c, int) {
    if (c.view) (c.view->*Handler)();
}
// The row index is fixed at compile time and must match the control's index in the table:
// RowSpin<2> belongs to kRowSpins[2].
template <int Row>
void RowSpin(CCommandContext& c, int delta) {
    if (c.view) c.view->OnRowSpin(Row, delta);
}
template <int Row>
void RowFocus(CCommandContext& c, int) {
    if (c.view) c.view->OnRowFocus(Row);
}
void StepSpin(CCommandContext& c, int delta) {
    if (c.view) c.view->OnStepSpin(delta);
}
template <bool Upper>
void Limit(CCommandContext& c, int) {
    if (c.view) c.view->OnLimitChanged(Upper);
}

using E = ControlEvent;
using namespace fitbar;

// clang-format off
const std::vector<CControlInfo> kControls = {
    // "Fit": the number edits (their spins write them), the step and limits.
    {kPeak, E::TextChanged, View<&COrvexView::OnPeakNumberChanged>},
    {kPara, E::TextChanged, View<&COrvexView::OnParaNumberChanged>},
    {kStep, E::TextChanged, View<&COrvexView::OnStepChanged>},
    {kMin, E::TextChanged, Limit<false>},
    {kMax, E::TextChanged, Limit<true>},
    {kStepSpin, E::Spin, StepSpin},
    // The five rows: spin, focus, and Enter committing like "Confirm".
    {kRowSpins[0], E::Spin, RowSpin<0>}, {kRows[0], E::FocusGained, RowFocus<0>},
    {kRowSpins[1], E::Spin, RowSpin<1>}, {kRows[1], E::FocusGained, RowFocus<1>},
    {kRowSpins[2], E::Spin, RowSpin<2>}, {kRows[2], E::FocusGained, RowFocus<2>},
    {kRowSpins[3], E::Spin, RowSpin<3>}, {kRows[3], E::FocusGained, RowFocus<3>},
    {kRowSpins[4], E::Spin, RowSpin<4>}, {kRows[4], E::FocusGained, RowFocus<4>},
    {kRows[0], E::Return, View<&COrvexView::ConfirmParameters>},
    {kRows[1], E::Return, View<&COrvexView::ConfirmParameters>},
    {kRows[2], E::Return, View<&COrvexView::ConfirmParameters>},
    {kRows[3], E::Return, View<&COrvexView::ConfirmParameters>},
    {kRows[4], E::Return, View<&COrvexView::ConfirmParameters>},
    {kConfirm, E::Clicked, View<&COrvexView::ConfirmParameters>},
    {kLock, E::Clicked, View<&COrvexView::OnLockParameter>},
    // "3D Contour": the limits applied, the full range; the colour bar
    // (1150) does nothing.
    {contourbar::kApply, E::Clicked, View<&COrvexView::OnApplyContourLimits>},
    {contourbar::kFullRange, E::Clicked, View<&COrvexView::OnFullContourRange>},
};
// clang-format on

}  // namespace

const std::vector<CControlInfo>& ControlTable() { return kControls; }

// Number and event must both match, since one control can have several rows: kRows[0] has one for
// FocusGained and one for Return.
bool DispatchControl(CCommandContext& context, int id, ControlEvent event, int delta) {
    for (const CControlInfo& c : kControls)
        if (c.id == id && c.event == event) {
            // True means that a row was found, even if its handler did nothing for want of a view.
            c.handler(context, delta);
            return true;
        }
    return false;
}

}  // namespace orvex
