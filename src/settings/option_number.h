#pragma once

#include "model/text_to_number.h"

#include <cctype>
#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace tamvela {

namespace detail {
std::optional<double> readRealNumber(std::string_view text, std::string& problem);
std::string notAWholeNumber(std::string_view text);
} // namespace detail

// The one reading of every number on the command line: blanks around, an optional "+" or "-",
// then digits; a double may go on with "." or "," as the decimal point and a complete exponent
// and is valued as the window reads its fields, an integer takes digits only. Anything else (a
// second decimal point, a unit, a second sign) or a value beyond the type's range gives no
// value and a problem text that quotes the text.
template <class Number>
std::optional<Number> readNumber(std::string_view text, std::string& problem) {
    if constexpr (std::same_as<Number, double>) {
        return detail::readRealNumber(text, problem);
    } else {
        static_assert(std::integral<Number>);
        std::string_view digits = trimBlanks(text);
        // from_chars takes a "-" but no "+".
        if (digits.size() > 1 && digits.front() == '+' &&
            std::isdigit(static_cast<unsigned char>(digits[1])) != 0) {
            digits.remove_prefix(1);
        }
        Number value{};
        const char* const end = digits.data() + digits.size();
        const auto [stop, error] = std::from_chars(digits.data(), end, value);
        if (digits.empty() || error != std::errc() || stop != end) {
            problem = detail::notAWholeNumber(text);
            return std::nullopt;
        }
        return value;
    }
}

// A receiver voltage the link needs: in uV, and as the user gave it, in the tool's spelling
// ("-95 dBm", "20 dBuV", "10 uV").
struct Threshold {
    double microvolts = 10;
    std::string text = "10 uV";
    bool operator==(const Threshold&) const = default;
};

// The threshold from "10uV", "20dBuV", "-95dBm" (50 ohm) or a bare uV number, the number read
// as readNumber reads it. No value and a problem text for anything else or a voltage below 0.
std::optional<Threshold> readThreshold(std::string_view text, std::string& problem);

} // namespace tamvela
