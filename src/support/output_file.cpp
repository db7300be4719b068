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
#include <random>
#include <utility>
#include <vector>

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

// The named temporary files of the outputs being written, for the signal handler. A slot's
// path is read only while its flag is set, which happens after the path is complete. An
// unnamed temporary file (O_TMPFILE) needs no slot until the moment it is given a name.
constexpr int kTemporarySlots = 8;
char gTemporaryPaths[kTemporarySlots][PATH_MAX + 1];
volatile std::sig_atomic_t gTemporaryPathSet[kTemporarySlots] = {};

int publishTemporary(const std::string& path) {
    if (path.size() > PATH_MAX) {
        return -1;
    }
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
        if (gTemporaryPathSet[slot] == 0) {
            std::memcpy(gTemporaryPaths[slot], path.c_str(), path.size() + 1);
            gTemporaryPathSet[slot] = 1;
            return slot;
        }
    }
    return -1;
}

void withdrawTemporary(int slot) {
    if (slot >= 0) {
        gTemporaryPathSet[slot] = 0;
    }
}

extern "C" void removeTemporaryAndEnd(int signalNumber) {
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
        if (gTemporaryPathSet[slot] != 0) {
            ::unlink(gTemporaryPaths[slot]);
        }
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// A name beside target for a temporary file, "." + its name + "." + six random characters,
// the name shortened where it would pass the longest name the directory takes.
std::string temporaryName(const std::string& target, long nameMax) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string base = baseNameOf(target);
    const std::size_t room = nameMax > 8 ? static_cast<std::size_t>(nameMax) - 8 : 1;
    base.resize(std::min(base.size(), room));
    std::string name = directoryOf(target) + "/." + base + ".";
    for (int i = 0; i < 6; ++i) {
        name += kLetters[pick(random)];
    }
    return name;
}

// The longest file name the directory takes, or -1 with errno set (no such directory, ...).
long longestNameIn(const std::string& directory) {
    errno = 0;
    const long nameMax = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    if (nameMax < 0 && errno == 0) {
        return NAME_MAX; // no limit
    }
    return nameMax;
}

// Gives the unnamed file open as fd the name path; fails with EEXIST where path exists.
bool linkUnnamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    // Without /proc only AT_EMPTY_PATH links a descriptor, for a process that may.
    return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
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
        ::unlink(temporary_.c_str());
        withdrawTemporary(std::exchange(slot_, -1));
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
    // Everything that would make the final rename fail is checked now, before any work: the
    // folder, the name's length, and whether the user may write the file at all, as the
    // shell's ">" would refuse a write-protected file that a rename could still replace.
    const std::string directory = directoryOf(target_);
    const long nameMax = longestNameIn(directory);
    if (nameMax < 0) {
        return fail(errno);
    }
    if (baseNameOf(target_).size() > static_cast<std::size_t>(nameMax)) {
        return fail(ENAMETOOLONG);
    }
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(errno);
    }
    // An unnamed file has no name until it is complete, so that nothing, not even SIGKILL,
    // can leave a half-written file behind.
    fd_ = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamed_ = fd_ >= 0;
    if (!unnamed_) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return fail(errno);
        }
        std::string pattern = temporaryName(target_, nameMax);
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) {
            return fail(errno);
        }
        temporary_ = pattern;
        slot_ = publishTemporary(temporary_);
    }
    // The new file keeps the old one's permissions (and owner, where allowed) except a setuid
    // or setgid bit, which new content must not inherit, or gets those any new file would
    // get; the temporary file starts readable by its owner only.
    if (exists) {
        if (::fchown(fd_, info.st_uid, info.st_gid) != 0) {
            // Only root may give a file away; the content matters more than its owner.
        }
        if (::fchmod(fd_, info.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) != 0) {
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
    if (unnamed_ && !nameUnnamed()) {
        return false;
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) {
        return fail(errno);
    }
    if (direct_) {
        return true;
    }
    if (!temporary_.empty()) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            return fail(errno);
        }
        withdrawTemporary(std::exchange(slot_, -1));
        temporary_.clear();
    }
    // The new name reaches the disk with the directory.
    const int directory = ::open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

bool OutputFile::nameUnnamed() {
    // A new file gets its name at once; an existing one is replaced by a rename from a
    // temporary name, which exists only between the two calls.
    struct stat info {};
    if (::lstat(target_.c_str(), &info) != 0) {
        if (linkUnnamed(fd_, target_)) {
            return true;
        }
        if (errno != EEXIST) {
            return fail(errno);
        }
    }
    const long nameMax = longestNameIn(directoryOf(target_));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(target_, nameMax < 0 ? NAME_MAX : nameMax);
        slot_ = publishTemporary(name);
        if (linkUnnamed(fd_, name)) {
            temporary_ = std::move(name);
            return true;
        }
        const int error = errno;
        withdrawTemporary(std::exchange(slot_, -1));
        if (error != EEXIST) {
            return fail(error);
        }
    }
    return fail(EEXIST);
}

void removeTemporaryFileOnSignals() {
    // Every signal whose default action ends the process.
    std::vector<int> signals{SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                             SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                             SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                             SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
    for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) {
        signals.push_back(realTime);
    }
    for (const int signalNumber : signals) {
        // A signal the caller chose to ignore (nohup, SIGXFSZ in the tool) stays ignored.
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

bool sameFile(const std::string& first, const std::string& second) {
    if (first == second) {
        return true;
    }
    const auto descriptorFirst = ownDescriptorNamed(first);
    const auto descriptorSecond = ownDescriptorNamed(second);
    if (descriptorFirst && descriptorSecond && *descriptorFirst == *descriptorSecond) {
        return true;
    }
    struct stat a {};
    struct stat b {};
    if (::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
    // A file that does not exist yet is the same where the names lead to the same place.
    std::error_code error;
    const auto canonicalFirst = std::filesystem::weakly_canonical(first, error);
    if (error) {
        return false;
    }
    const auto canonicalSecond = std::filesystem::weakly_canonical(second, error);
    return !error && canonicalFirst == canonicalSecond;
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
