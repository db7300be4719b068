#include "field_reading.h"

#include "checked_math.h"
#include "text_to_number.h"

#include <cmath>
#include <optional>

namespace tamvela {

namespace {

bool isBlank(char c) {
    return c == ' ';
}

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalIgnoringCase(std::string_view text, std::string_view unit) {
    if (text.size() != unit.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(unit[i])) {
            return false;
        }
    }
    return true;
}

// What follows the leading number: a unit among units (or none), blanks aside; the unit's
// index, -1 for none, or nothing when the rest is something else.
template <std::size_t N>
std::optional<int> unitAfter(std::string_view rest, const std::string_view (&units)[N]) {
    rest = withoutBlanks(rest);
    if (rest.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (equalIgnoringCase(rest, units[i])) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

} // namespace

FieldReading readPowerField(std::string_view text) {
    static constexpr std::string_view kUnits[] = {"W", "mW"};
    const LeadingNumber number = readLeadingNumber(text);
    const std::optional<int> unit = unitAfter(text.substr(number.end), kUnits);
    if (!number.anyDigit || !unit) {
        return {number.value, false};
    }
    if (*unit == 1) {
        // Read again a thousand times smaller, so that 100 mW is the double nearest 0.1.
        return {readLeadingNumber(text, -3).value, true};
    }
    return {number.value, true};
}

FieldReading readGainField(std::string_view text) {
    static constexpr std::string_view kUnits[] = {"dBi"};
    const LeadingNumber number = readLeadingNumber(text);
    const std::optional<int> unit = unitAfter(text.substr(number.end), kUnits);
    if (!number.anyDigit || !unit) {
        return {number.value, false};
    }
    if (*unit == 0) {
        return {storeDouble(std::pow(10.0L, static_cast<long double>(number.value) / 10)), true};
    }
    return {number.value, true};
}

} // namespace tamvela
