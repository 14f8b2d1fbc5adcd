// A long computation on a worker thread while the user waits: the window
// keeps drawing, input is held off, and after a moment a modal box with the
// text and a cancel button appears.
#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

namespace orvex {

// False when the user cancelled; work has returned either way.
bool RunWithProgressDialog(QWidget* parent, const QString& text,
                           const std::function<void(const std::atomic<bool>& cancel)>& work);

}  // namespace orvex
