#pragma once

#include <array>
#include <streambuf>
#include <system_error>

namespace tamvela {

// Reads an open file descriptor as a stream, a failed read reported rather than taken for the
// end: std::cin's buffer reads through stdio, which ends the stream alike whether standard input
// is exhausted, closed or a folder. A failed read throws std::system_error with the system's
// reason, which an istream holds as badbit, or passes on where it was asked to throw for it.
// The descriptor stays open; -1 stands for one that is closed.
class DescriptorInput : public std::streambuf {
public:
    explicit DescriptorInput(int fd) : fd_(fd) {}

protected:
    int_type underflow() override;

private:
    int fd_;
    std::array<char, 64 * 1024> buffer_{};
};

} // namespace tamvela
