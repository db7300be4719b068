#include "output_file_temporary.h"
#include "output_file.h"
#include "output_file_paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tamvela {

namespace output_detail {

namespace {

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

extern "C" void removeTemporaryAndEnd(int signalNumber) {
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
        if (gTemporaryPathSet[slot] != 0) {
            ::unlink(gTemporaryPaths[slot]);
        }
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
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

} // namespace

void withdrawTemporary(int slot) {
    if (slot >= 0) {
        gTemporaryPathSet[slot] = 0;
    }
}

std::string temporaryStem(const std::string& folder, const std::string& prefix,
                          const std::string& target, long nameMax) {
    std::string base = baseNameOf(target);
    const std::size_t reserved = prefix.size() + 7;
    const std::size_t room =
        nameMax > static_cast<long>(reserved) ? static_cast<std::size_t>(nameMax) - reserved : 1;
    base.resize(std::min(base.size(), room));
    return folder + "/" + prefix + base + ".";
}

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

} // namespace output_detail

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
        action.sa_handler = output_detail::removeTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace tamvela
