/*
 * Formats a double so that reading the text back restores its value.
 */
#include "tools/number_format.h"

#include <charconv>

namespace tamvela {

void appendNumber(std::string& text, double value) {
    // A finite value needs at most 24 characters, as -1.7976931348623157e+308 does.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    text.append(buffer, result.ptr);
}

} // namespace tamvela
