/*
 * Reads an input into memory in one pass under a size limit, reporting failure as a Problem value.
 * readWholeFile opens the path or borrows standard input, then checks the descriptor with fstat
 * rather than the path, so that the checks and the read concern the same file even if the path is
 * replaced meanwhile. readBounded then counts the bytes itself, since a pipe announces no size and
 * a file may grow after the check.
 */
#include "support/whole_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvela {

namespace {

using Problem = WholeFile::Problem;

WholeFile failed(Problem problem, int error = 0) {
    WholeFile file;
    file.problem = problem;
    file.error = error;
    return file;
}

// Closes a descriptor the reader opened, never standard input.
class OpenedFile {
public:
    OpenedFile(int descriptor, bool owned) : descriptor_(descriptor), owned_(owned) {}
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile() {
        if (owned_ && descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
    bool owned_;
};

// Up to maxBytes + 1 bytes of descriptor, so that one more than allowed shows a larger input
// without reading it all.
WholeFile readBounded(int descriptor, std::size_t maxBytes) {
    WholeFile file;
    std::array<char, 64 * 1024> block{};
    while (file.bytes.size() <= maxBytes) {
        // With maxBytes 10 and 8 bytes read, at most 3 more are asked for; an eleventh byte ends
        // the loop and proves the input too large.
        const std::size_t wanted = std::min(block.size(), maxBytes + 1 - file.bytes.size());
        const ssize_t got = ::read(descriptor, block.data(), wanted);
        // A signal interrupted the call before any byte was taken, so repeating it loses nothing.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failed(Problem::unreadable, errno);
        }
        if (got == 0) {
            break;
        }
        file.bytes.append(block.data(), static_cast<std::size_t>(got));
    }
    if (file.bytes.size() > maxBytes) {
        return failed(Problem::tooLarge);
    }
    return file;
}

} // namespace

WholeFile readWholeFile(const std::string& path, const WholeFileRules& rules) {
    const bool standardInput = rules.dashIsInput && path == "-";
    int descriptor = STDIN_FILENO;
    if (!standardInput) {
        // Without O_NONBLOCK, opening a pipe waits for its writer.
        descriptor =
            ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (rules.regularOnly ? O_NONBLOCK : 0));
        if (descriptor < 0) {
            return failed(Problem::unreadable, errno);
        }
    }
    // From here each return closes an opened descriptor; errno is copied into the result before
    // that close can change it.
    const OpenedFile file(descriptor, !standardInput);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return failed(Problem::unreadable, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        // Opening a folder for reading succeeds, so the reason is supplied here.
        return failed(Problem::unreadable, EISDIR);
    }
    if (rules.regularOnly && !S_ISREG(status.st_mode)) {
        return failed(Problem::notRegularFile);
    }
    // Refuses a large file before reading any of it; only a regular file's st_size is used.
    if (S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) > rules.maxBytes) {
        return failed(Problem::tooLarge);
    }
    // Growing the string may throw; its partial contents are freed before the failure is built.
    try {
        return readBounded(descriptor, rules.maxBytes);
    } catch (const std::bad_alloc&) {
        return failed(Problem::outOfMemory);
    }
}

} // namespace tamvela
