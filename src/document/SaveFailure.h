// The message of a save that failed after its file was opened.
#pragma once

#include <string>

#include "platform/Ui.h"

namespace orvex {

void ReportSaveFailure(Ui& ui, const std::string& path, const std::string& reason);

}  // namespace orvex
