#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace tamvela {

// How an OutputFile makes its temporary file. The defaults are what both programs use; a test
// turns the unnamed file off to take the road of file systems that have none.
struct OutputFileSettings {
    // An unnamed temporary file (O_TMPFILE) where the file system has one; otherwise, or when
    // off, a named one beside the target.
    bool unnamedTemporary = true;
    // Where the temporary file goes when the target may be written but its folder cannot take
    // a new file: empty for $TMPDIR, or /tmp without it.
    std::string elsewhereFolder;
    // How long a copy in place waits while another program copies into the same file (holds
    // its lock) before it gives up and leaves the file to that one.
    std::chrono::milliseconds lockWait{30000};
};

// One file either program writes, its path taken as bytes. A regular file (or a new one) is
// written into a temporary file beside it (unnamed where the file system allows, else named
// and removed on every failure and on the signals removeTemporaryFileOnSignals covers), which
// replaces the target only once every byte has been written, flushed to the disk and the file
// closed without error; any failure removes the temporary file and leaves the target as it
// was. open() checks the folder, the name's length and the user's right to write an existing
// target, so that a caller that opens first fails before doing any work. A replaced file
// keeps its permissions, owner, group and extended attributes (its access control list), but
// never a setuid or setgid bit nor a program's capabilities. A symbolic link is written
// through, also where the file it names does not exist yet.
//
// Where the user may write the file but not replace it (its folder is not writable, or sticky
// and not his, or its owner, group or an attribute cannot be given to a new file), or where
// the file has other names (hard links) that must keep seeing it, the complete output is made
// in a temporary file elsewhere and then copied over the file's content in place, as editors
// do, holding the file's lock (flock) so that two runs never mix their outputs in it; one that
// finds the lock held past lockWait leaves the file to the other. If that copy fails midway,
// problem() says so and names the complete temporary file, which is kept.
//
// A device or a pipe (/dev/null, a FIFO) is written directly: renaming over it would replace the
// node itself, which root may do. A name of one of the process's own descriptors (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N) is written through that descriptor, so that a shell's ">>" appends
// and nothing else written there is lost.
//
// After the first failure every call returns false and problem() holds the system's own
// reason ("No space left on device", "File too large", ...), and where permissions stood in the
// way, whether the file or its folder did.
//
// Hand-written rather than QSaveFile: that takes the name as a QString, which cannot carry every
// byte a file name may hold, and knows nothing of descriptors or of removing its file on a signal.
class OutputFile {
public:
    explicit OutputFile(std::string path, OutputFileSettings settings = {});
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open();
    bool write(std::string_view data);
    // Makes the written data the target's content. Without it the temporary file goes.
    bool commit();

    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }
    // The system's error number behind problem(), 0 before a failure: for a front end that
    // words the reason in its own language.
    int errorNumber() const { return errorNumber_; }
    // Whether the output goes through a temporary file elsewhere, copied in place at commit().
    bool copiedInPlace() const { return route_ == Route::inPlace; }

private:
    enum class Route { direct, unnamed, named, inPlace };

    bool fail(int error, std::string_view obstacle = {});
    void discard();
    bool openBeside(const std::string& directory, long nameMax);
    bool openElsewhere();
    // Gives the temporary file beside the target the target's owner, group, mode and extended
    // attributes, or a new file's mode; turns to the copy in place where they cannot be given.
    bool matchTarget();
    bool nameUnnamed();
    bool copyIntoTarget();
    // Ends a copy in place that failed midway with error, keeping the complete output.
    bool failMidCopy(int error);

    std::string path_;
    OutputFileSettings settings_;
    std::string target_;    // the file the rename replaces: path_ with a symbolic link resolved
    std::string temporary_; // the temporary file's name; empty while it has none
    std::string problem_;
    int errorNumber_ = 0;
    int fd_ = -1;
    int slot_ = -1; // where the signal handler finds temporary_
    Route route_ = Route::direct;
    bool targetExists_ = false;
    mode_t targetMode_ = 0;
    uid_t targetOwner_ = 0;
    gid_t targetGroup_ = 0;
    bool failed_ = false;
};

// Makes every signal that ends the process by default remove the named temporary files being
// written before it ends the process as they would have, so that an interrupted run leaves no stray
// file behind (the target is untouched either way). For the program's main; not undone.
void removeTemporaryFileOnSignals();

// Whether the two paths name the same file: through a symbolic link or a hard link, as one
// descriptor, or, whether or not the file exists yet, as the same last name in the same folder
// (the same device and inode), however the folder is spelled.
bool sameFile(const std::string& first, const std::string& second);

// Writes data to path through an OutputFile; on failure problem says why.
bool writeWholeFile(const std::string& path, std::string_view data, std::string& problem);

} // namespace tamvela
