/*
 * Saves the map, or a figure made from it, to a file the user picks, and copies the map to the
 * clipboard. The menu's actions lead to the slots, which ask for a path and pass it to saveMap or
 * saveFigure. Those two choose the format by the path, encode in memory and write last. They
 * report failure by throwing Error, and the slots are connected through guarded. A cancelled
 * dialog gives an empty path, which ends the command without a message.
 */
#include "window/map_saving.h"

#include "encode/image_file.h"
#include "encode/map_image_format.h"
#include "figure/figure.h"
#include "model/error.h"
#include "support/output_file.h"
#include "window/error_dialog.h"
#include "window/mainwindow.h"
#include "window/mapview.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QStandardPaths>

#include <string>

namespace tamvela {

namespace {

// Writes bytes to path through the checked output file; raises the reason when it fails.
void writeFile(const QString& path, const QByteArray& bytes) {
    // Receives the reason from writeWholeFile and becomes the second half of the message.
    std::string problem;
    // The path as the file system's bytes, whatever characters the name has.
    if (!writeWholeFile(QFile::encodeName(path).toStdString(),
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        problem)) {
        throw Error(QStringLiteral("%1 kann nicht gespeichert werden: %2")
                        .arg(path, QString::fromStdString(problem))
                        .toStdString());
    }
}

// Used for the error messages only. "Karte.alt.PNG" gives "png"; a name without a dot gives an
// empty text.
QString extensionOf(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

} // namespace

// The window is the parent of this object, which in turn is the parent of the actions, so Qt
// deletes them together with the window. The menu is a child of the map instead.
MapSaving::MapSaving(MainWindow& window, MapView& map)
    : QObject(&window), window_(window), map_(map) {
    saveMapAction_ = new QAction(QStringLiteral("Karte speichern…"), this);
    saveMapAction_->setObjectName(QStringLiteral("saveMapAction"));
    saveFigureAction_ = new QAction(QStringLiteral("Abbildung speichern…"), this);
    saveFigureAction_->setObjectName(QStringLiteral("saveFigureAction"));
    saveFigureAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveFigureAction_->setShortcutContext(Qt::WindowShortcut);
    copyMapAction_ = new QAction(QStringLiteral("Karte kopieren"), this);
    copyMapAction_->setObjectName(QStringLiteral("copyMapAction"));
    // The window holds the figure's action, so that its shortcut works wherever the focus is.
    window_.addAction(saveFigureAction_);

    menu_ = new QMenu(&map_);
    menu_->setObjectName(QStringLiteral("mapMenu"));
    menu_->setFont(map_.font()); // a popup does not inherit the window's font
    menu_->addAction(saveMapAction_);
    menu_->addAction(saveFigureAction_);
    menu_->addAction(copyMapAction_);

    // Without this policy a right click does not emit customContextMenuRequested, and the menu
    // would not open.
    map_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&map_, &QWidget::customContextMenuRequested, this,
            guarded(this, &MapSaving::onMenuRequested));
    connect(saveMapAction_, &QAction::triggered, this, guarded(this, &MapSaving::onSaveMapChosen));
    connect(saveFigureAction_, &QAction::triggered, this,
            guarded(this, &MapSaving::onSaveFigureChosen));
    connect(copyMapAction_, &QAction::triggered, this, guarded(this, &MapSaving::onCopyMapChosen));
}

// The format depends on the path alone, whichever filter was chosen in the dialog. An extension
// without a format is refused before the map is fetched.
void MapSaving::saveMap(const QString& path) {
    const auto format = mapImageFormatFor(QFile::encodeName(path).toStdString());
    if (!format) {
        throw Error(QStringLiteral("Eine Karte wird als .png, .bmp oder .ppm gespeichert, "
                                   "nicht als .%1")
                        .arg(extensionOf(path))
                        .toStdString());
    }
    const QByteArray bytes = encodedImage(window_.currentMap(), format->c_str());
    // Empty bytes mean that encoding failed. Checking before writeFile keeps a file already at
    // that path untouched.
    if (bytes.isEmpty()) {
        throw Error(QStringLiteral("Die Karte kann nicht als %1 kodiert werden")
                        .arg(QString::fromStdString(*format))
                        .toStdString());
    }
    writeFile(path, bytes);
}

void MapSaving::saveFigure(const QString& path) {
    const auto format = figureFormatForPath(path);
    if (!format) {
        throw Error(QStringLiteral("Eine Abbildung wird als .png, .svg oder .pdf gespeichert, "
                                   "nicht als .%1")
                        .arg(extensionOf(path))
                        .toStdString());
    }
    const QImage map = window_.currentMap();
    // Carries the reason out of figureInputFor when that returns no input.
    ProfileProblem problem;
    const std::optional<FigureInput> input =
        figureInputFor(window_.figureSettings(), map, window_.currentMapReadings(), problem);
    if (!input) {
        throw Error(problem.message);
    }
    const FigureFile figure = renderFigure(*input, *format);
    // Checked before the write, so a figure that could not be drawn does not replace an existing
    // file.
    if (figure.failure) {
        throw Error(std::string("Die Abbildung kann nicht gezeichnet werden: ") +
                    figureFailureText(*figure.failure));
    }
    writeFile(path, figure.bytes);
}

void MapSaving::copyMap() {
    QGuiApplication::clipboard()->setImage(window_.currentMap());
}

// The suffix comes without its dot: for settings named "nord" and "png" the map is proposed as
// "nord.png" and the figure as "nord-abbildung.png".
QString MapSaving::proposedName(What what, const QString& suffix) const {
    // The figure's name differs from the map's, so that saving both keeps both.
    return window_.settingsName() +
           (what == What::Figure ? QStringLiteral("-abbildung.") : QStringLiteral(".")) + suffix;
}

// Prefers the folder of the last accepted dialog, then the pictures folder, then the home folder.
QString MapSaving::startFolder() const {
    if (!lastFolder_.isEmpty()) {
        return lastFolder_;
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt may name a pictures folder that does not exist, hence the check on the disk.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) {
        return pictures;
    }
    return QDir::homePath();
}

void MapSaving::onMenuRequested(const QPoint& at) {
    // The request's position is in the map's coordinates, while popup takes screen coordinates.
    // popup returns at once; the choice arrives later through the actions' triggered signals.
    menu_->popup(map_.mapToGlobal(at));
}

void MapSaving::onSaveMapChosen() {
    const QString path =
        askForPath(What::Map, QStringLiteral("Karte speichern"),
                   {QStringLiteral("PNG-Bild (*.png)"), QStringLiteral("BMP-Bild (*.bmp)"),
                    QStringLiteral("PPM-Bild (*.ppm)")},
                   QStringLiteral("png"));
    if (!path.isEmpty()) {
        saveMap(path);
    }
}

void MapSaving::onSaveFigureChosen() {
    const QString path =
        askForPath(What::Figure, QStringLiteral("Abbildung speichern"),
                   {QStringLiteral("PNG-Bild (*.png)"), QStringLiteral("SVG-Grafik (*.svg)"),
                    QStringLiteral("PDF-Dokument (*.pdf)")},
                   QStringLiteral("png"));
    if (!path.isEmpty()) {
        saveFigure(path);
    }
}

void MapSaving::onCopyMapChosen() {
    copyMap();
}

// Blocks until the dialog is closed. Maps and figures share lastFolder_, so saving one sets where
// the dialog for the other opens.
QString MapSaving::askForPath(What what, const QString& title, const QStringList& filters,
                              const QString& suffix) {
    QFileDialog dialog(&window_, title, startFolder());
    dialog.setObjectName(QStringLiteral("saveDialog"));
    // Qt's own dialog: the same on every desktop, and no portal that may be missing.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // filterSelected comes only when the user picks a type, so the first suffix is set here. It
    // has to match the first entry of filters, which is the one selected at the start; both
    // callers pass PNG for each.
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposedName(what, suffix));
    // A name typed without an extension gets the one of the chosen type.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // For "SVG-Grafik (*.svg)" the star is at 12, mid(14) gives "svg)" and dropping the last
        // character leaves "svg". A filter therefore has to end in a single pattern and its
        // closing parenthesis; a second pattern would end up in the suffix.
        const qsizetype star = filter.indexOf(QLatin1String("*."));
        if (star >= 0) {
            dialog.setDefaultSuffix(filter.mid(star + 2).chopped(1));
        }
    });
    // Qt's dialog itself asks before an existing file is chosen for replacement, as
    // DontConfirmOverwrite is not set; saveMap and saveFigure do not ask again.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString path = dialog.selectedFiles().constFirst();
    // Remembered as soon as the dialog is accepted, so the next one opens here even when the
    // saving then fails.
    lastFolder_ = QFileInfo(path).absolutePath();
    return path;
}

} // namespace tamvela
