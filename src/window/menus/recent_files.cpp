/*
 * Keeps a short list of paths in the user's settings store and reads it afresh on every call, so
 * no copy in memory can go stale.
 */
#include "window/menus/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace tamvela {

namespace {

constexpr const char* kKey = "recentSettingsFiles";

QSettings store() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tamvela"),
                     QStringLiteral("tamvela"));
}

} // namespace

QStringList RecentFiles::paths() const {
    QStringList kept = store().value(QLatin1String(kKey)).toStringList();
    kept.removeAll(QString());
    return kept.mid(0, kMostKept);
}

void RecentFiles::add(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList kept = paths();
    // Taken out before it is put first, so a path added again only moves: adding B to A, B gives
    // B, A.
    kept.removeAll(absolute);
    kept.prepend(absolute);
    store().setValue(QLatin1String(kKey), kept.mid(0, kMostKept));
}

} // namespace tamvela
