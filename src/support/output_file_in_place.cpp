#include "output_file.h"
#include "output_file_paths.h"
#include "output_file_temporary.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The output file's way round a file it may write but not replace: the complete output,
// made elsewhere, copied over the file's content.

namespace tamvela {

using namespace output_detail;

namespace {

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

// Takes the file open as fd for this copy alone, waiting up to wait for a copy of another run
// to end: two copies at once would leave a mix of both. False with errno set, EWOULDBLOCK where
// another still holds it. The lock goes with the descriptor.
bool lockForCopy(int fd, std::chrono::milliseconds wait) {
    constexpr std::chrono::milliseconds kPause{20};
    for (std::chrono::milliseconds waited{0};; waited += kPause) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK || waited >= wait) {
            return false;
        }
        std::this_thread::sleep_for(kPause);
    }
}

} // namespace

bool OutputFile::copyIntoTarget() {
    const int target = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (target < 0) {
        return fail(errno, isPermissionError(errno) ? kFileObstacle : "");
    }
    if (!lockForCopy(target, settings_.lockWait)) {
        const int error = errno;
        ::close(target);
        if (error != EWOULDBLOCK) {
            return fail(error);
        }
        fail(error);
        problem_ = "another program is writing the file; it is left as it was";
        return false;
    }
    // A signal that would end the process waits until the file is whole again.
    const HeldSignals held;
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) {
        const int error = errno;
        ::close(target);
        return fail(error);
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
    return failMidCopy(error);
}

bool OutputFile::failMidCopy(int error) {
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
    errorNumber_ = error;
    problem_ = std::string(std::strerror(error)) + ": the file is left incomplete; " +
               (kept.empty() ? std::string("its complete content could not be kept")
                             : "its complete content is kept in " + kept);
    discard();
    return false;
}

} // namespace tamvela
