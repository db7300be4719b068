#include "map_tool.h"
#include "support/output_file.h"

#include <QGuiApplication>
#include <QString>

#include <csignal>
#include <iostream>

#include <malloc.h>
#include <unistd.h>

namespace {

// Without a desktop session Qt notes that it has no runtime folder; the tool needs none, and
// the notice would read like a problem with the output.
void dropRuntimeDirectoryNotice(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: "))) {
        return;
    }
    qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char* argv[]) {
    // Past a file size limit (ulimit -f) a write then fails with "File too large", which the
    // tool reports, instead of the signal ending it half-way through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    // The map's threads make few allocations, strips of megabytes. Every further malloc arena
    // reserves 64 MB of address space up front; with one, a run under a memory limit
    // (ulimit -v, a container) reserves what its strips use and gets as far as they allow.
    mallopt(M_ARENA_MAX, 1);
    tamvela::removeTemporaryFileOnSignals();
    // A figure's fonts need a GUI application; the tool runs without a display, so on the
    // offscreen platform whatever the environment names, and Qt sees none of the tool's
    // arguments.
    qInstallMessageHandler(dropRuntimeDirectoryNotice);
    int qtArgc = 3;
    char name[] = "tamvela-map", platformOption[] = "-platform", platform[] = "offscreen";
    char* qtArgv[] = {name, platformOption, platform, nullptr};
    const QGuiApplication application(qtArgc, qtArgv);
    return tamvela::runMapTool(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                               std::cerr, ::isatty(STDERR_FILENO) == 1);
}
