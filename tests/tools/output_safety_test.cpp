// The real program, asked to write files: only the file named is touched, only as the user may,
// and never half-written. Runs tamvela-map itself, since standard output, memory limits and
// other users belong to a process of its own.

#include "output_folder.h"
#include "program_run.h"

#include "model/point_voltage.h"
#include "model/scenario.h"
#include "model/units.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamvela;
namespace fs = std::filesystem;

namespace {

// The first cell of a 100 x 60 map's grid: the voltage at distance 0, 60 pixels up, which the
// start scale makes 600 m.
const std::string kFirstCell =
    tamvela::shortestNumberText(tamvela::pointVoltage(tamvela::Scenario{}, 0, 600)) + ",";

// With false every field keeps its default, so a table of cases can pass its flag straight through
// and get an ordinary run where it needs one.
ProgramSetting nobodyIf(bool asNobody) {
    ProgramSetting setting;
    setting.asNobody = asNobody;
    return setting;
}

// The working folder is what lets a case name its outputs relatively, such as grid.csv or
// sub/../x.png. The test's own checks do not share it and must spell out the full path.
ProgramSetting inFolder(const std::string& directory) {
    ProgramSetting setting;
    setting.directory = directory;
    return setting;
}

// The mask 07777 keeps setuid, setgid and sticky beside the nine permission bits and drops the
// file type that st_mode also holds. With 0777 a setuid bit left behind would go unseen.
mode_t modeOf(const std::string& path) {
    // Zeroed, since stat's result is not checked: a path it cannot read then gives mode 0, which
    // differs from each mode the tests expect of an existing file.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(OutputPaths, AFileNameIsUsedByteForByte) {
    // "caf\xE9" is not UTF-8; a text conversion would make it "caf\uFFFD", a different file.
    struct Case {
        std::vector<std::string> option;
        std::string extension;
    };
    const std::vector<Case> cases{
        {{"-o"}, ".png"},
        {{"--csv"}, ".csv"},
        {{"--figure"}, ".svg"},
    };
    for (const Case& c : cases) {
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        const std::string named = folder.file("caf\xE9" + c.extension);
        // The look-alike carries the UTF-8 bytes of U+FFFD and exists before the run, so a
        // converted name would show twice: the named file would be missing and this one would lose
        // its old content.
        const std::string lookalike = folder.file("caf\xEF\xBF\xBD" + c.extension);
        writeText(lookalike, kOldContent);
        auto args = c.option;
        // The size goes in front, so that the output option stays last and the name appended next
        // becomes its value.
        args.insert(args.begin(), {"--size", "100x60"});
        args.push_back(named);
        const ProgramRun run = runProgram(args);
        EXPECT_EQ(run.status, 0) << c.extension << ": " << run.err;
        EXPECT_TRUE(fs::exists(named)) << c.extension;
        EXPECT_EQ(fileText(lookalike), kOldContent) << c.extension;
    }
}

// The folders do not exist, so each run fails with the name in its message. A byte that is not
// UTF-8 appears as the four characters \xE9. ESC is valid UTF-8 but is escaped too, as a terminal
// would obey it, while a well-formed accented letter passes unchanged.
TEST(OutputPaths, AMessageShowsANameThatIsNotUtf8Escaped) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"/nonexistent-caf\xE9/m.png", "/nonexistent-caf\\xE9/m.png: No such file or directory"},
        {"/nonexistent-\x1B[2J/m.png", "/nonexistent-\\x1B[2J/m.png: No such file or directory"},
        {"/nonexistent-caf\xC3\xA9/m.png", "/nonexistent-caf\xC3\xA9/m.png: No such file"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram({"--size", "100x60", "-o", c.name});
        EXPECT_EQ(run.status, 1) << c.shown;
        EXPECT_NE(run.err.find("cannot write " + c.shown), std::string::npos) << run.err;
    }
}

TEST(OutputPermissions, AProtectedFileIsReplacedOnlyWhereTheShellWouldWriteIt) {
    // As with the shell's ">": root may write a read-only file, another user may not. A
    // replaced file keeps its permission bits but loses setuid and setgid.
    struct Case {
        const char* name;
        bool asNobody;
        mode_t mode;
        int status;
        mode_t modeAfter; // when replaced
    };
    // The bits 06000 go and the rest stay: 06755 becomes 0755 and 04777 becomes 0777. The refused
    // case has 0 as its last value, which is not read, because its file must still have the mode
    // it started with.
    const std::vector<Case> cases{
        {"read-only, as root", false, 0444, 0, 0444},
        {"setuid and setgid, as root", false, 06755, 0, 0755},
        {"ordinary, as root", false, 0640, 0, 0640},
        {"read-only, as nobody", true, 0444, 1, 0},
        {"writable by all, as nobody", true, 0666, 0, 0666},
        {"setuid, writable by all, as nobody", true, 04777, 0, 0777},
    };
    for (const Case& c : cases) {
        // Each case has its own need: nobody's cases need a way to change user, root's cases need
        // effective user 0. One that cannot run is passed over with continue, since GTEST_SKIP
        // would leave the whole test and drop the cases that can.
        if (c.asNobody ? !canRunAsNobody() : ::geteuid() != 0) {
            std::cout << "[ skipped  ] " << c.name << ": needs root and runuser" << std::endl;
            continue;
        }
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        const std::string target = folder.file("map.png");
        // Written before the mode is set: a write may clear setuid and setgid, and a 0444 file can
        // refuse one.
        writeText(target, kOldContent);
        ::chmod(target.c_str(), c.mode);
        const ProgramRun run = runProgram({"--size", "100x60", "-o", target}, nobodyIf(c.asNobody));
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        if (c.status == 0) {
            EXPECT_NE(fileText(target), kOldContent) << c.name;
            EXPECT_EQ(modeOf(target), c.modeAfter) << c.name;
        } else {
            EXPECT_NE(run.err.find("cannot write " + target + ": Permission denied"),
                      std::string::npos)
                << c.name << ": " << run.err;
            EXPECT_EQ(fileText(target), kOldContent) << c.name;
            EXPECT_EQ(modeOf(target), c.mode) << c.name;
        }
        // Checked for both outcomes: neither a replaced nor a refused file may leave a temporary
        // beside it.
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"map.png"}) << c.name;
    }
}

TEST(OutputPermissions, AFolderTheUserCannotWriteFailsBeforeAnyWork) {
    if (!canRunAsNobody()) {
        GTEST_SKIP() << "needs root and runuser";
    }
    // This process is root here, so the folder is root's. The mode 0755 set below lets nobody
    // enter and list it but create nothing in it, so the refusal is about writing and not about
    // reaching the path.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    ::chmod(folder.c_str(), 0755);
    const ProgramRun run =
        runProgram({"--size", "100x60", "--csv", folder + "/grid.csv"}, nobodyIf(true));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_TRUE(namesIn(folder).empty());
}

TEST(OutputPermissions, AWritableFileIsSavedWhereItsFolderIsNot) {
    // As the shell's ">" would write it: the output is made elsewhere and copied in place, so
    // the file keeps its owner; the message says which of file and folder stood in the way.
    if (!canRunAsNobody()) {
        GTEST_SKIP() << "needs root and runuser";
    }
    struct Case {
        const char* name;
        mode_t folderMode; // the folder is root's
        mode_t fileMode;   // 0: no file yet; the file is root's
        int status;
        const char* reason;
    };
    // The folders differ in what a rename could do. In 0755 nobody can create or rename anything.
    // In 01777 nobody can create a file but not rename it over one that root owns. In 0777 the
    // rename would work, but would leave a file owned by nobody.
    const std::vector<Case> cases{
        {"a file all may write, in a read-only folder", 0755, 0666, 0, ""},
        {"a file all may write, in a sticky folder", 01777, 0666, 0, ""},
        {"a file all may write, in a folder all may write", 0777, 0666, 0, ""},
        {"a write-protected file", 0777, 0644, 1,
         "Permission denied (the file may not be written)"},
        {"a new file in a read-only folder", 0755, 0, 1,
         "Permission denied (its folder may not be written)"},
    };
    for (const Case& c : cases) {
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        ::chmod(folder.path().c_str(), c.folderMode);
        const std::string target = folder.file("map.png");
        if (c.fileMode != 0) {
            // Root writes here whatever the folder's mode, so the mode can be set before the file
            // exists.
            writeText(target, kOldContent);
            ::chmod(target.c_str(), c.fileMode);
        }
        const ProgramRun run = runProgram({"--size", "100x60", "-o", target}, nobodyIf(true));
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        if (c.status == 0) {
            EXPECT_EQ(fileText(target).substr(0, 4), "\x89PNG") << c.name;
            struct stat info {};
            ::stat(target.c_str(), &info);
            // The program runs as nobody and cannot give files away, so a new file renamed into
            // place would belong to nobody. Owner 0 shows that the bytes went into the existing
            // file.
            EXPECT_EQ(info.st_uid, 0u) << c.name << ": the file changed hands";
            EXPECT_EQ(info.st_mode & 07777, c.fileMode) << c.name;
        } else {
            EXPECT_NE(run.err.find("cannot write " + target + ": " + c.reason), std::string::npos)
                << c.name << ": " << run.err;
            EXPECT_EQ(fs::exists(target), c.fileMode != 0) << c.name;
        }
        // One entry where a file was there before, none where it was not; a leftover temporary
        // would raise the count.
        EXPECT_EQ(namesIn(folder.path()).size(), c.fileMode != 0 ? 1u : 0u) << c.name;
    }
}

TEST(OutputFiles, AFileSystemWithoutUnnamedFilesTakesEveryOutput) {
    // FUSE, as many network and synced folders, has no unnamed files (O_TMPFILE): the outputs go
    // through named temporaries, which neither a finished run nor a signal leaves behind.
    if (::geteuid() != 0 || ::access("/usr/bin/bindfs", X_OK) != 0 ||
        ::access("/dev/fuse", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "needs root, /dev/fuse and bindfs";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string source = dir.path().toStdString() + "/source";
    const std::string mount = dir.path().toStdString() + "/mount";
    fs::create_directory(source);
    fs::create_directory(mount);
    if (std::system(("bindfs '" + source + "' '" + mount + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "bindfs cannot mount here";
    }
    // Unmounts on every way out from here on, also when an ASSERT returns early. Being declared
    // after dir it is destroyed first, so the mount is gone before the temporary folder is
    // deleted. The lazy -l detaches the mount even while something still uses it.
    struct Unmount {
        std::string path;
        ~Unmount() { std::system(("umount -l '" + path + "' 2>/dev/null").c_str()); }
    } unmount{mount};
    // With O_TMPFILE the path names a folder, and the file opened there has no name. The result is
    // only reported; the test goes on either way.
    const int unnamed = ::open(mount.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (unnamed >= 0) {
        ::close(unnamed);
        std::cout << "[ info     ] this FUSE mount takes O_TMPFILE after all" << std::endl;
    }
    writeText(mount + "/grid.csv", kOldContent);
    // One run covers both situations: grid.csv replaces an existing file, map.png and f.pdf are
    // new.
    const ProgramRun run =
        runProgram({"--size", "100x60", "-o", "map.png", "--figure", "f.pdf", "--csv", "grid.csv"},
                   inFolder(mount));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(namesIn(mount), (std::set<std::string>{"map.png", "f.pdf", "grid.csv"}));
    EXPECT_EQ(fileText(mount + "/map.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(fileText(mount + "/grid.csv").substr(0, kFirstCell.size()), kFirstCell);

    // A signal while a large grid is written: its named temporary goes with the process.
    writeText(mount + "/grid.csv", kOldContent);
    // The .. leads from the mount's root to the folder above it, so the program's captured output
    // and errors lie outside the folder whose names are compared.
    const std::string base = mount + "/../run";
    const pid_t pid = startProgram(
        {"--scale", "25", "--size", "8000x6000", "--threads", "1", "--csv", "grid.csv"},
        inFolder(mount), base + ".out", base + ".err");
    bool temporarySeen = false;
    for (int wait = 0; wait < 1000 && !temporarySeen; ++wait) {
        temporarySeen = namesIn(mount).size() > 1;
        ::usleep(10'000);
    }
    ::kill(pid, SIGTERM);
    const ProgramRun stopped = waitForProgram(pid, base + ".out", base + ".err");
    EXPECT_TRUE(temporarySeen) << "no named temporary was ever seen";
    // The process must be ended by the signal itself, not exit with a status of its own.
    EXPECT_EQ(stopped.signal, SIGTERM) << stopped.err;
    EXPECT_EQ(fileText(mount + "/grid.csv"), kOldContent);
    EXPECT_EQ(namesIn(mount), (std::set<std::string>{"map.png", "f.pdf", "grid.csv"}));
}

TEST(OutputFiles, TwoOutputsNamingOneFileAreRefusedBeforeAnyWork) {
    // Names relative to the folder; DIR/ stands for its absolute path. x.png exists, s.png does
    // not, and dangling.png is a link to it; "here" is a link to the folder itself, "sub" a
    // folder in it.
    struct Case {
        const char* name;
        std::vector<std::string> outputs;
        bool same;
    };
    // A hard link shares no spelling with x.png, only the file itself. A file not yet there has
    // nothing to compare but its folder and last name, once links and .. are followed:
    // here/sub/../s.png goes to the folder, into sub and back, and so meets DIR/./s.png.
    const std::vector<Case> cases{
        {"one name for the map and the grid", {"-o", "x.png", "--csv", "x.png"}, true},
        {"the map and the figure", {"-o", "x.png", "--figure", "x.png"}, true},
        {"another spelling of the name", {"-o", "x.png", "--csv", "./sub/../x.png"}, true},
        {"a symbolic link", {"-o", "x.png", "--figure", "link.png"}, true},
        {"a hard link", {"--csv", "hard.csv", "-o", "x.png"}, true},
        {"standard output twice", {"-o", "-", "--csv", "-"}, true},
        {"standard output by two names", {"-o", "-", "--csv", "/dev/stdout"}, true},
        {"a new file and ./", {"-o", "s.png", "--figure", "./s.png"}, true},
        {"a new file and ./, as the grid", {"-o", "s.png", "--csv", "./s.png"}, true},
        {"a new file by its absolute path", {"-o", "s.png", "--csv", "DIR/s.png"}, true},
        {"a new file through ..", {"--figure", "sub/../s.png", "-o", "s.png"}, true},
        {"a new file through a linked folder", {"-o", "here/s.png", "--csv", "s.png"}, true},
        {"a new file through the folder's link and ..",
         {"-o", "here/sub/../s.png", "--csv", "DIR/./s.png"},
         true},
        {"a link to the new file", {"-o", "dangling.png", "--figure", "s.png"}, true},
        {"a link to the new file, through the folder's link",
         {"--csv", "here/s.png", "-o", "dangling.png"},
         true},
        {"a new file in another folder", {"-o", "s.png", "--csv", "sub/s.png"}, false},
        {"another new file", {"-o", "s.png", "--figure", "s.png.png"}, false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, since the cases with different files do write and would
        // make s.png exist for the next one.
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        fs::create_directory(folder.file("sub"));
        writeText(folder.file("x.png"), kOldContent);
        fs::create_symlink("x.png", folder.file("link.png"));
        // A link's target is read relative to the link's own folder and need not exist, so this
        // one points at s.png before there is such a file.
        fs::create_symlink("s.png", folder.file("dangling.png"));
        fs::create_hard_link(folder.file("x.png"), folder.file("hard.csv"));
        fs::create_directory_symlink(folder.path(), folder.file("here"));
        // Taken after the links are made and before the run, so the last check sees any file added
        // or removed.
        const auto before = namesIn(folder.path());
        std::vector<std::string> args{"--size", "100x60"};
        for (const std::string& word : c.outputs) {
            // The comparison at position 0 replaces DIR/ only at the start of a word: DIR/./s.png
            // becomes folder.file("./s.png"). Options and relative names pass as they are.
            args.push_back(word.rfind("DIR/", 0) == 0 ? folder.file(word.substr(4)) : word);
        }
        const ProgramRun run = runProgram(args, inFolder(folder.path()));
        // Different files are written normally, so the checks below for an untouched folder do not
        // apply.
        if (!c.same) {
            EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
            continue;
        }
        // Status 2 sets this refusal apart from a target that cannot be written, which gives 1.
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("name the same file"), std::string::npos) << c.name << run.err;
        // Matters most for the cases with standard output: no part of a map or grid may have gone
        // out before the refusal.
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_EQ(fileText(folder.file("x.png")), kOldContent) << c.name;
        // Also shows that s.png was not created through dangling.png.
        EXPECT_EQ(namesIn(folder.path()), before) << c.name;
    }
}

TEST(OutputFiles, EveryTargetIsCheckedBeforeTheMapIsComputed) {
    // A large map would take seconds; each bad target fails at once, and the good output
    // beside it is not written either. A name of 255 bytes is the longest a folder takes, with
    // no room needed for a temporary name.
    struct Case {
        const char* name;
        std::string target;
        const char* reason; // empty: written
    };
    // With ".png" this makes 251 + 4 = 255 bytes, the longest name; with "nn.png" it makes 257,
    // which is too long.
    const std::string longest(251, 'n');
    const std::vector<Case> cases{
        {"no such folder", "/nonexistent/m.png", "No such file or directory"},
        {"a folder that is a file", "FILE/m.png", "Not a directory"},
        {"a name too long", longest + "nn.png", "File name too long"},
        {"a folder as the target", "sub", "Is a directory"},
        {"the longest name", longest + ".png", ""},
    };
    for (const Case& c : cases) {
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        writeText(folder.file("FILE"), kOldContent);
        fs::create_directory(folder.file("sub"));
        // Only cases that must fail ask for 20000x20000, or 400 million pixels, which would be
        // slow if computed before the check. The case that succeeds really draws its map, so it
        // stays small.
        const bool large = *c.reason != '\0';
        const ProgramRun run =
            runProgram({"--scale", "25", "--size", large ? "20000x20000" : "100x60", "--csv",
                        "grid.csv", "-o", c.target},
                       inFolder(folder.path()));
        if (large) {
            EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
            // The grid is a good target and is named first, so its absence shows that the bad one
            // was found before anything was written.
            EXPECT_FALSE(fs::exists(folder.file("grid.csv"))) << c.name;
        } else {
            EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
            EXPECT_TRUE(fs::exists(folder.file(c.target))) << c.name;
        }
    }
}

TEST(OutputFiles, StandardOutputIsTheFileMinus) {
    struct Case {
        std::vector<std::string> args;
        std::string starts; // the first bytes of the output
    };
    // A name of - has no extension to tell the format, so the figures state it. The last case puts
    // the format before the output, as the order of the two must not matter.
    const std::vector<Case> cases{
        {{"-o", "-"}, "\x89PNG"},
        {{"--csv", "-"}, kFirstCell},
        {{"--figure", "-", "--figure-format", "png"}, "\x89PNG"},
        {{"--figure", "-", "--figure-format", "svg"}, "<?xml"},
        {{"--figure-format", "pdf", "--figure", "-"}, "%PDF"},
    };
    // One folder serves all cases, because none may write into it; it is also the working folder,
    // where a file named - would appear.
    SharedFolder folder;
    ASSERT_TRUE(folder.valid());
    for (const Case& c : cases) {
        auto args = c.args;
        args.insert(args.begin(), {"--size", "100x60"});
        const ProgramRun run = runProgram(args, inFolder(folder.path()));
        EXPECT_EQ(run.status, 0) << c.starts << ": " << run.err;
        // The output must begin with these bytes, so a message printed to standard output ahead of
        // the data would fail here.
        EXPECT_EQ(run.out.substr(0, c.starts.size()), c.starts);
        EXPECT_TRUE(namesIn(folder.path()).empty()) << "a file named - was written";
    }
}
