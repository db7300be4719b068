#include "text_to_number.h"

#include "error.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tamvela {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exponents beyond this magnitude are saturated while reading; any such exponent already
// decides between overflow and zero, so the exact figure no longer matters.
constexpr std::int64_t kExponentCap = 1'000'000'000'000LL;

// The value of digits x 10^exponent10 as the nearest double, negated if asked.
// digits holds the significant digits with leading zeros removed.
double decimalToDouble(const std::string& digits, std::int64_t exponent10, bool negative) {
    const double zero = negative ? -0.0 : 0.0;
    if (digits.empty()) {
        return zero;
    }
    const auto count = static_cast<std::int64_t>(digits.size());
    // The value lies in [10^(e + count - 1), 10^(e + count)).
    if (exponent10 + count - 1 >= 309) {
        throwOverflow();
    }
    if (exponent10 + count < -400) {
        return zero; // far below half the smallest subnormal
    }
    // Digits and an exponent only: no decimal point, so no locale can change the reading.
    std::string canonical = digits;
    canonical += 'e';
    canonical += std::to_string(exponent10);
    errno = 0;
    double value = std::strtod(canonical.c_str(), nullptr);
    if (std::isinf(value)) {
        throwOverflow();
    }
    return negative ? -value : value;
}

// How far the reading rule got in a text, and the parts of the number it read there.
struct Reading {
    std::string digits; // every mantissa digit read, leading zeros dropped
    bool anyDigit = false;
    bool negative = false;
    std::int64_t fractionDigits = 0;
    std::int64_t exponent = 0;
    std::size_t end = 0; // where the reading stopped: the text's size when all of it fits
};

Reading readNumber(std::string_view text) {
    Reading r;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        r.negative = text[i] == '-';
        ++i;
    }

    bool inFraction = false;
    while (i < n) {
        const char c = text[i];
        if (isDigit(c)) {
            r.anyDigit = true;
            if (!r.digits.empty() || c != '0') {
                r.digits += c;
            }
            if (inFraction) {
                ++r.fractionDigits;
            }
        } else if ((c == '.' || c == ',') && !inFraction) {
            // A German keypad's decimal key types ","; the first separator is the point
            // whichever it is, and a second one ends the number.
            inFraction = true;
        } else {
            break;
        }
        ++i;
    }

    // An exponent counts only when complete: "E", an optional sign and at least one digit.
    // Anything else from here on ends the reading, and what was read so far is the value, so
    // that a stray blank or letter never drops the sign, the point or the exponent.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            exponentNegative = text[j] == '-';
            ++j;
        }
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) {
                if (r.exponent < kExponentCap) {
                    r.exponent = r.exponent * 10 + (text[j] - '0');
                }
                ++j;
            }
            if (exponentNegative) {
                r.exponent = -r.exponent;
            }
            i = j;
        }
    }
    r.end = i;
    return r;
}

double valueOf(const Reading& r, int powerOfTen) {
    if (!r.anyDigit) {
        return 0.0; // no number at all: a lone sign or point, blanks, letters
    }
    return decimalToDouble(r.digits, r.exponent - r.fractionDigits + powerOfTen, r.negative);
}

} // namespace

std::string_view trimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

double textToNumber(std::string_view text) {
    return valueOf(readNumber(text), 0);
}

std::optional<double> wholeTextToNumber(std::string_view text) {
    const Reading reading = readNumber(text);
    if (!reading.anyDigit || reading.end != text.size()) {
        return std::nullopt;
    }
    return valueOf(reading, 0);
}

LeadingNumber readLeadingNumber(std::string_view text, int powerOfTen) {
    const Reading reading = readNumber(text);
    return {valueOf(reading, powerOfTen), reading.end, reading.anyDigit};
}

} // namespace tamvela
