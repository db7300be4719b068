#pragma once

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tamvela {

// What one run of the real tamvela-map program did.
struct ProgramRun {
    bool exited = false;
    int status = -1; // the exit status, when it exited
    int signal = 0;  // the signal that ended it, when one did
    std::string out;
    std::string err;
};

struct ProgramSetting {
    std::optional<long> addressSpaceBytes; // as ulimit -v
    bool asNobody = false;                 // through runuser -u nobody
    std::string directory;                 // the working directory; empty: this one
    // What standard input reads: this one where unset, the named file, or closed where empty.
    std::optional<std::string> standardInput;
};

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program as nobody can start it: the build tree may lie in a folder only its owner may
// enter (mktemp -d makes such), so nobody runs a copy in a folder of its own that all may read.
inline const std::string& programForNobody() {
    struct Copy {
        Copy() {
            char folder[] = "/tmp/tamvela-for-nobody-XXXXXX";
            if (::mkdtemp(folder) == nullptr) {
                return;
            }
            directory = folder;
            path = directory + "/tamvela-map";
            std::error_code error;
            std::filesystem::permissions(directory, std::filesystem::perms(0755), error);
            std::filesystem::copy_file(TAMVELA_MAP_PROGRAM, path, error);
            std::filesystem::permissions(path, std::filesystem::perms(0755), error);
        }
        ~Copy() {
            std::error_code error;
            std::filesystem::remove_all(directory, error);
        }
        std::string directory;
        std::string path = TAMVELA_MAP_PROGRAM;
    };
    static const Copy copy;
    return copy.path;
}

// Starts the program with args; returns its process id, its output going to outPath and
// errPath.
inline pid_t startProgram(const std::vector<std::string>& args, const ProgramSetting& setting,
                          const std::string& outPath, const std::string& errPath) {
    std::vector<std::string> command;
    if (setting.asNobody) {
        command = {"/usr/sbin/runuser", "-u", "nobody", "--", programForNobody()};
    } else {
        command.push_back(TAMVELA_MAP_PROGRAM);
    }
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    if (!setting.directory.empty() && ::chdir(setting.directory.c_str()) != 0) {
        ::_exit(126);
    }
    if (setting.addressSpaceBytes) {
        const rlimit limit{static_cast<rlim_t>(*setting.addressSpaceBytes),
                           static_cast<rlim_t>(*setting.addressSpaceBytes)};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (setting.standardInput) {
        ::close(0);
        if (!setting.standardInput->empty() &&
            ::open(setting.standardInput->c_str(), O_RDONLY) != 0) {
            ::_exit(126);
        }
    }
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

inline ProgramRun waitForProgram(pid_t pid, const std::string& outPath,
                                 const std::string& errPath) {
    ProgramRun run;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        run.exited = WIFEXITED(status);
        run.status = run.exited ? WEXITSTATUS(status) : -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    run.out = fileText(outPath);
    run.err = fileText(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return run;
}

// Runs the program to its end; its output is kept in two files beside the test.
inline ProgramRun runProgram(const std::vector<std::string>& args,
                             const ProgramSetting& setting = {}) {
    const std::string base = "/tmp/tamvela-program-run-" + std::to_string(::getpid());
    return waitForProgram(startProgram(args, setting, base + ".out", base + ".err"), base + ".out",
                          base + ".err");
}

// Whether runuser can start a program as nobody here (as root, with runuser installed).
inline bool canRunAsNobody() {
    return ::geteuid() == 0 && ::access("/usr/sbin/runuser", X_OK) == 0;
}

} // namespace tamvela
