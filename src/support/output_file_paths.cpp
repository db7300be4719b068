/*
 * Works out where a write to a path would really land, and compares two paths by that. Where
 * realpath cannot help, links are followed one readlink at a time, up to 40 hops, with a relative
 * link read against the folder that holds it. sameFile joins the pieces, going from the cheapest
 * proof to the last resort: equal text, equal descriptor, equal inode, then equal folder and name.
 * The other functions tell what a replacing file would meet: name length, mode and sticky folders.
 */
#include "output_file_paths.h"
#include "output_file.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace tamvela {

namespace output_detail {

std::string directoryOf(const std::string& path) {
    // A bare "out.png" has an empty parent, which becomes "." so that the result can be handed to
    // stat or joined with "/".
    const std::string directory = std::filesystem::path(path).parent_path().native();
    return directory.empty() ? "." : directory;
}

std::string baseNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().native();
}

std::string resolvedTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    // Given null, realpath allocates the result, so it is copied and freed here. It needs the
    // whole path to exist, so a dangling link gives null and goes on to the loop below.
    char* const resolved = ::realpath(path.c_str(), nullptr);
    if (resolved != nullptr) {
        std::string target = resolved;
        std::free(resolved);
        return target;
    }
    // A link to a file that does not exist yet: the file is made where the link leads, as
    // an editor writing through the link would; the link stays.
    std::string target = path;
    for (int hop = 0; hop < 40; ++hop) {
        char link[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), link, sizeof link);
        // The usual way out: readlink fails on a name that is not a link or does not exist, and
        // target is then the end of the chain. A full buffer may hold a link cut short, so it is
        // not followed.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) {
            return target;
        }
        const std::string next(link, static_cast<std::size_t>(length));
        // With target "out/latest" linking to "run.png", the next target is "out/run.png".
        target = next.front() == '/' ? next : directoryOf(target) + "/" + next;
    }
    return path; // a loop of links, which opening the folder then reports
}

std::optional<int> ownDescriptorNamed(std::string path) {
    const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/",
                                    "/proc/" + std::to_string(::getpid()) + "/fd/"};
    for (int hop = 0; hop < 40; ++hop) {
        // Names are tested before readlink, because /proc/self/fd/1 is itself a link: following it
        // would lead to the file behind the descriptor and lose the number.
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
                // The whole rest must be a number that fits an int: "/dev/fd/1" gives 1, while
                // "/dev/fd/1x" is treated as an ordinary path.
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

long longestNameIn(const std::string& directory) {
    // pathconf returns -1 both for an error and for no limit, and only errno tells them apart, so
    // it is cleared first.
    errno = 0;
    const long nameMax = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    if (nameMax < 0 && errno == 0) {
        return NAME_MAX; // no limit
    }
    return nameMax;
}

mode_t newFileMode() {
    // umask gives the old mask only while setting a new one, so the second call puts it back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A mask of 022 gives 0644.
    return static_cast<mode_t>(0666 & ~mask);
}

bool mayRenameOver(const std::string& directory, const struct stat& info) {
    struct stat folder {};
    if (::stat(directory.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) {
        return true;
    }
    const uid_t user = ::geteuid();
    return user == 0 || user == info.st_uid || user == folder.st_uid;
}

bool isPermissionError(int error) {
    return error == EACCES || error == EPERM;
}

} // namespace output_detail

using namespace output_detail;

namespace {

// Where a file is or would be: its folder's device and inode, and its last name.
struct FilePlace {
    dev_t device;
    ino_t inode;
    std::string name;
    bool operator==(const FilePlace&) const = default;
};

} // namespace

bool sameFile(const std::string& first, const std::string& second) {
    if (first == second) {
        return true;
    }
    const auto descriptorFirst = ownDescriptorNamed(first);
    const auto descriptorSecond = ownDescriptorNamed(second);
    // "/dev/stdout" and "/proc/self/fd/1" both give 1. Different numbers settle nothing, as two
    // descriptors can lead to one file, so the checks go on.
    if (descriptorFirst && descriptorSecond && *descriptorFirst == *descriptorSecond) {
        return true;
    }
    struct stat a {};
    struct stat b {};
    // Where both exist, the inode alone decides, which also catches two hard links to one file. An
    // inode number is unique only within its device, hence both fields.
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
    // A place that could not be found counts as different.
    return placeFirst && placeSecond && *placeFirst == *placeSecond;
}

} // namespace tamvela
