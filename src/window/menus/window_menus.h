#pragma once

#include "window/menus/recent_files.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace tamvela {

class HelpWindow;
class MainWindow;
class RadioGroup;

// What the window offers beyond its controls, without a control of its own: the band group's
// menu (right click, or the Menu key on its buttons) with "868 MHz", "2,4 GHz" and "Andere
// Frequenz…"; in the map's menu the same as a submenu "Band", "Empfindlichkeit…", "Einstellungen
// speichern…", "Einstellungen öffnen…", the settings files opened or saved last and "Hilfe"; F1 for
// the help and Ctrl+Q to close the window. Failures raise tamvela::Error through the error guard.
class WindowMenus : public QObject {
    Q_OBJECT
public:
    WindowMenus(MainWindow& window, QMenu& mapMenu, RadioGroup& bandGroup);

    QMenu* bandMenu() const { return bandMenu_; }
    QAction* sensitivityAction() const { return sensitivityAction_; }
    QAction* helpAction() const { return helpAction_; }
    HelpWindow* helpWindow() const { return helpWindow_; }

    // Writes the window's settings to path / applies those of the file at path; raise
    // tamvela::Error with the reason, changing nothing, when that fails. Done, the file is the
    // newest of the recent ones and its folder the one the settings dialogs open in.
    void saveSettings(const QString& path);
    void openSettings(const QString& path);
    // Opens the help, its colour key that of the map shown.
    void showHelp();
    // Checks the band menu's entry of the band computed with: one of its bands, or "Andere
    // Frequenz…" for a frequency; none for a band of the radio buttons.
    void markCurrentBand();
    QMenu* recentMenu() const { return recentMenu_; }
    // Where the settings dialogs open: the folder of the last settings file saved or opened,
    // else where the map's save dialogs open.
    QString settingsFolder() const;

private slots:
    void onOtherFrequencyChosen();
    void onSensitivityChosen();
    void onSaveSettingsChosen();
    void onOpenSettingsChosen();

private:
    // The band menu, in mapMenu as its submenu "Band" and on the band group.
    void buildBandMenu(QMenu& mapMenu);
    QString askForSettingsPath(bool saving);
    void rememberFolderOf(const QString& path);
    void listRecentSettings();

    MainWindow& window_;
    RadioGroup& bandGroup_;
    QMenu* bandMenu_ = nullptr;
    QAction* otherFrequencyAction_ = nullptr;
    QAction* sensitivityAction_ = nullptr;
    QAction* saveSettingsAction_ = nullptr;
    QAction* openSettingsAction_ = nullptr;
    QAction* helpAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    HelpWindow* helpWindow_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    RecentFiles recentSettings_;
    QString lastFolder_;
};

} // namespace tamvela
