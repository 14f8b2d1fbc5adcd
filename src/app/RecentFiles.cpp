/*
 * Reads the list from the settings store at construction, changes it in memory and writes it back
 * after each change. During a hold, Save only notes that something is unsaved, and the end of the
 * hold writes once.
 */
#include "RecentFiles.h"

#include "Settings.h"

namespace orvex {

namespace {
const char kGroup[] = "Recent File List";
}  // namespace

CRecentFiles::CRecentFiles() {
    QSettings s = SettingsStore();
    s.beginGroup(QString::fromLatin1(kGroup));
    for (int i = 1; i <= kSize; ++i) {
        const QString f = s.value(QStringLiteral("File%1").arg(i)).toString();
        // Empty and repeated entries are skipped, so the list may be shorter than kSize but has no
        // gaps.
        if (!f.isEmpty() && !m_files.contains(f)) m_files << f;
    }
}

void CRecentFiles::Add(const QString& path) {
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > kSize) m_files.removeLast();
    Save();
}

void CRecentFiles::Remove(const QString& path) {
    m_files.removeAll(path);
    Save();
}

void CRecentFiles::HoldSaving(bool hold) {
    m_held = hold;
    if (!hold && m_unsaved) Save();
}

void CRecentFiles::Save() {
    m_unsaved = m_held;
    if (m_held) return;
    QSettings s = SettingsStore();
    s.beginGroup(QString::fromLatin1(kGroup));
    for (int i = 1; i <= kSize; ++i) {
        if (i <= m_files.size())
            s.setValue(QStringLiteral("File%1").arg(i), m_files[i - 1]);
        else
            s.remove(QStringLiteral("File%1").arg(i));
    }
}

}  // namespace orvex
