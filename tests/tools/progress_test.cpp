// The progress line of the real program: shown on a terminal (a pseudo-terminal made by
// script), rewritten in place, and never where standard error is a file or a pipe.

#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

using namespace tamvela;

namespace {

// What the program wrote to its terminal, run under script's pseudo-terminal, with the
// progress line's delay set to delayMs (empty: the program's own delay).
std::string onTerminal(const std::string& delayMs, const std::string& arguments) {
    const std::string log = "/tmp/tamvela-progress-" + std::to_string(::getpid());
    const std::string environment = delayMs.empty()
                                        ? "env -u TAMVELA_PROGRESS_DELAY_MS "
                                        : "env TAMVELA_PROGRESS_DELAY_MS=" + delayMs + " ";
    const std::string command = std::string("script -qec '") + environment + TAMVELA_MAP_PROGRAM +
                                " " + arguments + "' /dev/null > " + log + " 2>&1 < /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string text = fileText(log);
    ::unlink(log.c_str());
    return text;
}

} // namespace

TEST(Progress, ALongRunShowsOneLineRewrittenInPlaceOnATerminal) {
    // The line waits a second before it shows; the runs that are to show it set that delay to
    // 0, so that they need not last seconds. A short run with the usual delay shows nothing, and
    // a delay the program does not take is the usual one.
    struct Case {
        std::string delayMs; // empty: the program's own
        std::string arguments;
        std::string stage; // empty: no line at all
    };
    const std::vector<Case> cases{
        {"0", "--scale 25 --size 600x400 --threads 1 -o /dev/null", "map: "},
        {"0", "--scale 25 --size 600x400 --threads 1 --csv /dev/null", "grid: "},
        {"0", "--scale 25 --size 600x400 --threads 1 -o /dev/null --quiet", ""},
        {"", "--size 20x10 -o /dev/null", ""},
        {"-5", "--size 20x10 -o /dev/null", ""},
        {"soon", "--size 20x10 -o /dev/null", ""},
    };
    for (const Case& c : cases) {
        const std::string text = onTerminal(c.delayMs, c.arguments);
        if (c.stage.empty()) {
            EXPECT_EQ(text.find('%'), std::string::npos) << c.arguments << ": " << text;
            continue;
        }
        EXPECT_NE(text.find("\r" + c.stage), std::string::npos) << c.arguments << ": " << text;
        EXPECT_NE(text.find(" left"), std::string::npos) << c.arguments << ": " << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << "the line is rewritten, never added";
        // The line is taken away at the end: the last thing written erases it.
        ASSERT_GE(text.size(), 4U) << c.arguments;
        EXPECT_EQ(text.substr(text.size() - 4), "\r\x1B[K") << c.arguments;
    }
}

TEST(Progress, NothingIsShownThroughAPipeOrIntoAFile) {
    ::setenv("TAMVELA_PROGRESS_DELAY_MS", "0", 1);
    const ProgramRun run =
        runProgram({"--scale", "25", "--size", "600x400", "--threads", "1", "-o", "/dev/null"});
    ::unsetenv("TAMVELA_PROGRESS_DELAY_MS");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty()) << run.err;
}
