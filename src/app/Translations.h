// Qt's own texts (the buttons and labels of the file, colour, print and
// print-preview dialogs) in the program's language, Simplified Chinese, from
// Qt's translation files (Debian: qt6-translations-l10n).
#pragma once

namespace orvex {

// Installs the translator on the application; false when Qt's Chinese
// translation is not installed (the dialogs then speak English).
bool InstallQtTranslations();

}  // namespace orvex
