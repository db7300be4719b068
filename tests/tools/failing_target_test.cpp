// Targets that cannot take the whole file: a full file system, one that fills during the
// write. Whatever fails, the old file stays byte for byte, no temporary file is left, and the
// tool says why with the path and exits 1.

#include "support/output_file.h"
#include "tools/map_tool.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamvela;

namespace {

constexpr const char* kOldContent = "the old file, which must survive\n";

// A folder whose file system is small: a tmpfs of kSizeBytes where mounting is allowed (root),
// otherwise an ordinary folder whose writes the child process limits with RLIMIT_FSIZE.
class SmallFolder {
public:
    static constexpr int kSizeBytes = 64 * 1024;

    SmallFolder() {
        path_ = dir_.filePath(QStringLiteral("small"));
        QDir().mkpath(path_);
        const std::string options = "size=" + std::to_string(kSizeBytes);
        mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0,
                           options.c_str()) == 0;
    }
    ~SmallFolder() {
        if (mounted_) {
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        }
    }
    SmallFolder(const SmallFolder&) = delete;
    SmallFolder& operator=(const SmallFolder&) = delete;

    bool valid() const { return dir_.isValid(); }
    bool mounted() const { return mounted_; }
    QString filePath(const QString& name) const { return path_ + '/' + name; }
    QStringList entries() const {
        return QDir(path_).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Takes up every free byte of a tmpfs.
    void fill() const {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return;
        }
        const QByteArray block(4096, 'x');
        while (filler.write(block) > 0) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) > 0) {
        }
    }

private:
    QTemporaryDir dir_;
    QString path_;
    bool mounted_ = false;
};

struct ChildRun {
    int status = -1;
    std::string err;
};

// Runs the tool in a child process, its file size limited to fileSizeLimit bytes unless that
// is negative, with SIGXFSZ ignored as the program's main does.
ChildRun runToolInChild(const std::vector<std::string>& args, long fileSizeLimit) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        if (fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                               static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::ostringstream out;
        std::ostringstream err;
        const int status = runMapTool(args, out, err);
        const std::string text = err.str();
        if (::write(pipeEnds[1], text.data(), text.size()) < 0) {
            ::_exit(100);
        }
        ::_exit(status);
    }
    ::close(pipeEnds[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        run.err.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

} // namespace

TEST(FailingTarget, OldFileSurvivesAndTheReasonIsReported) {
    enum class When { FullBefore, FillsDuring };
    struct Case {
        const char* name;
        std::vector<std::string> settings; // the output is far larger than the room left
        const char* option;
        When when;
    };
    const std::vector<Case> cases{
        {"PNG, file system full before", {"--size", "60x40"}, "-o", When::FullBefore},
        {"PNG, fills during the write",
         {"--size", "1000x600", "--band", "433"},
         "-o",
         When::FillsDuring},
        {"CSV, file system full before", {"--size", "60x40"}, "--csv", When::FullBefore},
        {"CSV, fills during the write", {"--size", "200x100"}, "--csv", When::FillsDuring},
    };
    bool told = false;
    for (const Case& c : cases) {
        SmallFolder folder;
        ASSERT_TRUE(folder.valid());
        if (!told) {
            std::cout << "[ info     ] full file system: "
                      << (folder.mounted() ? "a 64 KiB tmpfs"
                                           : "mount refused, a file size limit (RLIMIT_FSIZE)")
                      << std::endl;
            told = true;
        }
        const QString old = folder.filePath(QStringLiteral("old-target"));
        {
            QFile file(old);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kOldContent);
        }
        long limit = -1;
        if (c.when == When::FullBefore) {
            if (folder.mounted()) {
                folder.fill();
            } else {
                limit = 0;
            }
        } else if (!folder.mounted()) {
            limit = 16 * 1024;
        }
        const QStringList before = folder.entries();

        auto args = c.settings;
        args.insert(args.end(), {c.option, QFile::encodeName(old).toStdString()});
        const ChildRun run = runToolInChild(args, limit);

        EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
        const std::string reason = folder.mounted() ? "No space left on device" : "File too large";
        EXPECT_NE(
            run.err.find("cannot write " + QFile::encodeName(old).toStdString() + ": " + reason),
            std::string::npos)
            << c.name << ": " << run.err;
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray(kOldContent)) << c.name;
        EXPECT_EQ(folder.entries(), before) << c.name << ": a temporary file was left behind";
    }
}

TEST(FailingTarget, SignalsDuringTheWriteLeaveTheOldFileAndNothingElse) {
    // A large grid or map takes seconds; each signal arrives while it is being computed and
    // written. The old file stays whatever ends the run, and no temporary file is left: every
    // signal that ends the process by default takes it along, and where the file system has
    // unnamed files (O_TMPFILE) not even SIGKILL finds a name to leave behind.
    struct Case {
        int signal;
        const char* option;
        const char* name;
    };
    const std::vector<Case> cases{
        {SIGINT, "--csv", "grid.csv"},  {SIGTERM, "--csv", "grid.csv"},
        {SIGHUP, "--csv", "grid.csv"},  {SIGQUIT, "--csv", "grid.csv"},
        {SIGPIPE, "--csv", "grid.csv"}, {SIGUSR1, "--csv", "grid.csv"},
        {SIGALRM, "--csv", "grid.csv"}, {SIGKILL, "--csv", "grid.csv"},
        {SIGKILL, "-o", "map.png"},     {SIGTERM, "-o", "map.png"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString old = dir.filePath(QString::fromLatin1(c.name));
        {
            QFile file(old);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kOldContent);
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            removeTemporaryFileOnSignals();
            std::ostringstream out;
            std::ostringstream err;
            ::_exit(runMapTool({"--scale", "25", "--size", "8000x6000", "--threads", "1", c.option,
                                QFile::encodeName(old).toStdString()},
                               out, err));
        }
        ASSERT_GT(pid, 0);
        ::usleep(300'000);
        ::kill(pid, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.signal;
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray(kOldContent)) << c.signal << " " << c.option;
        const auto entries = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(entries, QStringList{QString::fromLatin1(c.name)})
            << c.signal << " " << c.option << ": " << entries.join(' ').toStdString();
    }
}
