// The dialog bar's controls as data: which notification of which control
// runs which view handler.  The shell binds every row to its widget; a
// text the view writes into a control is delivered as TextChanged too.
#pragma once

#include <vector>

#include "CommandTable.h"

namespace orvex {

enum class ControlEvent {
    TextChanged,  // the edit's text changed (typed, or written by the view)
    Spin,         // an arrow of the spin: delta -1 or +1
    FocusGained,  // the edit gained the keyboard focus
    Clicked,      // the button was pressed
    Return,       // Enter in the edit
};

using ControlHandler = void (*)(CCommandContext&, int delta);

struct CControlInfo {
    int id;
    ControlEvent event;
    ControlHandler handler;
};

const std::vector<CControlInfo>& ControlTable();

// Runs the handler of that control's notification; false when the table
// has none.
bool DispatchControl(CCommandContext& context, int id, ControlEvent event, int delta = 0);

}  // namespace orvex
