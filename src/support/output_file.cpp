#include "output_file.h"
#include "output_file_paths.h"
#include "output_file_temporary.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvela {

using namespace output_detail;

OutputFile::OutputFile(std::string path, OutputFileSettings settings)
    : path_(std::move(path)), settings_(std::move(settings)) {}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::fail(int error, std::string_view obstacle) {
    if (!failed_) {
        failed_ = true;
        errorNumber_ = error != 0 ? error : EIO;
        problem_ = std::strerror(errorNumber_);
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
    if (!targetExists_ && errno == ELOOP) {
        return fail(errno);
    }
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
    // A file with other names (hard links) keeps them only where its content is replaced in
    // place; a rename would leave the other names on the old content.
    if (targetExists_ && (!mayRenameOver(directory, info) || info.st_nlink > 1)) {
        return openElsewhere();
    }
    if (!openBeside(directory, nameMax)) {
        return false;
    }
    if (route_ == Route::inPlace) {
        return true;
    }
    return matchTarget();
}

bool OutputFile::matchTarget() {
    // The new file keeps the old one's permissions, owner and group except a setuid or setgid
    // bit, which new content must not inherit, or gets those any new file would get; the
    // temporary file starts readable by its owner only. Where the owner or group cannot be
    // given to it, the rename would make another user's file the writer's: it is written in
    // place instead. The old file's extended attributes (its access control list among them)
    // come after the mode, which would otherwise narrow the list's mask; where one cannot be
    // given, the file is written in place too, which keeps them all.
    if (targetExists_) {
        if (::fchown(fd_, targetOwner_, targetGroup_) != 0) {
            discard();
            return openElsewhere();
        }
        if (::fchmod(fd_, targetMode_ & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) != 0) {
            return fail(errno);
        }
        if (!copyExtendedAttributes(target_, fd_)) {
            discard();
            return openElsewhere();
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

bool writeWholeFile(const std::string& path, std::string_view data, std::string& problem) {
    OutputFile file(path);
    const bool ok = file.open() && file.write(data) && file.commit();
    if (!ok) {
        problem = file.problem();
    }
    return ok;
}

} // namespace tamvela
