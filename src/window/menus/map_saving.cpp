#include "window/menus/map_saving.h"

#include "encode/image_file.h"
#include "encode/map_image_format.h"
#include "figure/figure.h"
#include "model/error.h"
#include "model/system_error_text.h"
#include "support/output_file.h"
#include "window/dialogs/error_dialog.h"
#include "window/mainwindow.h"
#include "window/menus/flight_view.h"
#include "window/widgets/mapview.h"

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

#include <functional>
#include <new>
#include <string>
#include <string_view>

namespace tamvela {

namespace {

Error cannotSave(const QString& path, const QString& reason) {
    return Error(
        QStringLiteral("%1 kann nicht gespeichert werden: %2").arg(path, reason).toStdString());
}

// The reason where memory ran out, for every picture and buffer a save makes; the old file
// stays.
Error noMemoryToSave(const QString& path) {
    return cannotSave(path, QStringLiteral("zu wenig Arbeitsspeicher"));
}

// Writes path through the checked output file, its bytes made by write as they are sent to
// the sink, as the tool writes its files; raises the reason when it fails, and where memory ran
// out. write returns what it failed at, or an empty text.
void saveThrough(const QString& path, const std::function<QString(const ByteSink&)>& write) {
    // The path as the file system's bytes, whatever characters the name has.
    OutputFile file(QFile::encodeName(path).toStdString());
    if (!file.open()) {
        throw cannotSave(path, savingProblem(file));
    }
    QString failure;
    try {
        failure = write([&file](std::string_view bytes) { return file.write(bytes); });
    } catch (const std::bad_alloc&) {
        throw noMemoryToSave(path);
    }
    if (!file.problem().empty()) {
        throw cannotSave(path, savingProblem(file));
    }
    if (!failure.isEmpty()) {
        throw Error(failure.toStdString());
    }
    if (!file.commit()) {
        throw cannotSave(path, savingProblem(file));
    }
}

// The map the window shows, or the memory error where there is no room for its copy.
// The map as shown and saved, or as a figure takes it: without the sensitivity's contour,
// which the figure draws itself.
enum class MapUse { Shown, Figure };

QImage currentMapFor(MainWindow& window, const QString& path, MapUse use = MapUse::Shown) {
    QImage map;
    try {
        map = use == MapUse::Figure ? window.figureMap() : window.currentMap();
    } catch (const std::bad_alloc&) {
        throw noMemoryToSave(path);
    }
    if (map.isNull()) {
        throw noMemoryToSave(path);
    }
    return map;
}

QString extensionOf(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

} // namespace

QString savingProblem(const OutputFile& file) {
    const std::string& problem = file.problem();
    if (file.errorNumber() == 0) {
        return QString::fromStdString(problem);
    }
    // problem() is the system's English reason and what the file adds to it ("(its folder may
    // not be written)"): the reason is put in German, the rest kept.
    const std::string english = systemErrorText(file.errorNumber(), Language::english);
    const std::string detail =
        problem.size() >= english.size() ? problem.substr(english.size()) : std::string();
    return QString::fromStdString(systemErrorText(file.errorNumber(), Language::german) + detail);
}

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

    map_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&map_, &QWidget::customContextMenuRequested, this,
            guarded(this, &MapSaving::onMenuRequested));
    connect(saveMapAction_, &QAction::triggered, this, guarded(this, &MapSaving::onSaveMapChosen));
    connect(saveFigureAction_, &QAction::triggered, this,
            guarded(this, &MapSaving::onSaveFigureChosen));
    connect(copyMapAction_, &QAction::triggered, this, guarded(this, &MapSaving::onCopyMapChosen));
}

void MapSaving::saveMap(const QString& path) {
    const auto format = mapImageFormatFor(QFile::encodeName(path).toStdString());
    if (!format) {
        throw Error(QStringLiteral("Eine Karte wird als .png, .bmp oder .ppm gespeichert, "
                                   "nicht als .%1")
                        .arg(extensionOf(path))
                        .toStdString());
    }
    const QImage map = currentMapFor(window_, path);
    saveThrough(path, [&](const ByteSink& sink) {
        if (!writeImage(sink, map, format->c_str())) {
            return QStringLiteral("Die Karte kann nicht als %1 kodiert werden")
                .arg(QString::fromStdString(*format));
        }
        return QString();
    });
}

void MapSaving::saveFigure(const QString& path) {
    const auto format = figureFormatForPath(path);
    if (!format) {
        throw Error(QStringLiteral("Eine Abbildung wird als .png, .svg oder .pdf gespeichert, "
                                   "nicht als .%1")
                        .arg(extensionOf(path))
                        .toStdString());
    }
    const QImage map = currentMapFor(window_, path, MapUse::Figure);
    ProfileProblem problem;
    std::optional<FigureInput> input;
    try {
        input =
            figureInputFor(window_.figureSettings(), map, window_.currentMapReadings(), problem);
    } catch (const std::bad_alloc&) {
        throw noMemoryToSave(path);
    }
    if (!input) {
        throw problem.error;
    }
    input->threshold = window_.figureThreshold();
    window_.flightView()->addToFigure(*input);
    saveThrough(path, [&](const ByteSink& sink) {
        const auto failure = writeFigure(*input, *format, sink);
        if (failure == FigureFailure::ImageNotAllocated) {
            throw std::bad_alloc();
        }
        if (failure && failure != FigureFailure::NotWritten) {
            return QStringLiteral("Die Abbildung kann nicht gezeichnet werden: %1")
                .arg(QString::fromUtf8(figureFailureText(*failure)));
        }
        return QString();
    });
}

void MapSaving::copyMap() {
    QGuiApplication::clipboard()->setImage(window_.currentMap());
}

QString MapSaving::proposedName(What what, const QString& suffix) const {
    // The figure's name differs from the map's, so that saving both keeps both.
    return window_.settingsName() +
           (what == What::Figure ? QStringLiteral("-abbildung.") : QStringLiteral(".")) + suffix;
}

QString MapSaving::startFolder() const {
    if (!lastFolder_.isEmpty()) {
        return lastFolder_;
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) {
        return pictures;
    }
    return QDir::homePath();
}

void MapSaving::onMenuRequested(const QPoint& at) {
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
        rememberFolderOf(path);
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
        rememberFolderOf(path);
    }
}

void MapSaving::onCopyMapChosen() {
    copyMap();
}

QString MapSaving::askForPath(What what, const QString& title, const QStringList& filters,
                              const QString& suffix) {
    QFileDialog dialog(&window_, title, startFolder());
    dialog.setObjectName(QStringLiteral("saveDialog"));
    // Qt's own dialog: the same on every desktop, and no portal that may be missing.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposedName(what, suffix));
    // A name typed without an extension gets the one of the chosen type.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const qsizetype star = filter.indexOf(QLatin1String("*."));
        if (star >= 0) {
            dialog.setDefaultSuffix(filter.mid(star + 2).chopped(1));
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

void MapSaving::rememberFolderOf(const QString& path) {
    // Only a save that succeeded counts: a failed one leaves the dialog where it last worked.
    lastFolder_ = QFileInfo(path).absolutePath();
}

} // namespace tamvela
