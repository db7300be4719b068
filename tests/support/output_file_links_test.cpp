// What the output file keeps of the file it replaces: the links that lead to it (symbolic, also
// to a file not there yet, and hard), its extended attributes and access control list, and its
// content whole when several runs copy into it at once.

#include "support/output_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace tamvela;
namespace fs = std::filesystem;

namespace {

// Drives OutputFile through open, write and commit on real files and then inspects the folder:
// content, links, inode numbers, attributes and leftovers. Two routes are told apart. A file with
// a single name is replaced by a rename, which gives it a new inode, so attributes and access list
// have to be carried over; a file with several hard links is copied into, so that each name sees
// the new content. The copy takes a lock on the target, which the last two tests contend for, one
// with a held lock and one with several processes.
constexpr const char* kOldContent = "the old file, which must survive\n";

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes one complete output and returns the reason it failed, or an empty string on success. The
// OutputFile is gone when this returns, so callers see the folder as it is after its clean-up.
std::string write(const std::string& path, const std::string& content,
                  OutputFileSettings settings = {}) {
    OutputFile file(path, std::move(settings));
    if (file.open() && file.write(content) && file.commit()) {
        return {};
    }
    // A failure without a message still has to give some text, or the caller would take it for
    // success.
    return file.problem().empty() ? "failed without a reason" : file.problem();
}

// An access control list as the kernel stores it in system.posix_acl_access: the owner may
// read and write, user 4242 too, the group and the others read.
std::string accessList() {
    std::string list;
    // Appends the lowest byte first whatever the machine's own order: 4242 is 0x1092 and becomes
    // 92 10 00 00.
    const auto add32 = [&list](std::uint32_t value) {
        for (int byte = 0; byte < 4; ++byte) {
            list += static_cast<char>((value >> (8 * byte)) & 0xFF);
        }
    };
    // Eight bytes an entry, with the tag in the low half of the first word and the permissions in
    // the high half. Tag 2 with permissions 6 gives 0x00060002, stored as 02 00 06 00, and then
    // the id. With the leading version the five entries make 44 bytes.
    const auto entry = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        add32(static_cast<std::uint32_t>(tag) | (static_cast<std::uint32_t>(permissions) << 16));
        add32(id);
    };
    add32(2);                   // the format's version
    // The id 0xFFFFFFFF means "none"; only the entry for one more user names somebody.
    entry(0x01, 6, 0xFFFFFFFF); // the owner
    entry(0x02, 6, 4242);       // one more user
    entry(0x04, 4, 0xFFFFFFFF); // the group
    // The mask caps what the further user and the group get, so with less than 6 here user 4242
    // could not write.
    entry(0x10, 6, 0xFFFFFFFF); // the mask
    entry(0x20, 4, 0xFFFFFFFF); // the others
    return list;
}

// Any error gives "(none)", also a value longer than the buffer. The string is built with its
// length because an access list contains zero bytes.
std::string attribute(const std::string& path, const char* name) {
    char value[1024];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

} // namespace

TEST(Links, ALinkIsWrittenThroughAndKept) {
    // Names in one folder; "DIR/" stands for its absolute path. old.png exists.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // name, where it leads
        std::string written;                                    // the name the output is given
        // Empty where the write has to fail; the check on old.png then still applies.
        std::string filled;                                     // the file that gets the content
        std::string problem;                                    // where it cannot be written
    };
    // A chain is followed to its end: link.png leads to middle.png, that leads to sub/new.png, and
    // the content belongs there, while both links stay links.
    const std::vector<Case> cases{
        {"a link to an existing file", {{"link.png", "old.png"}}, "link.png", "old.png", ""},
        {"a link to a file not there yet", {{"link.png", "new.png"}}, "link.png", "new.png", ""},
        {"a link to a file not there yet, by its absolute path",
         {{"link.png", "DIR/new.png"}},
         "link.png",
         "new.png",
         ""},
        {"a link to a link to a file not there yet",
         {{"link.png", "middle.png"}, {"middle.png", "sub/new.png"}},
         "link.png",
         "sub/new.png",
         ""},
        {"a link into a folder that does not exist",
         {{"link.png", "none/new.png"}},
         "link.png",
         "",
         "No such file or directory"},
        {"a loop of links",
         {{"link.png", "other.png"}, {"other.png", "link.png"}},
         "link.png",
         "",
         "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string folder = dir.path().toStdString();
        fs::create_directory(folder + "/sub");
        writeText(folder + "/old.png", kOldContent);
        for (const auto& [name, leads] : c.links) {
            // rfind with position 0 asks whether the text starts with "DIR/". substr(3) keeps the
            // slash, so "DIR/new.png" becomes the folder followed by "/new.png". Other targets
            // stay relative and are resolved from the folder of the link.
            const std::string to = leads.rfind("DIR/", 0) == 0 ? folder + leads.substr(3) : leads;
            fs::create_symlink(to, folder + "/" + name);
        }
        // An expected problem of "" demands success, since write returns the empty string for it.
        EXPECT_EQ(write(folder + "/" + c.written, "new content"), c.problem) << c.name;
        if (c.problem.empty()) {
            EXPECT_EQ(fileText(folder + "/" + c.filled), "new content") << c.name;
        }
        // A rename onto the link's own name would put a plain file in its place, which this would
        // notice.
        for (const auto& link : c.links) {
            EXPECT_TRUE(fs::is_symlink(folder + "/" + link.first)) << c.name << ": " << link.first;
        }
        if (c.filled != "old.png") {
            EXPECT_EQ(fileText(folder + "/old.png"), kOldContent) << c.name;
        }
    }
}

TEST(Links, EveryNameOfAFileSeesTheNewContent) {
    for (const bool unnamed : {true, false}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string first = dir.filePath(QStringLiteral("h1.png")).toStdString();
        const std::string second = dir.filePath(QStringLiteral("h2.png")).toStdString();
        writeText(first, kOldContent);
        // The second name is what forces the copy: a rename would give h1.png a new inode and
        // leave h2.png with the old content.
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
        struct stat before {};
        ::stat(first.c_str(), &before);
        OutputFileSettings settings;
        settings.unnamedTemporary = unnamed;
        // Puts a temporary file that lies elsewhere into the test's own folder, where the count at
        // the end can find it.
        settings.elsewhereFolder = dir.path().toStdString();
        OutputFile file(first, settings);
        ASSERT_TRUE(file.open()) << file.problem();
        EXPECT_TRUE(file.copiedInPlace());
        ASSERT_TRUE(file.write("new content") && file.commit()) << file.problem();
        EXPECT_EQ(fileText(second), "new content") << unnamed;
        struct stat after {};
        ::stat(first.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << unnamed;
        EXPECT_EQ(after.st_nlink, 2u) << unnamed;
        // Just h1.png and h2.png may remain. The OutputFile still exists at this point, so its
        // temporary file has to be gone after commit and not only after destruction.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()),
                                fs::directory_iterator()),
                  2)
            << unnamed << ": a temporary file was left";
    }
}

TEST(Attributes, AReplacedFileKeepsItsAttributesAndAccessList) {
    for (const bool unnamed : {true, false}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string target = dir.filePath(QStringLiteral("map.png")).toStdString();
        writeText(target, kOldContent);
        ::chmod(target.c_str(), 0640);
        const std::string tag = "a user's tag";
        // Skipping returns from the whole test, as the file system would refuse the other round as
        // well.
        if (::setxattr(target.c_str(), "user.tamvela.tag", tag.data(), tag.size(), 0) != 0) {
            GTEST_SKIP() << "the file system takes no user attributes: " << std::strerror(errno);
        }
        const std::string list = accessList();
        if (::setxattr(target.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) !=
            0) {
            GTEST_SKIP() << "the file system takes no access lists: " << std::strerror(errno);
        }
        // Taken after the access list is set, because the list changes the mode: the group bits
        // then show the mask and the others may read, so 0640 has become 0664.
        struct stat before {};
        ::stat(target.c_str(), &before);
        OutputFileSettings settings;
        settings.unnamedTemporary = unnamed;
        OutputFile file(target, settings);
        ASSERT_TRUE(file.open()) << file.problem();
        EXPECT_FALSE(file.copiedInPlace()) << "the attributes are kept on the rename route too";
        ASSERT_TRUE(file.write("new content") && file.commit()) << file.problem();
        struct stat after {};
        ::stat(target.c_str(), &after);
        // The old file was still there when its successor was created, so the two cannot share an
        // inode number.
        EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename";
        EXPECT_EQ(fileText(target), "new content");
        EXPECT_EQ(attribute(target, "user.tamvela.tag"), tag) << unnamed;
        EXPECT_EQ(attribute(target, "system.posix_acl_access"), list) << unnamed;
        // 07777 keeps the permission bits with set-user, set-group and sticky, and drops the file
        // type.
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << unnamed;
    }
}

TEST(Locking, ACopyWaitsForNoneButLeavesAFileAnotherIsCopyingInto) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string target = dir.filePath(QStringLiteral("map.png")).toStdString();
    const std::string other = dir.filePath(QStringLiteral("other.png")).toStdString();
    writeText(target, kOldContent);
    ASSERT_EQ(::link(target.c_str(), other.c_str()), 0); // the road of the copy in place
    // A lock by flock belongs to the open file, not to the process, so it also stands against the
    // descriptor that OutputFile opens in this same process.
    const int held = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    OutputFileSettings settings;
    // With no time to wait the refusal comes at once instead of after the default wait.
    settings.lockWait = std::chrono::milliseconds(0);
    settings.elsewhereFolder = dir.path().toStdString();
    EXPECT_EQ(write(target, "new content", settings),
              "another program is writing the file; it is left as it was");
    EXPECT_EQ(fileText(target), kOldContent);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator()),
        2)
        << "a temporary file was left";
    ::close(held);
    // Same settings, and only the lock is gone, which shows that it alone caused the refusal.
    EXPECT_EQ(write(target, "new content", settings), "");
    EXPECT_EQ(fileText(other), "new content");
}

TEST(Locking, RunsCopyingIntoOneFileAtOnceLeaveOneWholeOutput) {
    // Eight processes copy outputs of megabytes, each of one letter, into one file with two
    // names at the same moment; the file must hold one of them whole, never a mix. Their
    // temporary files lie in memory where it can be had, so that no process is held up syncing
    // its own and they all copy at once.
    constexpr int kWriters = 8;
    constexpr std::size_t kSize = 12 * 1024 * 1024;
    // An empty name means there is no such folder, and the children then use the test's own.
    const std::string elsewhere = fs::is_directory("/dev/shm") ? "/dev/shm" : "";
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string target = dir.filePath(QStringLiteral("map.png")).toStdString();
        const std::string other = dir.filePath(QStringLiteral("other.png")).toStdString();
        writeText(target, kOldContent);
        ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
        // The pipe is a starting gate: nobody writes to it, and its end of file releases all the
        // children together.
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> writers;
        for (int w = 0; w < kWriters; ++w) {
            const pid_t pid = ::fork();
            // The child leaves through _exit, so no destructor runs in it; otherwise its copy of
            // the QTemporaryDir would remove the folder the other processes are still using.
            if (pid == 0) {
                ::close(start[1]);
                OutputFileSettings settings;
                settings.elsewhereFolder = elsewhere.empty() ? dir.path().toStdString() : elsewhere;
                OutputFile file(target, settings);
                // One letter for each writer, 'a' for the first to 'h' for the eighth, so a mixed
                // output shows in the content alone.
                const std::string content(kSize, static_cast<char>('a' + w));
                // The slow part is done before the gate, which leaves only the commits to run
                // against each other.
                const bool opened = file.open() && file.write(content);
                char go = 0;
                // read returns 0 once every write end is closed. Each child therefore closes its
                // own copy first, and the parent closes its copy after the last fork; one left
                // open would hold them all here.
                const bool released = ::read(start[0], &go, 1) == 0; // all start together
                ::_exit(opened && released && file.commit() ? 0 : 1);
            }
            writers.push_back(pid);
        }
        ::close(start[0]);
        ::close(start[1]);
        for (const pid_t pid : writers) {
            int status = -1;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            // All eight must succeed, so a writer that finds the file locked has to wait for its
            // turn under the default lockWait and not give up.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
        }
        const std::string content = fileText(other);
        // Has to come first and be fatal: it catches a shortened output and makes sure that
        // front() below has a character to return.
        ASSERT_EQ(content.size(), kSize) << round;
        EXPECT_EQ(content.find_first_not_of(content.front()), std::string::npos)
            << round << ": outputs mixed in one file";
    }
}
