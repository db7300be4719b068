// Reading a settings file's bytes once and bounded, whatever the path names: a file, a pipe,
// a device, standard input.
#include "settings/settings_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvela {

namespace {

using Kind = SettingsFileProblem::Kind;

std::string systemReason(int error) {
    return std::strerror(error);
}

// Closes a descriptor the reader opened, never standard input.
class OpenedFile {
public:
    explicit OpenedFile(int descriptor, bool owned) : descriptor_(descriptor), owned_(owned) {}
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

// Up to kMaxSettingsFileBytes + 1 bytes of descriptor, so that one more than allowed shows a
// larger input without reading it all; nothing, and the system's reason, on a failed read.
std::optional<std::string> readBounded(int descriptor, SettingsFileProblem& problem) {
    std::string bytes;
    char block[65536];
    while (bytes.size() <= kMaxSettingsFileBytes) {
        const std::size_t wanted = std::min(sizeof block, kMaxSettingsFileBytes + 1 - bytes.size());
        const ssize_t got = ::read(descriptor, block, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            problem = {Kind::NotReadable, {}, {}, systemReason(errno), 0};
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
    if (bytes.size() > kMaxSettingsFileBytes) {
        problem = {Kind::TooLarge, {}, {}, {}, 0};
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<std::string> readSettingsBytes(const std::string& path, SettingsSource source,
                                             SettingsFileProblem& problem) {
    problem = {};
    const bool regularOnly = source == SettingsSource::regularFileOnly;
    const bool standardInput = !regularOnly && path == "-";
    int descriptor = STDIN_FILENO;
    if (!standardInput) {
        // Without O_NONBLOCK, opening a pipe waits for its writer, which the window must not.
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
        if (descriptor < 0) {
            problem = {Kind::NotReadable, {}, {}, systemReason(errno), 0};
            return std::nullopt;
        }
    }
    const OpenedFile file(descriptor, !standardInput);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        problem = {Kind::NotReadable, {}, {}, systemReason(errno), 0};
        return std::nullopt;
    }
    if (S_ISDIR(status.st_mode)) {
        problem = {Kind::NotReadable, {}, {}, systemReason(EISDIR), 0};
        return std::nullopt;
    }
    if (regularOnly && !S_ISREG(status.st_mode)) {
        problem = {Kind::NotRegularFile, {}, {}, {}, 0};
        return std::nullopt;
    }
    if (S_ISREG(status.st_mode) &&
        static_cast<std::size_t>(status.st_size) > kMaxSettingsFileBytes) {
        problem = {Kind::TooLarge, {}, {}, {}, 0};
        return std::nullopt;
    }
    return readBounded(descriptor, problem);
}

} // namespace tamvela
