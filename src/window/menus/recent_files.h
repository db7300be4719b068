#pragma once

#include <QString>
#include <QStringList>

namespace tamvela {

// The settings files last opened or saved, newest first, kept between runs in the user's own
// configuration (QSettings, "tamvela/tamvela"), each once, by its absolute path.
class RecentFiles {
public:
    static constexpr qsizetype kMostKept = 8;

    QStringList paths() const;
    // Puts path first, dropping an older entry of it and any beyond kMostKept.
    void add(const QString& path);
};

} // namespace tamvela
