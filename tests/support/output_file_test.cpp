// The output file's roads other than the usual unnamed temporary beside the target: a named
// temporary where the file system has no unnamed files, and a copy in place where the user may
// write the file but not replace it. Each leaves the old file or the whole new one, and nothing
// else.

#include "support/output_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamvela;
namespace fs = std::filesystem;

namespace {

constexpr const char* kOldContent = "the old file, which must survive\n";
// Serves as both user and group id, for the child that drops to it and for the files handed to it,
// so ownership checks compare st_uid and st_gid with one number.
constexpr uid_t kNobody = 65534;

// The stream is a temporary, closed at the end of the statement, so whatever opens the file next
// finds the whole text.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file gives an empty string: the stream fails to open and its iterator equals the end
// at once.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Hidden names are listed too, which the tests need because a temporary's name starts with a dot.
// A set makes comparisons independent of the order in which the folder is read.
std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.insert(entry.path().filename().native());
    }
    return names;
}

// The word struct is needed in the return type, since the function stat hides the type of the same
// name.
struct stat statOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// Switches off the unnamed temporary, so the named one is used even where the file system could do
// without it.
OutputFileSettings namedOnly() {
    OutputFileSettings settings;
    settings.unnamedTemporary = false;
    return settings;
}

} // namespace

TEST(NamedTemporary, ANewOrReplacedFileIsWrittenThroughANameBesideIt) {
    // As on a file system without unnamed files: the temporary's name is the target's, hidden,
    // with six random characters, and it is the only other name while the file is written.
    for (const bool exists : {false, true}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string folder = dir.path().toStdString();
        const std::string target = folder + "/map.png";
        // 0640 is neither the 0600 of a private temporary nor the 0644 left by a umask of 022, so
        // the mode check at the end notices a file that did not take over the old one's mode.
        if (exists) {
            writeText(target, kOldContent);
            ::chmod(target.c_str(), 0640);
        }
        OutputFile file(target, namedOnly());
        ASSERT_TRUE(file.open()) << file.problem();
        std::set<std::string> names = namesIn(folder);
        // Does nothing when the target does not exist yet, so in both rounds only the temporary's
        // name should remain.
        names.erase("map.png");
        ASSERT_EQ(names.size(), 1u) << exists;
        const std::string temporary = *names.begin();
        // Searching backwards from position 0 can match only there, which makes this a test for a
        // prefix.
        EXPECT_EQ(temporary.rfind(".map.png.", 0), 0u) << temporary;
        EXPECT_EQ(temporary.size(), std::string(".map.png.").size() + 6) << temporary;
        EXPECT_NE(temporary.substr(temporary.size() - 6), "XXXXXX") << "the template is unfilled";
        ASSERT_TRUE(file.write("new content"));
        // Until commit() the target is untouched: the old text, or "" from fileText because there
        // is no file.
        EXPECT_EQ(fileText(target), exists ? kOldContent : "") << exists;
        ASSERT_TRUE(file.commit()) << file.problem();
        EXPECT_EQ(fileText(target), "new content");
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"map.png"});
        if (exists) {
            EXPECT_EQ(statOf(target).st_mode & 07777, 0640u);
        }
    }
}

TEST(NamedTemporary, EveryFailureRemovesIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string target = folder + "/grid.csv";
    writeText(target, kOldContent);
    {
        // The inner block ends the object's life before the folder is listed, because it is the
        // destructor that has to remove the temporary.
        OutputFile file(target, namedOnly());
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half of it"));
        // Left without commit(), as when a computation fails.
    }
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"grid.csv"});
    {
        // A name the folder cannot take fails at once, before any temporary exists.
        OutputFile file(folder + "/" + std::string(300, 'n'), namedOnly());
        // Common Linux file systems take at most 255 bytes in a name, so 300 are refused. After
        // the failed open, write() must fail too.
        EXPECT_FALSE(file.open());
        EXPECT_EQ(file.problem(), "File name too long");
        EXPECT_FALSE(file.write("x"));
    }
    EXPECT_EQ(fileText(target), kOldContent);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"grid.csv"});
}

TEST(NamedTemporary, ASignalInTheMiddleRemovesIt) {
    // By default each of these signals ends the process without running destructors, so cleaning
    // up cannot be left to OutputFile's destructor.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string folder = dir.path().toStdString();
        const std::string target = folder + "/map.png";
        writeText(target, kOldContent);
        // The child sends one byte through the pipe once its half is written, so the signal cannot
        // arrive before there is a temporary to remove.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        // The child leaves only through _exit or the signal. Returning from here would destroy its
        // copy of the QTemporaryDir, deleting the folder under the parent, and then run the
        // remaining tests a second time.
        if (pid == 0) {
            ::close(ready[0]);
            // Comes before open(), so that the temporary does not exist for a moment without the
            // signal handling.
            removeTemporaryFileOnSignals();
            OutputFile file(target, namedOnly());
            if (!file.open() || !file.write("the first half of the new file")) {
                ::_exit(3);
            }
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) {
                ::_exit(4);
            }
            for (;;) {
                ::pause();
            }
        }
        ASSERT_GT(pid, 0);
        ::close(ready[1]);
        char byte = 0;
        // If the child gives up early, read returns 0 rather than waiting, because the parent has
        // closed its own copy of the writing end.
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        EXPECT_TRUE(started) << signal;
        EXPECT_EQ(namesIn(folder).size(), 2u) << signal << ": the named temporary is there";
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The child must die of the signal itself, not exit normally after cleaning up, so that a
        // waiting parent can still tell what ended it.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(fileText(target), kOldContent) << signal;
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"map.png"}) << signal;
    }
}

namespace {

// What a child process running as nobody made of one output.
struct NobodyWrite {
    // Stays false when the child could not be set up or its report did not arrive; the other
    // fields then keep their defaults and say nothing about OutputFile.
    bool ran = false;
    bool committed = false;
    bool inPlace = false;
    std::string problem;
};

// Opens, writes and commits target as nobody (uid and gid 65534, no other groups) in a child
// process, its temporary files elsewhere going to elsewhere.
NobodyWrite writeAsNobody(const std::string& target, const std::string& elsewhere,
                          const std::string& content = "new content") {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        // The groups go first, because a process that has given up root's user id may no longer
        // change them. Real, effective and saved ids are all set, leaving no way back to root.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0) {
            ::_exit(5);
        }
        OutputFileSettings settings;
        settings.elsewhereFolder = elsewhere;
        OutputFile file(target, settings);
        const bool opened = file.open();
        const bool inPlace = opened && file.copiedInPlace();
        const bool committed = opened && file.write(content) && file.commit();
        // Two digits and then the message: "11" for a commit in place, "00Permission denied (its
        // folder may not be written)" for a refusal.
        const std::string report =
            std::string(committed ? "1" : "0") + (inPlace ? "1" : "0") + file.problem();
        if (::write(pipeEnds[1], report.data(), report.size()) < 0) {
            ::_exit(6);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    // Reads until the child's end closes, which works only because the parent closed its own
    // writing end first. Reading before waitpid keeps a long report from blocking the child on a
    // full pipe.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    NobodyWrite result;
    // At least two characters are required because both digits are indexed below.
    result.ran = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                 WEXITSTATUS(status) == 0 && report.size() >= 2;
    if (result.ran) {
        result.committed = report[0] == '1';
        result.inPlace = report[1] == '1';
        result.problem = report.substr(2);
    }
    return result;
}

} // namespace

TEST(InPlace, WhatTheUserMayWriteHeCanSaveWhateverTheFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files and folders to other users";
    }
    enum class Owner { root, nobody };
    struct Case {
        const char* name;
        // Set by chmod after mkdir, since the umask would narrow the mode passed to mkdir.
        mode_t folderMode; // the folder is root's
        bool exists;
        mode_t fileMode;
        Owner fileOwner;
        bool committed;
        bool inPlace;
        const char* problem;          // when not committed
        mode_t elsewhereMode = 01777; // the folder for temporary files elsewhere, root's
    };
    // In place is expected where the folder forbids a new file, where the sticky bit forbids
    // replacing another user's file, and where replacing it would change its owner. Only his own
    // file in a writable folder is replaced.
    const std::vector<Case> cases{
        {"his own file in a read-only folder", 0755, true, 0644, Owner::nobody, true, true, ""},
        {"a file all may write in a read-only folder", 0755, true, 0666, Owner::root, true, true,
         ""},
        {"a file all may write in a sticky folder", 01777, true, 0666, Owner::root, true, true, ""},
        {"another's file in a folder all may write", 0777, true, 0666, Owner::root, true, true, ""},
        {"his own file in a folder all may write", 0777, true, 0600, Owner::nobody, true, false,
         ""},
        {"a write-protected file", 0777, true, 0644, Owner::root, false, false,
         "Permission denied (the file may not be written)"},
        {"a new file in a read-only folder", 0755, false, 0, Owner::root, false, false,
         "Permission denied (its folder may not be written)"},
        {"a file all may write, with nowhere for its temporary file", 0755, true, 0666, Owner::root,
         false, false, "Permission denied (for its temporary file in ELSEWHERE)", 0755},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // QTemporaryDir opens its folder to the owner alone; without the chmod the child could not
        // reach anything below it.
        const std::string root = dir.path().toStdString();
        ::chmod(root.c_str(), 0755);
        const std::string folder = root + "/shared";
        const std::string elsewhere = root + "/tmp";
        ::mkdir(folder.c_str(), 0700);
        ::mkdir(elsewhere.c_str(), 0700);
        ::chmod(folder.c_str(), c.folderMode);
        ::chmod(elsewhere.c_str(), c.elsewhereMode);
        const std::string target = folder + "/map.png";
        const uid_t owner = c.fileOwner == Owner::nobody ? kNobody : 0;
        if (c.exists) {
            writeText(target, kOldContent);
            ASSERT_EQ(::chown(target.c_str(), owner, owner), 0);
            ::chmod(target.c_str(), c.fileMode);
        }
        const NobodyWrite run = writeAsNobody(target, elsewhere);
        ASSERT_TRUE(run.ran) << c.name;
        EXPECT_EQ(run.committed, c.committed) << c.name << ": " << run.problem;
        EXPECT_EQ(run.inPlace, c.inPlace) << c.name;
        if (c.committed) {
            EXPECT_EQ(fileText(target), "new content") << c.name;
            const struct stat info = statOf(target);
            // A replacement made by the child would belong to nobody, so root's file still being
            // root's shows that it was written in place.
            EXPECT_EQ(info.st_uid, owner) << c.name << ": the file changed hands";
            EXPECT_EQ(info.st_gid, owner) << c.name;
            EXPECT_EQ(info.st_mode & 07777, c.fileMode) << c.name;
        } else {
            // The table is built before the temporary folders exist, so ELSEWHERE, nine letters,
            // holds the place of the path.
            std::string problem = c.problem;
            if (const auto at = problem.find("ELSEWHERE"); at != std::string::npos) {
                problem.replace(at, 9, elsewhere);
            }
            EXPECT_EQ(run.problem, problem) << c.name;
            EXPECT_EQ(fs::exists(target), c.exists) << c.name;
            if (c.exists) {
                EXPECT_EQ(fileText(target), kOldContent) << c.name;
            }
        }
        EXPECT_EQ(namesIn(folder).size(), c.exists ? 1u : 0u) << c.name;
        EXPECT_TRUE(namesIn(elsewhere).empty()) << c.name << ": a temporary was left elsewhere";
    }
}

TEST(InPlace, AFullDiskFailsBeforeTheOldContentIsTouched) {
    // Room for the whole new content is reserved before the first byte is copied in.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a small file system";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    ::chmod(root.c_str(), 0755);
    const std::string folder = root + "/small";
    // Lies outside the small mount, so the temporary copy has room and the shortage is met only at
    // the target.
    const std::string elsewhere = root + "/tmp";
    ::mkdir(folder.c_str(), 0755);
    ::mkdir(elsewhere.c_str(), 01777);
    ::chmod(elsewhere.c_str(), 01777);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=65536,mode=0755") != 0) {
        GTEST_SKIP() << "mount refused";
    }
    const std::string target = folder + "/grid.csv";
    writeText(target, kOldContent);
    ::chmod(target.c_str(), 0666);
    {
        std::ofstream filler(folder + "/filler", std::ios::binary);
        // With 4096-byte pages the mount holds 16: the old file takes one and the filler 15. The
        // 32 KiB written next would need eight.
        filler << std::string(60 * 1024, 'x');
    }
    const NobodyWrite run = writeAsNobody(target, elsewhere, std::string(32 * 1024, 'n'));
    // Read before the unmount takes the file away. The unmount in turn precedes the assertions,
    // because a failing ASSERT returns at once and would leave the mount behind.
    const std::string after = fileText(target);
    ::umount2(folder.c_str(), MNT_DETACH);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(after, kOldContent);
    EXPECT_FALSE(run.committed);
    // True despite the failure, because the child asks between open() and write().
    EXPECT_TRUE(run.inPlace);
    EXPECT_EQ(run.problem, "No space left on device");
    EXPECT_TRUE(namesIn(elsewhere).empty()) << "a temporary was left elsewhere";
}
