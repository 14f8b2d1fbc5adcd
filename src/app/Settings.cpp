/*
 * Opens the per-user store and turns the undo budget, kept there in MiB, into bytes.
 */
#include "Settings.h"

#include <algorithm>

#include "document/UndoHistory.h"
#include "platform/Ui.h"

namespace orvex {

namespace {
const char kOrganisation[] = "Local AppWizard-Generated Applications";
const char kUndoBudget[] = "Undo/BudgetMiB";
constexpr long long kSmallestBudgetMiB = 16;
}  // namespace

QSettings SettingsStore() { return QSettings(QString::fromLatin1(kOrganisation), QString::fromUtf8(kSettingsName)); }

std::size_t UndoBudgetSetting() {
    QSettings s = SettingsStore();
    const long long fallback = static_cast<long long>(kDefaultUndoBudget >> 20);
    if (!s.contains(QString::fromLatin1(kUndoBudget))) s.setValue(QString::fromLatin1(kUndoBudget), fallback);
    bool ok = false;
    long long mib = s.value(QString::fromLatin1(kUndoBudget)).toLongLong(&ok);
    if (!ok) mib = fallback;
    // The upper limit of 2^30 MiB keeps the shift below within 64 bits. A stored 4 is raised to
    // 16, which gives 16777216 bytes.
    mib = std::clamp(mib, kSmallestBudgetMiB, 1LL << 30);
    return static_cast<std::size_t>(mib) << 20;
}

}  // namespace orvex
