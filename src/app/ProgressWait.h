// A long computation on a worker thread while the user waits: the window
// keeps drawing, input is held off, and after a moment a modal box with the
// text and a cancel button appears.
#pragma once

#include <QString>

#include "platform/Ui.h"

class QWidget;

namespace orvex {

// False when the user cancelled; work has returned either way.  The link's
// texts replace the box's; its pieces run on this thread between events.
bool RunWithProgressDialog(QWidget* parent, const QString& text, const ProgressWork& work);

}  // namespace orvex
