#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPoint;

namespace tamvela {

class MainWindow;
class MapView;
class OutputFile;

// Why file could not be written, the system's reason in German whatever the locale (the C
// library speaks English under the C locale), followed by what the file adds to it.
QString savingProblem(const OutputFile& file);

// Keeps what the window shows: the map's context menu with "Karte speichern…", "Abbildung
// speichern…" (also Ctrl+S anywhere in the window) and "Karte kopieren", Qt's save dialogs
// for them, and the writing of the files through the one checked output path. A failure
// raises tamvela::Error with the reason; the old file then stays as it was.
class MapSaving : public QObject {
    Q_OBJECT
public:
    MapSaving(MainWindow& window, MapView& map);

    // The map of the current settings as PNG, BMP or PPM, as the path's extension says.
    void saveMap(const QString& path);
    // The figure of the current settings as PNG, SVG or PDF, as the path's extension says,
    // with a profile at the readout's height once the readout names one.
    void saveFigure(const QString& path);
    // The map of the current settings as an image on the clipboard.
    void copyMap();

    enum class What { Map, Figure };
    // The name a save dialog proposes: "tamvela-35MHz-1km.png" for the map,
    // "tamvela-35MHz-1km-abbildung.png" for the figure.
    QString proposedName(What what, const QString& suffix) const;
    // Where a save dialog starts: the folder of the last file saved successfully, else the
    // user's pictures.
    QString startFolder() const;

    QAction* saveMapAction() const { return saveMapAction_; }
    QAction* saveFigureAction() const { return saveFigureAction_; }
    QMenu* menu() const { return menu_; }

private slots:
    void onMenuRequested(const QPoint& at);
    void onSaveMapChosen();
    void onSaveFigureChosen();
    void onCopyMapChosen();

private:
    // The path chosen in a save dialog, or an empty text when it was cancelled.
    QString askForPath(What what, const QString& title, const QStringList& filters,
                       const QString& suffix);
    void rememberFolderOf(const QString& path);

    MainWindow& window_;
    MapView& map_;
    QMenu* menu_ = nullptr;
    QAction* saveMapAction_ = nullptr;
    QAction* saveFigureAction_ = nullptr;
    QAction* copyMapAction_ = nullptr;
    QString lastFolder_;
};

} // namespace tamvela
