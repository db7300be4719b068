/*
 * Refills a stream buffer straight from a descriptor, keeping the end of input apart from a failed
 * read, which is thrown.
 */
#include "descriptor_input.h"

#include <cerrno>

#include <unistd.h>

namespace tamvela {

DescriptorInput::int_type DescriptorInput::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
            return traits_type::to_int_type(*gptr());
        }
        if (got == 0) {
            return traits_type::eof();
        }
        // EINTR means a signal came before any byte was read, so the loop tries again.
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category());
        }
    }
}

} // namespace tamvela
