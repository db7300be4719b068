#pragma once

#include <cstddef>
#include <string>

namespace tamvela {

// How a file is read whole.
struct WholeFileRules {
    std::size_t maxBytes = 0; // a larger file, or an endless device, is refused
    bool regularOnly = false; // refuse a pipe or a device, and never wait for a pipe's writer
    bool dashIsInput = false; // "-" names standard input (left open)
};

// What reading a file whole found: its bytes, or why there are none.
struct WholeFile {
    enum class Problem {
        none,
        unreadable,     // error: the system's reason (a folder is EISDIR)
        notRegularFile, // a pipe or a device where rules ask for a regular file
        tooLarge,       // more than rules.maxBytes
        outOfMemory,    // the bytes did not fit in memory
    };
    std::string bytes;
    Problem problem = Problem::none;
    int error = 0;
};

// The bytes of path, read once by its descriptor, so that a pipe or a device is read as it comes
// and a folder, a failing disk or a closed standard input is an error with the system's reason
// rather than an empty file; at most rules.maxBytes + 1 bytes are read to tell a larger input.
WholeFile readWholeFile(const std::string& path, const WholeFileRules& rules);

} // namespace tamvela
