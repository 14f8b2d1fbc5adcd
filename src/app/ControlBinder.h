// Binds the dialog bar's widgets to the control table: typed texts, spin
// arrows, focus, clicks and Enter become the table's notifications, and so
// does every text the view writes into a control.
#pragma once

#include <functional>

namespace orvex {

class CFitDialogBar;
class CViewWidget;
struct CCommandContext;

// `after` runs after each notification (the command states may change).
void BindDialogBar(CFitDialogBar& bar, CViewWidget& view, CCommandContext& context, const std::function<void()>& after);

}  // namespace orvex
