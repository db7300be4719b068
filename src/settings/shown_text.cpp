/*
 * Makes arbitrary bytes fit for a message: one loop asks a strict UTF-8 check at each position,
 * then copies the whole sequence or escapes a single byte, and the public functions differ only in
 * the limit they pass.
 */
#include "settings/shown_text.h"

#include <cstddef>

namespace tamvela {

namespace {

// The length of the valid UTF-8 sequence at text[i] that encodes no control character, or 0.
std::size_t printableSequenceAt(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead >= 0x20 && lead < 0x7F) {
        return 1;
    }
    std::size_t length = 0;
    char32_t code = 0;
    // C0 and C1 could only start overlong forms, and F5 upwards only codes past 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    // A sequence cut off by the end must not be read past it.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0U) != 0x80U) {
            return 0;
        }
        code = (code << 6) | (byte(i + k) & 0x3FU);
    }
    // Indexed by length, the smallest code needing that many bytes: E0 80 AF decodes to 0x2F,
    // below 0x800, and is refused.
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code >= shortest[length] && code <= 0x10FFFF &&
                       !(code >= 0xD800 && code <= 0xDFFF) && !(code >= 0x80 && code < 0xA0);
    return valid ? length : 0;
}

// bytes as shownText shows them, up to the first mostCharacters characters and "..." after
// them where more follow.
std::string shownUpTo(const std::string& bytes, std::size_t mostCharacters) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < bytes.size(); ++characters) {
        // Tested only while bytes remain, so text of exactly the limit gets no dots.
        if (characters == mostCharacters) {
            return shown + "...";
        }
        if (const std::size_t length = printableSequenceAt(bytes, i); length > 0) {
            shown.append(bytes, i, length);
            i += length;
            continue;
        }
        // Only one byte is consumed, so decoding resumes right after it: E2 82 41 becomes
        // \xE2\x82A.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xFU];
        ++i;
    }
    return shown;
}

} // namespace

std::string shownText(const std::string& bytes) {
    return shownUpTo(bytes, bytes.size());
}

std::string shownQuote(const std::string& bytes) {
    return shownUpTo(bytes, kQuotedCharacters);
}

} // namespace tamvela
