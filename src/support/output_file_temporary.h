#pragma once

// The temporary files an output is made in: their names, the unnamed file given a name, and
// the signal handler that removes a named one when a signal ends the process. For the output
// file's own sources only.

#include <string>

#include <csignal>

#include <pthread.h>

namespace tamvela::output_detail {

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

// Ends the signal handler's watch over the temporary file in slot (-1: none).
void withdrawTemporary(int slot);

// The start of a temporary file's name in folder for target: folder + "/" + prefix + the
// target's name, shortened so that with "." and six more characters it still fits nameMax.
std::string temporaryStem(const std::string& folder, const std::string& prefix,
                          const std::string& target, long nameMax);

// Creates a new named temporary file from stem + "XXXXXX", readable by its owner only, and
// publishes its name for the signal handler before any signal can end the process; the name
// is left in name, the handler's slot in slot. The descriptor, or -1 with errno set.
int createNamedTemporary(const std::string& stem, std::string& name, int& slot);

// Gives the unnamed file open as fd the name path; fails with EEXIST where path exists.
bool linkUnnamed(int fd, const std::string& path);

// Gives the unnamed file open as fd a new name stem + six random characters, published for the
// signal handler in the same step when publish is set. The name, or an empty text with errno
// set.
std::string linkUnnamedAsNew(int fd, const std::string& stem, bool publish, int& slot);

// The folder for temporary files away from the target: the chosen one, else $TMPDIR where it
// names one, else /tmp.
std::string temporaryFolder(const std::string& chosen);

} // namespace tamvela::output_detail
