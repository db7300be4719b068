#include "support/descriptor_input.h"
#include "support/output_file.h"
#include "tools/map_tool.h"

#include <QGuiApplication>
#include <QHashFunctions>
#include <QString>

#include <csignal>
#include <iostream>
#include <new>

#include <fcntl.h>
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
    // Qt's hashes otherwise iterate in an order seeded anew by each run, and its PDF writer
    // numbers the fonts' objects in that order: equal inputs must give equal files. The tool
    // hashes nothing an attacker could choose to make the hashes slow.
    QHashSeed::setDeterministicGlobalSeed();
    // A closed standard input is remembered as such (reading it fails, EBADF), and the
    // descriptor is taken by /dev/null, opened for writing only, before Qt's own files could
    // land on it and be read: every reader of standard input still fails as on a closed one.
    const bool inputClosed = ::fcntl(STDIN_FILENO, F_GETFD) == -1;
    if (inputClosed) {
        ::open("/dev/null", O_WRONLY);
    }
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
    try {
        const QGuiApplication application(qtArgc, qtArgv);
        // Standard input read so that a closed one or a folder is an error, not an empty file.
        tamvela::DescriptorInput inputBuffer(inputClosed ? -1 : STDIN_FILENO);
        std::istream input(&inputBuffer);
        return tamvela::runMapTool(std::vector<std::string>(argv + 1, argv + argc), input,
                                   std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
    } catch (const std::bad_alloc&) {
        // Where the run itself could not say what it needed more memory for.
        std::cerr << "tamvela-map: not enough memory to go on\n";
        return 1;
    }
}
