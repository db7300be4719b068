// tamvela-map --settings FILE, and the contour a threshold draws into the map of -o.
#include "figure/figure_layout.h"
#include "figure/geometry/threshold_contour.h"
#include "map/antenna_line.h"
#include "model/point_voltage.h"
#include "program_run.h"
#include "tool_run.h"
#include "tools/options/map_options.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

using namespace tamvela;

namespace {

// Checks that settings read from a file mean the same as the matching command-line options, that a
// file the tool cannot use stops the run with status 2 and a reason, and that a threshold adds its
// contour to the saved map and changes no other pixel. Option lists are compared through parsed()
// without running the tool, and most whole runs go through runTool() in this process. Cases that
// need real descriptors, pipes or another user start the built program instead, through
// runInShell() or runProgram(). All of them keep their files in the fixture's folder.
class SettingsOption : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so no test sees another's files; the
    // folder and what is in it go when that object is destroyed.
    QTemporaryDir folder;

    std::string path(const std::string& name) const {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }

    // A second call with the same name replaces the first text, so a path returned earlier then
    // leads to the new content. The loops below rely on this and use each file before they write
    // the next.
    std::string fileWith(const std::string& text, const std::string& name = "settings.ini") {
        const std::string p = path(name);
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Binary mode keeps every byte as the case wrote it.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

// EXPECT rather than ASSERT, since ASSERT can only stand in a function that returns void. Refused
// options are recorded as a failure and the caller goes on with default options instead of reading
// an empty optional.
MapOptions parsed(const std::vector<std::string>& args) {
    const ParseResult result = parseMapOptions(args);
    EXPECT_TRUE(result.options) << result.error;
    return result.options.value_or(MapOptions{});
}

// Each case parses two option lists, one with --settings and one without, and compares the
// resulting options as a whole, so a key that set the wrong field would show as well.
TEST_F(SettingsOption, aFileGivesTheSettingsItsKeysName) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> before; // options before --settings
        std::vector<std::string> after;  // and after it
        std::vector<std::string> same;   // the options that mean the same
    };
    // The file writes the threshold with a space, "-95 dBm", and the option list without one; both
    // must give equal options.
    const std::string everything = "[tamvela]\nband=2400\npower=\"100mW\"\ngain=\"2.15 dBi\"\n"
                                   "height=0.2\ntilt=-100\nreflectivity=50\nno-ground=true\n"
                                   "echo-only=true\nisotropic=true\nscale=25\n"
                                   "threshold=\"-95 dBm\"\n";
    // Where a setting stands decides which one wins. With band=433 and power=1 in the file and
    // --band 27 after it, the band is 27 but the power stays 1. A switch set to false, in either
    // letter case, must bring back the start settings even after --no-ground.
    const Case cases[] = {
        {"every key",
         everything,
         {},
         {},
         {"--band", "2400", "--power", "100mW", "--gain", "2.15 dBi", "--height", "0.2", "--tilt",
          "-100", "--reflectivity", "50", "--no-ground", "--echo-only", "--isotropic", "--scale",
          "25", "--threshold", "-95dBm"}},
        {"an empty group: the start settings", "[tamvela]\n", {}, {}, {}},
        {"options after it override it",
         "[tamvela]\nband=433\npower=1\n",
         {},
         {"--band", "27"},
         {"--power", "1", "--band", "27"}},
        {"it overrides options before it",
         "[tamvela]\nband=433\n",
         {"--band", "27", "--power", "2"},
         {},
         {"--power", "2", "--band", "433"}},
        {"a switch set false undoes one before it",
         "[tamvela]\nno-ground=false\nisotropic=FALSE\n",
         {"--no-ground", "--isotropic"},
         {},
         {}},
        {"a frequency, an unquoted decimal comma",
         "[tamvela]\nfrequency=144.5\npower=0,5\n",
         {},
         {},
         {"--frequency", "144.5", "--power", "0,5"}},
    };
    for (const Case& c : cases) {
        const std::string file = fileWith(c.file);
        std::vector<std::string> args = c.before;
        args.insert(args.end(), {"--settings", file});
        args.insert(args.end(), c.after.begin(), c.after.end());
        // Both lists get the same request, so only the settings can make them differ; where same
        // is empty, this is the whole of the second list.
        args.insert(args.end(), {"--at", "100,10"});
        std::vector<std::string> same = c.same;
        same.insert(same.end(), {"--at", "100,10"});
        EXPECT_EQ(parsed(args), parsed(same)) << c.what;
    }
}

TEST_F(SettingsOption, aBadFileStopsTheRunAndSaysWhy) {
    struct Case {
        const char* what;
        std::string file; // empty: no such file
        std::string said;
    };
    const Case cases[] = {
        {"no such file", "", "cannot be read: No such file"},
        {"a key that is no setting", "[tamvela]\ncolour=red\n",
         "line 2: 'tamvela/colour' is no setting"},
        {"a setting outside the group", "band=433\n", "line 1: 'band' is no setting"},
        {"a switch neither true nor false", "[tamvela]\necho-only=1\n",
         "line 2: echo-only must be true or false, not '1'"},
        {"an empty file", "\n", "is not a settings file"},
        {"a percent escape", "[tamvela]\nb%61nd=868\n", "line 2: 'tamvela/b%61nd' is no setting"},
        {"a QSettings byte array, plain text", "[tamvela]\npower=@ByteArray(5)\n",
         "line 2: power must be a power in W, mW or dBm such as 0.5, 0,5, 100mW, \"0.5 W\" or "
         "\"20 dBm\", not '@ByteArray(5)'"},
        {"a semicolon inside a value", "[tamvela]\ntilt=10;5\n", "line 2: tilt must be"},
        {"a line without =", "[tamvela]\ntilt\n", "line 2: 'tilt' is neither"},
        {"a key twice", "[tamvela]\ntilt=1\ntilt=1\n", "line 3: tilt a second time"},
        {"an escape sequence, never printed", "[tamvela]\ntilt=\x1b[2J\n",
         "line 2: holds the control character 0x1B"},
        {"a band and a frequency", "[tamvela]\nband=433\nfrequency=433\n",
         "names both a band and a frequency"},
        {"a bad value", "[tamvela]\npower=\"0.1x\"\n", ": line 2: power must be a power in W"},
        {"a band the tool has not", "[tamvela]\n\nband=72\n", ": line 3: band must be 27, 35"},
        {"a bad threshold", "[tamvela]\nthreshold=loud\n",
         ": line 2: threshold 'loud' is not a voltage"},
    };
    for (const Case& c : cases) {
        const std::string file = c.file.empty() ? path("missing.ini") : fileWith(c.file);
        const ToolRun run = runTool({"--settings", file, "-o", path("map.png")});
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_NE(run.err.find("--settings " + file + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
        // The cases share one map.png and nothing deletes it, so a case that wrote it would make
        // the later ones fail here too; the first failure names the culprit.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path("map.png")))) << c.what;
    }
    EXPECT_EQ(runTool({"--settings", "", "--at", "1,1"}).status, 2);
    EXPECT_EQ(runTool({"--settings", folder.path().toStdString(), "--at", "1,1"}).status, 2);
    // The file itself is valid, so the refusal can only come from --settings standing inside
    // --versus.
    const std::string good = fileWith("[tamvela]\ntilt=0\n", "good.ini");
    const ToolRun versus = runTool({"--figure", path("f.png"), "--versus", "--settings " + good});
    EXPECT_EQ(versus.status, 2);
    EXPECT_NE(versus.err.find("--versus"), std::string::npos) << versus.err;
}

// --threads says how the program runs, not what the map shows: neither a settings file nor
// --versus takes it, and each says so in one line.
TEST_F(SettingsOption, threadsAreNoSetting) {
    const ToolRun inFile =
        runTool({"--settings", fileWith("[tamvela]\nthreads=2\n"), "-o", path("map.png")});
    EXPECT_EQ(inFile.status, 2);
    // Searching backwards from position 0 can match only at the very start, so the result 0 means
    // that the message begins with this text.
    EXPECT_EQ(inFile.err.rfind("tamvela-map: --settings " + path("settings.ini") +
                                   ": line 2: 'tamvela/threads' is no setting;",
                               0),
              0u)
        << inFile.err;
    EXPECT_EQ(std::count(inFile.err.begin(), inFile.err.end(), '\n'), 1) << inFile.err;
    const ToolRun inVersus = runTool({"--figure", path("f.png"), "--versus", "--threads 2"});
    EXPECT_EQ(inVersus.status, 2);
    EXPECT_EQ(inVersus.err,
              "tamvela-map: --versus '--threads 2': --versus changes settings, not --threads\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("f.png"))));
    // This run is given f.png to write, so it has to come after the check that the refused run
    // left no such file.
    EXPECT_EQ(runTool({"--threads", "2", "--figure", path("f.png")}).status, 0);
}

// The real program's stderr, status and first line of output for a shell command line in
// which TOOL stands for the program.
struct ShellRun {
    // Stays -1 when the shell could not be started or was ended by a signal.
    int status = -1;
    std::string out;
    std::string err;
};
// The command passes through two shells. popen's sh sees it inside double quotes, so it must hold
// no double quote, dollar sign or backquote of its own; its single quotes reach bash intact and do
// their quoting there. bash is needed for the process substitution <(...).
ShellRun runInShell(const std::string& command, const std::string& folder) {
    const std::string errPath = folder + "/shell.err";
    std::string line = command;
    // Only the first TOOL is replaced, and a command without one would make replace() throw
    // std::out_of_range.
    line.replace(line.find("TOOL"), 4, std::string("'") + TAMVELA_MAP_PROGRAM + "'");
    FILE* pipe = ::popen(("exec bash -c \"" + line + "\" 2>'" + errPath + "'").c_str(), "r");
    ShellRun run;
    if (pipe == nullptr) {
        return run;
    }
    char block[4096];
    // Reads standard output to its end before pclose() waits, so the program cannot get stuck on a
    // full pipe.
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) {
        run.out.append(block, got);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose(), when the shell has ended and its messages are in the file.
    run.err = fileText(errPath);
    return run;
}

// Standard input, /dev/stdin, a process substitution and a FIFO are read once, as a file is;
// what cannot be read or never ends is refused at once with the reason.
TEST_F(SettingsOption, pipesAndDevicesAreReadBoundedOrRefused) {
    const std::string file = fileWith("[tamvela]\nband=433\npower=\"100mW\"\n");
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The answer comes from the same settings given as options in this process, so the cases also
    // hold the built program to the tool as linked here.
    const std::string expected =
        runTool({"--band", "433", "--power", "100mW", "--at", "100,10"}).out;
    struct Case {
        const char* what;
        std::string command;
        int status;
        std::string said; // on standard error; empty: the settings' answer on standard output
    };
    // Opening a FIFO for writing waits for a reader, so cat runs in the background; in the
    // foreground TOOL would never start. In a pipeline the status is that of the last command,
    // which is TOOL. /dev/zero has no end, so only the size limit can stop the reading.
    const Case cases[] = {
        {"-", "TOOL --settings - --at 100,10 < '" + file + "'", 0, ""},
        {"/dev/stdin", "TOOL --settings /dev/stdin --at 100,10 < '" + file + "'", 0, ""},
        {"a process substitution", "TOOL --settings <(cat '" + file + "') --at 100,10", 0, ""},
        {"a FIFO",
         "cat '" + file + "' > '" + fifo + "' & TOOL --settings '" + fifo + "' --at 100,10", 0, ""},
        {"a pipe with a bad key", "echo '[tamvela]\nx=1' | TOOL --settings - --at 1,1", 2,
         "'tamvela/x' is no setting"},
        {"an empty pipe", "TOOL --settings - --at 1,1 < /dev/null", 2, "is not a settings file"},
        // Whatever the program opened first may take descriptor 0 then; it is refused either way.
        {"a closed standard input", "TOOL --settings - --at 1,1 <&-", 2,
         "--settings -: cannot be read: "},
        {"a folder as standard input", "TOOL --settings - --at 1,1 < /", 2,
         "--settings -: cannot be read: Is a directory"},
        {"/dev/zero", "TOOL --settings /dev/zero --at 1,1", 2,
         "--settings /dev/zero: is larger than 1 MB"},
        {"/dev/urandom", "TOOL --settings /dev/urandom --at 1,1", 2, "is larger than 1 MB"},
        {"standard input twice", "TOOL --settings - --at-file - < '" + file + "'", 2,
         "--at-file -: standard input can be read only once"},
        {"standard input twice, the other way", "TOOL --at-file - --settings - < '" + file + "'", 2,
         "--settings -: standard input can be read only once"},
    };
    for (const Case& c : cases) {
        const ShellRun run = runInShell(c.command, folder.path().toStdString());
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        if (c.said.empty()) {
            EXPECT_EQ(run.out, expected) << c.what;
        } else {
            EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
            EXPECT_TRUE(run.out.empty()) << c.what;
        }
    }
}

TEST_F(SettingsOption, anUnreadableFileSaysWhy) {
    // Root may read a file whatever its mode, so the refusal can only be seen by giving up root,
    // which in turn takes root to do.
    if (!canRunAsNobody()) {
        GTEST_SKIP() << "needs root and runuser to read as nobody";
    }
    const std::string file = fileWith("[tamvela]\n", "secret.ini");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ProgramSetting asNobody;
    asNobody.asNobody = true;
    const ProgramRun run = runProgram({"--settings", file, "--at", "1,1"}, asNobody);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(": cannot be read: Permission denied"), std::string::npos) << run.err;
}

TEST_F(SettingsOption, aThresholdDrawsItsContourIntoTheMap) {
    // Both formats keep pixels exactly, which the comparison for equality below depends on.
    for (const char* name : {"map.png", "map.bmp"}) {
        const std::vector<std::string> settings{"--band", "433", "--height", "3", "--tilt", "0"};
        std::vector<std::string> withThreshold = settings;
        withThreshold.insert(withThreshold.end(), {"--threshold", "-95dBm", "-o", path(name)});
        std::vector<std::string> plainArgs = settings;
        plainArgs.insert(plainArgs.end(), {"-o", path(std::string("plain-") + name)});
        ASSERT_EQ(runTool(withThreshold).status, 0);
        ASSERT_EQ(runTool(plainArgs).status, 0);
        const QImage map =
            QImage(QString::fromStdString(path(name))).convertToFormat(QImage::Format_RGB32);
        const QImage plain = QImage(QString::fromStdString(path(std::string("plain-") + name)))
                                 .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(map.size(), plain.size());
        // Taken from the map without the contour, and cut to its 24 colour bits because QRgb also
        // carries an alpha byte.
        const QRgb contour = thresholdColourFor(plain).rgb() & 0xFFFFFFU;
        // Parsing the tool's own arguments gives the model the same scenario and the same
        // threshold in microvolts as the run had.
        const MapOptions options = parsed(withThreshold);
        // The map covers 1000 m by 600 m with 500 by 300 pixels, 2 m each, and row 0 is the top.
        // Pixel (100, 250) is thus 200 m away at a height of 100 m, and the lowest row, 299, is at
        // 2 m.
        const auto reaches = [&](int x, int y) {
            return pointVoltage(options.settings.scenario, x * 2, (300 - y) * 2) >=
                   options.threshold.microvolts;
        };
        int contourPixels = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 500; ++x) {
                // An edge pixel reaches the threshold beside one that does not; the map's own
                // border is none.
                const bool edge =
                    reaches(x, y) &&
                    ((x > 0 && !reaches(x - 1, y)) || (x < 499 && !reaches(x + 1, y)) ||
                     (y > 0 && !reaches(x, y - 1)) || (y < 299 && !reaches(x, y + 1)));
                const QRgb shown = map.pixel(x, y) & 0xFFFFFFU;
                const QRgb under = plain.pixel(x, y) & 0xFFFFFFU;
                // Looked up in the plain map, since the antenna is expected to stay visible where
                // the contour crosses it.
                const bool antenna = under == (kFigureAntennaColour.rgb() & 0xFFFFFFU);
                if (edge && !antenna) {
                    // ASSERT ends the test at the first wrong pixel; EXPECT could report up to
                    // 150000 of them.
                    ASSERT_EQ(shown, contour) << name << " at " << x << "," << y;
                    ++contourPixels;
                } else {
                    ASSERT_EQ(shown, under) << name << " at " << x << "," << y;
                }
            }
        }
        // Without this the test would also pass if no pixel were an edge, as the two maps would
        // then only have to be equal.
        EXPECT_GT(contourPixels, 100) << name;
    }
}

} // namespace
