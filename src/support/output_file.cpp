#include "output_file.h"

#include <algorithm>
#include <array>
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
#include <pthread.h>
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
// path is read only while its flag is set, which happens after the path is complete; a file is
// created or named and published with signals held, so that no signal falls between the two. An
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

// The signals a file's temporary must not be left behind by: while they are held, a
// temporary file is created or named and published for the handler as one step, and a copy in
// place runs to its end. Faults (SIGSEGV, ...) are not held: held, they would kill at once.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigfillset(&held);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
            sigdelset(&held, fault);
        }
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_{};
};

// The start of a temporary file's name in folder for target: folder + "/" + prefix + the
// target's name, shortened so that with "." and six more characters it still fits nameMax.
std::string temporaryStem(const std::string& folder, const std::string& prefix,
                          const std::string& target, long nameMax) {
    std::string base = baseNameOf(target);
    const std::size_t reserved = prefix.size() + 7;
    const std::size_t room =
        nameMax > static_cast<long>(reserved) ? static_cast<std::size_t>(nameMax) - reserved : 1;
    base.resize(std::min(base.size(), room));
    return folder + "/" + prefix + base + ".";
}

// Six random characters, as mkostemp puts in place of "XXXXXX".
std::string randomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters;
    for (int i = 0; i < 6; ++i) {
        letters += kLetters[pick(random)];
    }
    return letters;
}

// Creates a new named temporary file from stem + "XXXXXX", readable by its owner only, and
// publishes its name for the signal handler before any signal can end the process; the name
// is left in name, the handler's slot in slot. The descriptor, or -1 with errno set.
int createNamedTemporary(const std::string& stem, std::string& name, int& slot) {
    std::string pattern = stem + "XXXXXX";
    const HeldSignals held;
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    name = pattern;
    slot = publishTemporary(name);
    return fd;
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

// Gives the unnamed file open as fd a new name stem + six random characters, published for the
// signal handler in the same step when publish is set. The name, or an empty text with errno
// set.
std::string linkUnnamedAsNew(int fd, const std::string& stem, bool publish, int& slot) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + randomLetters();
        const HeldSignals held;
        if (linkUnnamed(fd, name)) {
            if (publish) {
                slot = publishTemporary(name);
            }
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

// The folder for temporary files away from the target: $TMPDIR where it names one, else /tmp.
std::string temporaryFolder(const std::string& chosen) {
    if (!chosen.empty()) {
        return chosen;
    }
    const char* const named = std::getenv("TMPDIR");
    if (named != nullptr && named[0] == '/') {
        return named;
    }
    return "/tmp";
}

// Where a file is or would be: its folder's device and inode, and its last name.
struct FilePlace {
    dev_t device;
    ino_t inode;
    std::string name;
    bool operator==(const FilePlace&) const = default;
};

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Whether a file of the effective user may replace the existing file info in directory by a
// rename: in a sticky folder (as /tmp) only the file's or the folder's owner may, or root.
bool mayRenameOver(const std::string& directory, const struct stat& info) {
    struct stat folder {};
    if (::stat(directory.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) {
        return true;
    }
    const uid_t user = ::geteuid();
    return user == 0 || user == info.st_uid || user == folder.st_uid;
}

constexpr std::string_view kFileObstacle = "the file may not be written";
constexpr std::string_view kFolderObstacle = "its folder may not be written";

bool isPermissionError(int error) {
    return error == EACCES || error == EPERM;
}

// Writes all of data at offset of fd; false with errno set.
bool writeAllAt(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, std::min<std::size_t>(size, SSIZE_MAX), offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

} // namespace

OutputFile::OutputFile(std::string path, OutputFileSettings settings)
    : path_(std::move(path)), settings_(std::move(settings)) {}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::fail(int error, std::string_view obstacle) {
    if (!failed_) {
        failed_ = true;
        problem_ = std::strerror(error != 0 ? error : EIO);
        if (!obstacle.empty()) {
            problem_ += " (";
            problem_ += obstacle;
            problem_ += ")";
        }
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
        route_ = Route::direct;
        fd_ = ::fcntl(*inherited, F_DUPFD_CLOEXEC, 0);
        return fd_ >= 0 || fail(errno);
    }
    struct stat info {};
    targetExists_ = ::stat(path_.c_str(), &info) == 0;
    if (targetExists_ && S_ISDIR(info.st_mode)) {
        return fail(EISDIR);
    }
    if (targetExists_ && !S_ISREG(info.st_mode)) {
        route_ = Route::direct;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0 || fail(errno, isPermissionError(errno) ? kFileObstacle : "");
    }
    targetMode_ = info.st_mode;
    targetOwner_ = info.st_uid;
    targetGroup_ = info.st_gid;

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
    if (targetExists_ && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(errno, isPermissionError(errno) ? kFileObstacle : "");
    }
    if (targetExists_ && !mayRenameOver(directory, info)) {
        return openElsewhere();
    }
    if (!openBeside(directory, nameMax)) {
        return false;
    }
    if (route_ == Route::inPlace) {
        return true;
    }
    // The new file keeps the old one's permissions, owner and group except a setuid or setgid
    // bit, which new content must not inherit, or gets those any new file would get; the
    // temporary file starts readable by its owner only. Where the owner or group cannot be
    // given to it, the rename would make another user's file the writer's: it is written in
    // place instead.
    if (targetExists_) {
        if (::fchown(fd_, targetOwner_, targetGroup_) != 0) {
            discard();
            return openElsewhere();
        }
        if (::fchmod(fd_, targetMode_ & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) != 0) {
            return fail(errno);
        }
    } else if (::fchmod(fd_, newFileMode()) != 0) {
        return fail(errno);
    }
    return true;
}

bool OutputFile::openBeside(const std::string& directory, long nameMax) {
    // An unnamed file has no name until it is complete, so that nothing, not even SIGKILL,
    // can leave a half-written file behind.
    if (settings_.unnamedTemporary) {
        fd_ = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            route_ = Route::unnamed;
            return true;
        }
        // Refused where the file system has no unnamed files (FUSE, many network file
        // systems); any other reason is the folder's own.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            if (targetExists_ && isPermissionError(errno)) {
                return openElsewhere();
            }
            return fail(errno, isPermissionError(errno) ? kFolderObstacle : "");
        }
    }
    fd_ = createNamedTemporary(temporaryStem(directory, ".", target_, nameMax), temporary_, slot_);
    if (fd_ < 0) {
        if (targetExists_ && isPermissionError(errno)) {
            return openElsewhere();
        }
        return fail(errno, isPermissionError(errno) ? kFolderObstacle : "");
    }
    route_ = Route::named;
    return true;
}

bool OutputFile::openElsewhere() {
    // The complete output is made where the user may make files, and copied into the file at
    // commit(), which keeps its owner, group, permissions and links.
    const std::string folder = temporaryFolder(settings_.elsewhereFolder);
    route_ = Route::inPlace;
    if (settings_.unnamedTemporary) {
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            return true;
        }
    }
    const long nameMax = longestNameIn(folder);
    fd_ = createNamedTemporary(
        temporaryStem(folder, "tamvela-", target_, nameMax < 0 ? NAME_MAX : nameMax), temporary_,
        slot_);
    if (fd_ < 0) {
        return fail(errno, "for its temporary file in " + folder);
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
    const bool direct = route_ == Route::direct;
    // The data must be on the disk before the rename makes it the target's content; a file
    // system may report a failed write only here. Pipes and terminals cannot be synced.
    if (::fsync(fd_) != 0 && !(direct && (errno == EINVAL || errno == EROFS || errno == ENOTSUP))) {
        return fail(errno);
    }
    if (route_ == Route::inPlace) {
        return copyIntoTarget();
    }
    if (route_ == Route::unnamed && !nameUnnamed()) {
        return false;
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) {
        return fail(errno);
    }
    if (direct) {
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
    temporary_ = linkUnnamedAsNew(
        fd_, temporaryStem(directoryOf(target_), ".", target_, nameMax < 0 ? NAME_MAX : nameMax),
        true, slot_);
    return !temporary_.empty() || fail(errno);
}

bool OutputFile::copyIntoTarget() {
    // A signal that would end the process waits until the file is whole again.
    const HeldSignals held;
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) {
        return fail(errno);
    }
    const int target = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (target < 0) {
        return fail(errno, isPermissionError(errno) ? kFileObstacle : "");
    }
    struct stat info {};
    if (::fstat(target, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(target);
        return fail(S_ISREG(info.st_mode) ? error : EINVAL);
    }
    // Room for the whole content is reserved first, so that a full disk fails while the old
    // content is still whole; file systems that cannot reserve it are written as they are.
    if (size > 0) {
        const int reserved = ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, size);
        if (reserved != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
            const int error = errno;
            ::close(target);
            return fail(error);
        }
    }
    std::array<char, 64 * 1024> buffer{};
    off_t offset = 0;
    int error = 0;
    while (offset < size && error == 0) {
        const ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = got < 0 ? errno : EIO;
        } else if (!writeAllAt(target, buffer.data(), static_cast<std::size_t>(got), offset)) {
            error = errno;
        } else {
            offset += got;
        }
    }
    if (error == 0 && ::ftruncate(target, size) != 0) {
        error = errno;
    }
    if (error == 0 && ::fsync(target) != 0) {
        error = errno;
    }
    // New content must not inherit a setuid or setgid bit, as a replaced file loses them.
    if (error == 0 && (info.st_mode & (S_ISUID | S_ISGID)) != 0) {
        ::fchmod(target, info.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID));
    }
    if (::close(target) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0) {
        discard();
        return true;
    }
    // The file is now partly new: the complete output is kept where the user can find it.
    std::string kept = temporary_;
    if (kept.empty()) {
        const std::string folder = temporaryFolder(settings_.elsewhereFolder);
        const long nameMax = longestNameIn(folder);
        int unused = -1;
        kept = linkUnnamedAsNew(
            fd_, temporaryStem(folder, "tamvela-", target_, nameMax < 0 ? NAME_MAX : nameMax),
            false, unused);
    } else {
        withdrawTemporary(std::exchange(slot_, -1));
        temporary_.clear();
    }
    failed_ = true;
    problem_ = std::string(std::strerror(error)) + ": the file is left incomplete; " +
               (kept.empty() ? std::string("its complete content could not be kept")
                             : "its complete content is kept in " + kept);
    discard();
    return false;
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
    // A file that does not exist yet is the one name in one folder, however the folder is
    // spelled ("./", "d/..", a link to it, its absolute path).
    const auto place = [](const std::string& path) -> std::optional<FilePlace> {
        const std::string target = resolvedTarget(path);
        const std::string name = baseNameOf(target);
        struct stat folder {};
        if (name.empty() || name == "." || name == ".." ||
            ::stat(directoryOf(target).c_str(), &folder) != 0) {
            return std::nullopt;
        }
        return FilePlace{folder.st_dev, folder.st_ino, name};
    };
    const auto placeFirst = place(first);
    const auto placeSecond = place(second);
    return placeFirst && placeSecond && *placeFirst == *placeSecond;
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
