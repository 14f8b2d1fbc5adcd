// The four-entry recent-file list, kept in the per-user settings store
// (Settings.h), newest first.
#pragma once

#include <QStringList>

namespace orvex {

class CRecentFiles {
public:
    static constexpr int kSize = 4;
    CRecentFiles();
    const QStringList& Files() const { return m_files; }
    // Puts path first (once), keeps four entries and saves the list.
    void Add(const QString& path);
    void Remove(const QString& path);
    // While held, changes are kept and saved once when the hold ends.
    void HoldSaving(bool hold);

private:
    void Save();
    QStringList m_files;
    bool m_held = false;
    bool m_unsaved = false;
};

}  // namespace orvex
