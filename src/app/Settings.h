// The per-user settings store of the program (QSettings under the
// organisation "Local AppWizard-Generated Applications" and the program's
// name): the recent-file list and the undo budget.
#pragma once

#include <QSettings>
#include <cstddef>

namespace orvex {

QSettings SettingsStore();

// The memory budget of the undo history and the background spectrum, in
// bytes: the key "Undo/BudgetMiB" (MiB, at least 16; 512 unless set).  The
// default is written the first time, so that the setting can be found and
// changed in the store's file.
std::size_t UndoBudgetSetting();

}  // namespace orvex
