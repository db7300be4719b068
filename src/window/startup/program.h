#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCoreApplication;

namespace tamvela {

// The desktop entry's id ("io.github.tamvela.Tamvela"), which the window gives the desktop as
// its app id, so that a Wayland compositor finds its entry and icon.
QString desktopEntryId();

// Loads Qt's own German texts (Debian's qt6-translations-l10n) into app, so that Qt's dialogs,
// buttons and context menus speak German as the window does; false, with Qt's English left,
// where they are not installed.
bool installQtTranslations(QCoreApplication& app);

// The platform plugins to try, in order, for the display the environment names. requested is
// QT_QPA_PLATFORM as the user set it; when it is empty, the choice is Qt's own: on a Wayland
// session (WAYLAND_DISPLAY set, XDG_SESSION_TYPE not "x11") the compositor comes first, so that
// the window is drawn sharp at the output's scale rather than stretched by XWayland, and X where
// Qt's Wayland plugin is missing; otherwise X. The last entry is always kNoDisplayPlatform,
// which needs no display and so tells "no display" apart from a crash.
QString platformPluginList(const QString& requested, bool displaySet, bool waylandDisplaySet,
                           const QString& sessionType = QString());

// Loaded only when no display can be reached; the window never runs on it.
inline constexpr const char* kNoDisplayPlatform = "minimal";

// The one line tamvela writes to standard error when no display can be reached.
QString noDisplayMessage(bool waylandDisplaySet);

// The settings file a command line names (`tamvela [--] [FILE.ini]`, arguments after the
// program's name): empty for none; nothing, and why in problem, for a second file or an option,
// since the window takes no options.
std::optional<QString> settingsFileArgument(const QStringList& arguments, QString& problem);

// Runs the window program: the application object, the window, the event loop; a settings
// file named on the command line (arguments, those after the program's name) is opened as
// "Einstellungen öffnen…" opens it. Qt's own options (-reverse, -style, -platform, ...) never
// reach Qt; the display is chosen by the environment alone. Returns the exit status: 1 when no
// display can be reached, 2 for a command line it cannot take, after saying so on standard
// error.
int runWindowProgram(const char* programPath, const QStringList& arguments = {});

} // namespace tamvela
