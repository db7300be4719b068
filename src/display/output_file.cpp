#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvela {

namespace {

std::string directoryOf(const std::string& path) {
    const std::string directory = std::filesystem::path(path).parent_path().native();
    return directory.empty() ? "." : directory;
}

std::string baseNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().native();
}

// The file a rename must replace: a symbolic link is followed, so that the link stays and the
// file it names gets the new content, as writing the file in place would do.
std::string resolvedTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char* const resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path; // a link to nothing: the new file replaces the link
    }
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// The descriptor number in a name such as /dev/fd/1, /proc/self/fd/1 or /dev/stdout, or in a
// symbolic link that leads to one: a name of one of this process's own open descriptors.
std::optional<int> ownDescriptorNamed(std::string path) {
    const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/",
                                    "/proc/" + std::to_string(::getpid()) + "/fd/"};
    for (int hop = 0; hop < 40; ++hop) {
        if (path == "/dev/stdout") {
            return 1;
        }
        if (path == "/dev/stderr") {
            return 2;
        }
        for (const std::string& prefix : prefixes) {
            if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
                int fd = -1;
                const char* const first = path.c_str() + prefix.size();
                const char* const last = path.c_str() + path.size();
                const auto [end, error] = std::from_chars(first, last, fd);
                if (error == std::errc() && end == last) {
                    return fd;
                }
            }
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) {
            return std::nullopt;
        }
        const std::string next(link, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : directoryOf(path) + "/" + next;
    }
    return std::nullopt;
}

// The temporary file being written, for the signal handler: the tool writes one file at a time.
// The handler reads only what is published by the flag, after the path is complete.
char gTemporaryPath[PATH_MAX + 1];
volatile std::sig_atomic_t gTemporaryPathSet = 0;

void publishTemporary(const std::string& path) {
    if (path.size() <= PATH_MAX) {
        std::memcpy(gTemporaryPath, path.c_str(), path.size() + 1);
        gTemporaryPathSet = 1;
    }
}

void withdrawTemporary() {
    gTemporaryPathSet = 0;
}

extern "C" void removeTemporaryAndEnd(int signalNumber) {
    if (gTemporaryPathSet != 0) {
        ::unlink(gTemporaryPath);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::fail(int error) {
    if (!failed_) {
        failed_ = true;
        problem_ = std::strerror(error != 0 ? error : EIO);
    }
    discard();
    return false;
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        withdrawTemporary();
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool OutputFile::open() {
    if (failed_) {
        return false;
    }
    if (path_.empty()) {
        return fail(ENOENT);
    }
    // An open descriptor named by path (-o /dev/stdout, --csv /dev/fd/3) is written through
    // itself: opened anew it would start at the beginning of the file behind it and cut it
    // short, and a rename would replace that file, so whatever the shell set up (">>" to
    // append, output shared with other lines) would be lost.
    if (const auto inherited = ownDescriptorNamed(path_)) {
        direct_ = true;
        fd_ = ::fcntl(*inherited, F_DUPFD_CLOEXEC, 0);
        return fd_ >= 0 || fail(errno);
    }
    struct stat info {};
    const bool exists = ::stat(path_.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        return fail(EISDIR);
    }
    direct_ = exists && !S_ISREG(info.st_mode);
    if (direct_) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0 || fail(errno);
    }

    target_ = resolvedTarget(path_);
    std::string pattern = directoryOf(target_) + "/." + baseNameOf(target_) + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        return fail(errno);
    }
    temporary_ = pattern;
    publishTemporary(temporary_);
    // The new file keeps the old one's permissions (and owner, where allowed), or gets those
    // any new file would get; the temporary file starts readable by its owner only.
    if (exists) {
        if (::fchown(fd_, info.st_uid, info.st_gid) != 0) {
            // Only root may give a file away; the content matters more than its owner.
        }
        if (::fchmod(fd_, info.st_mode & 07777) != 0) {
            return fail(errno);
        }
    } else if (::fchmod(fd_, newFileMode()) != 0) {
        return fail(errno);
    }
    return true;
}

bool OutputFile::write(std::string_view data) {
    if (failed_ || fd_ < 0) {
        return failed_ ? false : fail(EBADF);
    }
    while (!data.empty()) {
        // A write may take less than it was given (the disk filling up, a size limit, a
        // signal); the rest goes in the next one, which then reports why it cannot.
        const ssize_t written =
            ::write(fd_, data.data(), std::min<std::size_t>(data.size(), SSIZE_MAX));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        if (written == 0) {
            return fail(EIO);
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool OutputFile::commit() {
    if (failed_ || fd_ < 0) {
        return failed_ ? false : fail(EBADF);
    }
    // The data must be on the disk before the rename makes it the target's content; a file
    // system may report a failed write only here. Pipes and terminals cannot be synced.
    if (::fsync(fd_) != 0 &&
        !(direct_ && (errno == EINVAL || errno == EROFS || errno == ENOTSUP))) {
        return fail(errno);
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) {
        return fail(errno);
    }
    if (direct_) {
        return true;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return fail(errno);
    }
    withdrawTemporary();
    temporary_.clear();
    // The rename itself reaches the disk with the directory.
    const int directory = ::open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

void removeTemporaryFileOnSignals() {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller chose to ignore (nohup) stays ignored.
        struct sigaction previous {};
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = removeTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

bool writeWholeFile(const std::string& path, std::string_view data, std::string& problem) {
    OutputFile file(path);
    const bool ok = file.open() && file.write(data) && file.commit();
    if (!ok) {
        problem = file.problem();
    }
    return ok;
}

} // namespace tamvela
