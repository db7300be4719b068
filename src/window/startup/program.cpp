#include "window/startup/program.h"

#include "window/dialogs/error_dialog.h"
#include "window/mainwindow.h"
#include "window/menus/window_menus.h"

#include <QApplication>
#include <QByteArray>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace tamvela {

namespace {

// What Qt says while it looks for a usable display, held back until it is known whether a
// display was found: without one, tamvela's own line replaces Qt's complaints of every
// plugin it tried.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

std::vector<HeldMessage>& heldMessages() {
    static std::vector<HeldMessage> messages;
    return messages;
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    heldMessages().push_back(
        {type, context.category != nullptr ? context.category : "default", text});
}

void replayHeldMessages(QtMessageHandler handler) {
    for (const HeldMessage& message : heldMessages()) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        handler(message.type, context, message.text);
    }
    heldMessages().clear();
}

// SIGTERM (the session ending, `kill`) closes the window as the user would, so that the
// program ends normally. The handler only writes a byte; the event loop does the closing.
int terminationPipe[2] = {-1, -1};

void onTermination(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[0], &byte, 1);
}

void closeOnTermination(QWidget& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) != 0) {
        return; // SIGTERM then ends the program the default way
    }
    auto* notifier = new QSocketNotifier(terminationPipe[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(terminationPipe[1], &byte, 1);
        window.close();
    });
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

bool environmentSet(const char* name) {
    return !qgetenv(name).isEmpty();
}

} // namespace

QString desktopEntryId() {
    return QStringLiteral(TAMVELA_APP_ID);
}

bool installQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

QString platformPluginList(const QString& requested, bool displaySet, bool waylandDisplaySet,
                           const QString& sessionType) {
    QStringList plugins;
    if (!requested.isEmpty()) {
        plugins.append(requested);
    } else if (!waylandDisplaySet) {
        // Without WAYLAND_DISPLAY there is no compositor to ask, and the Wayland library would
        // only add its own complaint to the one line that says no display answers.
        plugins = {QStringLiteral("xcb")};
    } else if (displaySet && sessionType == QLatin1String("x11")) {
        plugins = {QStringLiteral("xcb"), QStringLiteral("wayland")};
    } else {
        plugins = {QStringLiteral("wayland"), QStringLiteral("xcb")};
    }
    plugins.append(QLatin1String(kNoDisplayPlatform));
    return plugins.join(QLatin1Char(';'));
}

QString noDisplayMessage(bool waylandDisplaySet) {
    QString message = QStringLiteral("tamvela: no display can be reached, so the window cannot "
                                     "open (X needs DISPLAY, Wayland needs WAYLAND_DISPLAY");
    if (waylandDisplaySet) {
        message += QStringLiteral(" and Qt's Wayland plugin, Debian package qt6-wayland");
    }
    message += QStringLiteral("); tamvela-map draws the maps without a display.");
    return message;
}

std::optional<QString> settingsFileArgument(const QStringList& arguments, QString& problem) {
    QStringList files;
    bool optionsEnd = false;
    for (const QString& argument : arguments) {
        if (!optionsEnd && argument == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            problem = QStringLiteral("tamvela: unknown option '%1'; usage: tamvela [SETTINGS.ini]")
                          .arg(argument);
            return std::nullopt;
        } else {
            files.append(argument);
        }
    }
    if (files.size() > 1) {
        problem = QStringLiteral("tamvela: one settings file at most, not %1; usage: tamvela "
                                 "[SETTINGS.ini]")
                      .arg(files.size());
        return std::nullopt;
    }
    if (!files.isEmpty() && files.constFirst().isEmpty()) {
        problem = QStringLiteral("tamvela: the settings file's name is empty");
        return std::nullopt;
    }
    return files.value(0);
}

int runWindowProgram(const char* programPath, const QStringList& arguments) {
    QString argumentProblem;
    const std::optional<QString> settingsFile = settingsFileArgument(arguments, argumentProblem);
    if (!settingsFile) {
        std::fputs(qPrintable(argumentProblem + QLatin1Char('\n')), stderr);
        return 2;
    }
    const QString requested = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    const bool waylandDisplaySet = environmentSet("WAYLAND_DISPLAY");
    const QByteArray plugins =
        platformPluginList(requested, environmentSet("DISPLAY"), waylandDisplaySet,
                           QString::fromLocal8Bit(qgetenv("XDG_SESSION_TYPE")))
            .toLocal8Bit();

    // Qt sees only the program's name and the plugins to try: nothing the user types after
    // the name reaches it.
    QByteArray name(programPath != nullptr && *programPath != '\0' ? programPath : "tamvela");
    QByteArray platformOption("-platform");
    QByteArray pluginsArgument(plugins);
    char* qtArguments[] = {name.data(), platformOption.data(), pluginsArgument.data(), nullptr};
    int argumentCount = 3;

    const QtMessageHandler previousHandler = qInstallMessageHandler(holdMessage);
    QApplication app(argumentCount, qtArguments);
    qInstallMessageHandler(previousHandler);

    const bool noDisplayRequested =
        requested.split(QLatin1Char(';')).contains(QLatin1String(kNoDisplayPlatform));
    if (QGuiApplication::platformName() == QLatin1String(kNoDisplayPlatform) &&
        !noDisplayRequested) {
        heldMessages().clear();
        std::fputs(qPrintable(noDisplayMessage(waylandDisplaySet) + QLatin1Char('\n')), stderr);
        return 1;
    }
    replayHeldMessages(previousHandler);
    QGuiApplication::setDesktopFileName(desktopEntryId());
    installQtTranslations(app);

    // Past a file size limit (ulimit -f) saving then fails with "File too large", which the
    // error box shows, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    MainWindow window;
    closeOnTermination(window);
    window.show();
    if (!settingsFile->isEmpty()) {
        // Once the window stands, so that a file it cannot take is reported over it.
        QTimer::singleShot(0, &window, [&window, path = *settingsFile] {
            runGuarded([&] { window.menus()->openSettings(path); });
        });
    }
    return QApplication::exec();
}

} // namespace tamvela
