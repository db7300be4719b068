#include "output_file_paths.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include <sys/xattr.h>

// The extended attributes a replaced file passes on to its successor: an access control list
// (system.posix_acl_access), a user's tags, a security label.

namespace tamvela::output_detail {

namespace {

// The names of path's extended attributes, each ended by a zero byte; false with errno set.
bool attributeNames(const std::string& path, std::vector<char>& names) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size <= 0) {
            names.clear();
            return size == 0;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) { // ERANGE: one was added meanwhile
            return false;
        }
    }
    return false;
}

// The value of path's attribute name; false with errno set, ENODATA where it went meanwhile.
bool attributeValue(const std::string& path, const char* name, std::vector<char>& value) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    return false;
}

} // namespace

bool copyExtendedAttributes(const std::string& from, int to) {
    std::vector<char> names;
    if (!attributeNames(from, names)) {
        // A file system without them has none to lose.
        return errno == ENOTSUP;
    }
    std::vector<char> value;
    for (std::size_t start = 0; start < names.size();) {
        const char* const name = names.data() + start;
        start += std::char_traits<char>::length(name) + 1;
        // New content must not inherit a program's capabilities, as it loses a setuid bit.
        if (std::string_view(name) == "security.capability") {
            continue;
        }
        if (!attributeValue(from, name, value)) {
            if (errno == ENODATA) {
                continue;
            }
            return false;
        }
        if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace tamvela::output_detail
