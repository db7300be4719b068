/*
 * Builds the band menu and the further entries of the map's menu, and carries out what they
 * trigger. Apart from quitting, a chosen entry runs under the error guard, and those that need an
 * answer ask in a modal dialog before they touch the window. Settings go from the window's setup
 * through entries to text when saved, and back the same way when opened. Both directions end by
 * updating the remembered folder and the recent list, which the next dialog and the next opening
 * of the submenu read.
 */
#include "window/menus/window_menus.h"

#include "figure/figure.h"
#include "figure/figure_layout.h"
#include "model/error.h"
#include "settings/settings_file.h"
#include "support/output_file.h"
#include "window/band_choice.h"
#include "window/dialogs/error_dialog.h"
#include "window/dialogs/frequency_dialog.h"
#include "window/dialogs/help_window.h"
#include "window/dialogs/sensitivity_dialog.h"
#include "window/mainwindow.h"
#include "window/menus/map_saving.h"
#include "window/widgets/radiogroup.h"
#include "window/window_setup.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QRadioButton>

namespace tamvela {

// Must run before the constructor adds bandMenu_ to mapMenu. The menu is a child of mapMenu, which
// therefore deletes it, while the band group only pops it up.
void WindowMenus::buildBandMenu(QMenu& mapMenu) {
    // The map's menu holds it as its submenu "Band"; the group keeps to its four buttons.
    bandMenu_ = new QMenu(&mapMenu);
    bandMenu_->setObjectName(QStringLiteral("bandMenu"));
    bandMenu_->setTitle(QStringLiteral("Band"));
    bandMenu_->setFont(bandGroup_.font()); // a popup does not inherit the window's font
    for (const MenuBand& menuBand : kMenuBands) {
        QAction* action = bandMenu_->addAction(QString::fromUtf8(menuBand.caption));
        action->setObjectName(
            QStringLiteral("band%1Action")
                .arg(QString::fromUtf8(
                    kBands.at(static_cast<std::size_t>(menuBand.bandIndex)).toolName.data())));
        action->setCheckable(true);
        // markCurrentBand compares this number with the window's choice to find the entry to
        // check.
        action->setData(menuBand.bandIndex);
        // The lambda outlives this pass of the loop, so it captures a copy of the index instead of
        // referring to the loop's entry.
        const int index = menuBand.bandIndex;
        connect(action, &QAction::triggered, this, [this, index] {
            runGuarded([&] { window_.chooseBand(BandChoice::band(index)); });
        });
    }
    otherFrequencyAction_ = bandMenu_->addAction(QStringLiteral("Andere Frequenz…"));
    otherFrequencyAction_->setObjectName(QStringLiteral("otherFrequencyAction"));
    // A click toggles a checkable action by itself, even if the dialog is then cancelled. The
    // marking at the next opening puts the check mark right again.
    otherFrequencyAction_->setCheckable(true);
    // The menu marks the band computed with whenever it opens, whatever chose it.
    connect(bandMenu_, &QMenu::aboutToShow, this, &WindowMenus::markCurrentBand);
    connect(otherFrequencyAction_, &QAction::triggered, this,
            guarded(this, &WindowMenus::onOtherFrequencyChosen));

    // The group and each of its buttons: a right click anywhere on it, or the Menu key on the
    // button that has the focus.
    bandGroup_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&bandGroup_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { bandMenu_->popup(bandGroup_.mapToGlobal(at)); });
    for (int i = 0; i < bandGroup_.count(); ++i) {
        QRadioButton* button = bandGroup_.button(i);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position is relative to the widget that sends the signal, so the button itself has
        // to turn it into a screen position, not the group.
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, button](const QPoint& at) { bandMenu_->popup(button->mapToGlobal(at)); });
    }
}

// The window becomes the QObject parent and so deletes this object. The band group is kept by
// reference and has to outlive each use of the menus; mapMenu is used only while constructing, as
// parent of the two submenus and to hold the entries.
WindowMenus::WindowMenus(MainWindow& window, QMenu& mapMenu, RadioGroup& bandGroup)
    : QObject(&window), window_(window), bandGroup_(bandGroup) {
    buildBandMenu(mapMenu);
    sensitivityAction_ = new QAction(QStringLiteral("Empfindlichkeit…"), this);
    sensitivityAction_->setObjectName(QStringLiteral("sensitivityAction"));
    saveSettingsAction_ = new QAction(QStringLiteral("Einstellungen speichern…"), this);
    saveSettingsAction_->setObjectName(QStringLiteral("saveSettingsAction"));
    openSettingsAction_ = new QAction(QStringLiteral("Einstellungen öffnen…"), this);
    openSettingsAction_->setObjectName(QStringLiteral("openSettingsAction"));
    recentMenu_ = new QMenu(QStringLiteral("Zuletzt geöffnet"), &mapMenu);
    recentMenu_->setObjectName(QStringLiteral("recentSettingsMenu"));
    recentMenu_->setFont(bandGroup_.font());
    // Filled anew at each opening, so files saved or opened in the meantime appear without anyone
    // having to update the menu.
    connect(recentMenu_, &QMenu::aboutToShow, this, &WindowMenus::listRecentSettings);
    helpAction_ = new QAction(QStringLiteral("Hilfe"), this);
    helpAction_->setObjectName(QStringLiteral("helpAction"));
    helpAction_->setShortcut(QKeySequence(Qt::Key_F1));
    helpAction_->setShortcutContext(Qt::WindowShortcut);
    quitAction_ = new QAction(QStringLiteral("Beenden"), this);
    quitAction_->setObjectName(QStringLiteral("quitAction"));
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The program's one window closes from its help window too, as Ctrl+Q does elsewhere.
    quitAction_->setShortcutContext(Qt::ApplicationShortcut);
    // The window holds the actions with keys, so that they work wherever the focus is.
    window_.addAction(helpAction_);
    // Quitting gets no entry in mapMenu below, so its key works only because the window holds the
    // action.
    window_.addAction(quitAction_);

    mapMenu.addSeparator();
    mapMenu.addMenu(bandMenu_);
    mapMenu.addAction(sensitivityAction_);
    mapMenu.addSeparator();
    mapMenu.addAction(saveSettingsAction_);
    mapMenu.addAction(openSettingsAction_);
    mapMenu.addMenu(recentMenu_);
    mapMenu.addSeparator();
    mapMenu.addAction(helpAction_);

    connect(sensitivityAction_, &QAction::triggered, this,
            guarded(this, &WindowMenus::onSensitivityChosen));
    connect(saveSettingsAction_, &QAction::triggered, this,
            guarded(this, &WindowMenus::onSaveSettingsChosen));
    connect(openSettingsAction_, &QAction::triggered, this,
            guarded(this, &WindowMenus::onOpenSettingsChosen));
    connect(helpAction_, &QAction::triggered, this, [this] { runGuarded([this] { showHelp(); }); });
    // Closing sends the window its close event, just as the button in its title bar does, so
    // whatever the window does on closing still happens.
    connect(quitAction_, &QAction::triggered, &window_, &QWidget::close);
}

// The dialog starts with the frequency in use, or with none while a band is chosen. The window
// changes only if the dialog was accepted and holds a number, which also keeps the optional from
// being read while empty.
void WindowMenus::onOtherFrequencyChosen() {
    const BandChoice current = window_.bandChoice();
    FrequencyDialog dialog(
        &window_, current.isFrequency() ? std::optional<double>(current.megahertz) : std::nullopt);
    if (dialog.exec() == QDialog::Accepted && dialog.megahertz()) {
        window_.chooseBand(BandChoice::frequency(*dialog.megahertz()));
    }
}

void WindowMenus::onSensitivityChosen() {
    SensitivityDialog dialog(&window_, window_.sensitivity());
    // Cancelling leaves the window's sensitivity as it was.
    if (dialog.exec() == QDialog::Accepted) {
        window_.setSensitivity(dialog.sensitivity());
    }
}

// The text is complete before the file is opened, so a failure while collecting the settings never
// reaches the file.
void WindowMenus::saveSettings(const QString& path) {
    const std::string text = settingsFileText(settingEntriesFor(window_.setup()));
    OutputFile file(QFile::encodeName(path).toStdString());
    // The chain stops at the first step that fails, so commit runs only after the whole text was
    // written. The same file object is then asked for the reason.
    if (!(file.open() && file.write(text) && file.commit())) {
        throw Error(QStringLiteral("%1 kann nicht gespeichert werden: %2")
                        .arg(path, savingProblem(file))
                        .toStdString());
    }
    // Only once saved: a failed save leaves the dialogs' folder and the list as they were.
    rememberFolderOf(path);
    recentSettings_.add(path);
}

// Two checks come before the window is touched: the file must be readable as settings, and its
// entries must make up a setup. Failing either throws first, so window, folder and recent list
// keep their state.
void WindowMenus::openSettings(const QString& path) {
    SettingsFileProblem fileProblem;
    // Regular files only: a pipe or a device would hold the window until it gave its bytes.
    const auto entries = readSettingsFile(QFile::encodeName(path).toStdString(),
                                          SettingsSource::regularFileOnly, fileProblem);
    if (!entries) {
        throw Error(QStringLiteral("Die Einstellungen %1: %2")
                        .arg(path, settingsProblemGerman(fileProblem))
                        .toStdString());
    }
    QString problem;
    const auto setup = windowSetupFrom(*entries, problem);
    if (!setup) {
        throw Error(QStringLiteral("Die Einstellungen %1 bleiben ungeöffnet: %2")
                        .arg(path, problem)
                        .toStdString());
    }
    // Applied before the file is recorded, so an error thrown here keeps it out of the recent
    // list.
    window_.applySetup(*setup);
    rememberFolderOf(path);
    recentSettings_.add(path);
}

// The help window is made at the first call and kept for later ones, but the colour key is drawn
// anew each time, since the map may have changed.
void WindowMenus::showHelp() {
    if (helpWindow_ == nullptr) {
        helpWindow_ = new HelpWindow(&window_);
    }
    // The key of the map shown; the help opens without one when the map cannot be drawn.
    QImage key;
    // The key stays a null image in two cases: an Error thrown on the way, or no input for the
    // figure. Neither keeps the help from opening.
    try {
        const QImage map = window_.figureMap();
        FigureSettings settings = window_.figureSettings();
        // Only the colour key is cut out of the rendered figure, so no profiles are asked for.
        // This changes the local copy, not the window's settings.
        settings.profileHeights.clear();
        ProfileProblem problem;
        if (auto input = figureInputFor(settings, map, window_.currentMapReadings(), problem)) {
            input->threshold = window_.figureThreshold(); // the contour's colour in the key
            key = colourKeyFor(renderFigureImage(*input), figureLayout(*input));
        }
    } catch (const Error&) {
        key = QImage();
    }
    helpWindow_->showWithColourKey(key);
}

void WindowMenus::onSaveSettingsChosen() {
    // An empty path means the dialog was cancelled, and nothing is written.
    const QString path = askForSettingsPath(true);
    if (!path.isEmpty()) {
        saveSettings(path);
    }
}

void WindowMenus::onOpenSettingsChosen() {
    const QString path = askForSettingsPath(false);
    if (!path.isEmpty()) {
        openSettings(path);
    }
}

void WindowMenus::rememberFolderOf(const QString& path) {
    // Keeps the folder without the file's name: "/home/u/a.ini" gives "/home/u". A relative path
    // is first resolved against the working directory.
    lastFolder_ = QFileInfo(path).absolutePath();
}

// Setting a check mark does not emit triggered, so marking an entry never chooses a band.
void WindowMenus::markCurrentBand() {
    const BandChoice current = window_.bandChoice();
    for (QAction* action : bandMenu_->actions()) {
        if (action == otherFrequencyAction_) {
            action->setChecked(current.isFrequency());
        } else if (action->isCheckable()) {
            // An action without a number would read as 0 and pass for band 0, hence the test for
            // checkable ones. With band index 3 chosen, only the entry holding 3 is checked; if no
            // entry holds it, none is.
            action->setChecked(!current.isFrequency() &&
                               action->data().toInt() == current.bandIndex);
        }
    }
}

void WindowMenus::listRecentSettings() {
    recentMenu_->clear();
    const QStringList paths = recentSettings_.paths();
    for (const QString& path : paths) {
        QAction* action = recentMenu_->addAction(path);
        // The path is captured by value, because the list it comes from is gone by the time the
        // entry is clicked.
        connect(action, &QAction::triggered, this,
                [this, path] { runGuarded([&] { openSettings(path); }); });
    }
    // A greyed entry tells the user that the list is empty.
    if (paths.isEmpty()) {
        recentMenu_->addAction(QStringLiteral("(keine)"))->setEnabled(false);
    }
}

// lastFolder_ lives in memory only, so each run falls back to the map's folder until a settings
// file has been saved or opened.
QString WindowMenus::settingsFolder() const {
    return lastFolder_.isEmpty() ? window_.mapSaving()->startFolder() : lastFolder_;
}

// One dialog serves both directions: saving accepts a name that does not exist yet, opening
// demands an existing file. Cancelling returns an empty text, which the callers take as nothing to
// do.
QString WindowMenus::askForSettingsPath(bool saving) {
    const QString folder = settingsFolder();
    QFileDialog dialog(&window_,
                       saving ? QStringLiteral("Einstellungen speichern")
                              : QStringLiteral("Einstellungen öffnen"),
                       folder);
    dialog.setObjectName(QStringLiteral("settingsDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Tamvela-Einstellungen (*.ini)"), QStringLiteral("Alle Dateien (*)")});
    if (saving) {
        // A name typed without an ending gets this one: "labor" becomes "labor.ini".
        dialog.setDefaultSuffix(QStringLiteral("ini"));
        dialog.selectFile(window_.settingsName() + QStringLiteral(".ini"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace tamvela
