#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamvela {

// One file either program writes, its path taken as bytes. A regular file (or a new one) is
// written into a temporary file beside it (unnamed where the file system allows), which
// replaces the target only once every byte has been written, flushed to the disk and the file
// closed without error; any failure removes the temporary file and leaves the target as it
// was. open() checks the folder, the name's length and the user's right to write an existing
// target, so that a caller that opens first fails before doing any work. A replaced file
// keeps its permissions, but never a setuid or setgid bit. A device or a pipe (/dev/null, a FIFO)
// is written directly: renaming over it would replace the node itself, which root may do. A name of
// one of the process's own descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written through
// that descriptor, so that a shell's ">>" appends and nothing else written there is lost.
//
// After the first failure every call returns false and problem() holds the system's own
// reason ("No space left on device", "File too large", ...).
//
// Hand-written rather than QSaveFile: that takes the name as a QString, which cannot carry every
// byte a file name may hold, and knows nothing of descriptors or of removing its file on a signal.
class OutputFile {
public:
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open();
    bool write(std::string_view data);
    // Makes the written data the target's content. Without it the temporary file goes.
    bool commit();

    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    bool fail(int error);
    void discard();
    bool nameUnnamed();

    std::string path_;
    std::string target_;    // the file the rename replaces: path_ with a symbolic link resolved
    std::string temporary_; // the temporary file's name; empty while it has none
    std::string problem_;
    int fd_ = -1;
    int slot_ = -1;        // where the signal handler finds temporary_
    bool unnamed_ = false; // an O_TMPFILE, named only when complete
    bool direct_ = false;
    bool failed_ = false;
};

// Makes every signal that ends the process by default remove the named temporary files being
// written before it ends the process as they would have, so that an interrupted run leaves no stray
// file behind (the target is untouched either way). For the program's main; not undone.
void removeTemporaryFileOnSignals();

// Whether the two paths name the same file: the same name, or through a symbolic link or a
// hard link, whether or not the file exists yet.
bool sameFile(const std::string& first, const std::string& second);

// Writes data to path through an OutputFile; on failure problem says why.
bool writeWholeFile(const std::string& path, std::string_view data, std::string& problem);

} // namespace tamvela
