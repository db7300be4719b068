// The files a run reads: no output may write over one, a read that fails is an error and not an
// empty file, and running out of memory while reading says so. Runs tamvela-map itself where
// standard input and memory limits belong to a process of its own.

#include "output_folder.h"
#include "program_run.h"
#include "tools/map_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace tamvela;
namespace fs = std::filesystem;

namespace {

// Serve both as what the input files hold at the start and as what they must still hold after a
// refused run.
constexpr const char* kPoints = "100,10\n";
constexpr const char* kSettings = "[tamvela]\nband=433\n";

struct InProcessRun {
    int status;
    std::string out;
    std::string err;
};

// Calls the tool inside the test's own process, with strings in place of the standard streams.
// This suits tests that need only given input, the status and the text written.
InProcessRun runWithInput(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = runMapTool(args, in, out, err);
    return {status, out.str(), err.str()};
}

} // namespace

TEST(Inputs, NoOutputWritesOverAFileTheRunReads) {
    // Names relative to a folder holding pts.csv, s.ini, a symbolic link to s.ini, a hard link
    // to pts.csv and a folder sub.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // True where an output is the same file as an input: the run must then end with status 2
        // and change nothing. False expects status 0.
        bool overwrites;
        const char* standardInput = nullptr; // a file of the folder, or /dev/null where null
    };
    // Several cases name one file in two ways, so comparing names as text would miss them. With
    // standard input redirected from pts.csv the arguments don't name the input at all, and only
    // the identity of the open file gives it away. The same arguments with /dev/null as input are
    // allowed, so an existing output file alone is no reason to refuse.
    const std::vector<Case> cases{
        {"the points replaced by the grid", {"--at-file", "pts.csv", "--csv", "pts.csv"}, true},
        {"the settings turned into a picture",
         {"--settings", "s.ini", "--figure", "s.ini", "--figure-format", "png"},
         true},
        {"the settings named with =", {"--settings=s.ini", "--csv", "./s.ini"}, true},
        {"another spelling", {"--at-file", "./sub/../pts.csv", "--csv", "pts.csv"}, true},
        {"a hard link", {"--at-file", "hard.txt", "--csv", "pts.csv"}, true},
        {"a symbolic link", {"--settings", "link.ini", "--csv", "s.ini"}, true},
        {"standard input from the file", {"--at-file", "-", "--csv", "pts.csv"}, true, "pts.csv"},
        {"another file", {"--at-file", "pts.csv", "--csv", "grid.csv"}, false},
        {"standard input from elsewhere", {"--at-file", "-", "--csv", "pts.csv"}, false},
        {"the settings and another figure",
         {"--settings", "s.ini", "--figure", "f.png", "--csv", "grid.csv"},
         false},
    };
    for (const Case& c : cases) {
        // A new folder for each case, because the allowed runs write into it.
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        writeText(folder.file("pts.csv"), kPoints);
        writeText(folder.file("s.ini"), kSettings);
        // The target is relative to the link's own folder, so it needs no path.
        fs::create_symlink("s.ini", folder.file("link.ini"));
        fs::create_hard_link(folder.file("pts.csv"), folder.file("hard.txt"));
        fs::create_directory(folder.file("sub"));
        const auto before = namesIn(folder.path());
        std::vector<std::string> args{"--size", "100x60", "--quiet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramSetting setting;
        // The cases use relative names, which resolve only if the program starts in this folder.
        setting.directory = folder.path();
        setting.standardInput =
            c.standardInput != nullptr ? folder.file(c.standardInput) : "/dev/null";
        const ProgramRun run = runProgram(args, setting);
        // For an allowed run the status is all that is checked; what follows holds for refused
        // runs.
        if (!c.overwrites) {
            EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
            continue;
        }
        EXPECT_EQ(fileText(folder.file("s.ini")), kSettings) << c.name;
        EXPECT_EQ(fileText(folder.file("pts.csv")), kPoints) << c.name;
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.rfind("tamvela-map: ", 0), 0u) << c.name;
        EXPECT_NE(run.err.find(" would write over "), std::string::npos) << c.name << run.err;
        // One line end means the refusal is a single line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << run.err;
        // No file may be added or lost, so a partly written output left behind would show here.
        EXPECT_EQ(namesIn(folder.path()), before) << c.name;
    }
}

TEST(Inputs, AStandardInputThatCannotBeReadIsAnError) {
    struct Case {
        const char* name;
        std::string standardInput; // empty: closed
        int status;
        std::string err;
    };
    // "/" can be opened for reading, but reading from it fails, so the error has to be noticed at
    // the read. Empty input is no error: it succeeds and prints nothing.
    const std::vector<Case> cases{
        {"closed", "", 2, "tamvela-map: --at-file -: cannot read it: Bad file descriptor\n"},
        {"a folder", "/", 2, "tamvela-map: --at-file -: cannot read it: Is a directory\n"},
        {"empty", "/dev/null", 0, ""},
    };
    for (const Case& c : cases) {
        ProgramSetting setting;
        setting.standardInput = c.standardInput;
        const ProgramRun run = runProgram({"--at-file", "-"}, setting);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
    }
}

TEST(Inputs, PointsBeyondTheMemoryAreReportedWithStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
    // Skipped there, since the program could fail for reasons other than its points.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // A line of a gigabyte (a sparse file, no disk taken) cannot be held in 150 MB.
    SharedFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string points = folder.file("huge.txt");
    const int fd = ::open(points.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // The extended file reads as zero bytes without a line end, so it is one line of 1073741824
    // bytes, nearly seven times the limit set below.
    ASSERT_EQ(::ftruncate(fd, 1L << 30), 0);
    ::close(fd);
    // The points come once from the named file and once through standard input, and both must give
    // the same message.
    for (const bool fromInput : {false, true}) {
        ProgramSetting setting;
        setting.addressSpaceBytes = 150L * 1024 * 1024;
        if (fromInput) {
            setting.standardInput = points;
        }
        const ProgramRun run = runProgram({"--at-file", fromInput ? "-" : points}, setting);
        // An exception nobody catches would end the program by a signal, and the status would then
        // mean nothing.
        ASSERT_TRUE(run.exited) << fromInput << ": ended by signal " << run.signal;
        // Status 1 sets running out of memory apart from the bad input and refused arguments that
        // give 2 in the other tests.
        EXPECT_EQ(run.status, 1) << fromInput << ": " << run.err;
        EXPECT_EQ(run.err, "tamvela-map: not enough memory for the points of --at-file\n")
            << fromInput;
    }
}

TEST(Inputs, APointFileMayStartWithAByteOrderMark) {
    // The same point given by --at supplies the expected output. It must not be empty, or matching
    // it would prove nothing.
    const std::string answer = runWithInput({"--at", "100,10"}, "").out;
    ASSERT_FALSE(answer.empty());
    struct Case {
        const char* name;
        std::string input;
        bool read;
    };
    // The mark counts only once and at the very start of the input. The literals are split before
    // "100" and "5,5" because a hex escape takes in every hex digit that follows, so "\xBF100"
    // would be a single escape too large for a char.
    const std::vector<Case> cases{
        {"before the point",
         "\xEF\xBB\xBF"
         "100,10\n",
         true},
        {"before a comment, Windows line ends", "\xEF\xBB\xBF# from a spreadsheet\r\n100,10\r\n",
         true},
        {"alone on the first line", "\xEF\xBB\xBF\n100,10\n", true},
        {"on the second line",
         "100,10\n\xEF\xBB\xBF"
         "5,5\n",
         false},
        {"twice",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "100,10\n",
         false},
    };
    for (const Case& c : cases) {
        const InProcessRun run = runWithInput({"--at-file", "-"}, c.input);
        if (c.read) {
            EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
            EXPECT_EQ(run.out, answer) << c.name;
        } else {
            EXPECT_EQ(run.status, 2) << c.name;
            // Nothing is printed even where a good point comes before the bad line.
            EXPECT_EQ(run.out, "") << c.name;
        }
    }
}

TEST(Inputs, EveryBadPointLineIsCountedAndTheFirstTenNamed) {
    std::string input = "1,1\n";
    for (int bad = 1; bad <= 25; ++bad) {
        input += "bad" + std::to_string(bad) + "\n5,5\n";
    }
    const InProcessRun run = runWithInput({"--at-file", "-"}, input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    std::istringstream lines(run.err);
    std::vector<std::string> messages;
    for (std::string line; std::getline(lines, line);) {
        messages.push_back(line);
    }
    // Ten named lines and the closing count. This stops the test on a mismatch, since the loop
    // below indexes the messages.
    ASSERT_EQ(messages.size(), 11u) << run.err;
    for (int bad = 1; bad <= 10; ++bad) {
        const std::string named = "tamvela-map: --at-file -, line " + std::to_string(2 * bad) +
                                  ": 'bad" + std::to_string(bad) + "' is not ";
        EXPECT_EQ(messages[static_cast<std::size_t>(bad - 1)].rfind(named, 0), 0u)
            << messages[static_cast<std::size_t>(bad - 1)];
    }
    // The total is 25, not 10, so reading must go on after the last line that is named.
    EXPECT_EQ(messages.back(), "tamvela-map: --at-file -: 25 bad lines in all, the first 10 shown");
}
