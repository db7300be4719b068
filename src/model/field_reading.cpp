#include "field_reading.h"

#include "checked_math.h"
#include "text_to_number.h"
#include "units.h"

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

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A unit as the fields take it: the first exactLeading characters as written, the rest in any
// case. "mW" keeps its "m" exact, for "MW" would be megawatts; the decibel units and "W" take
// any case ("dbm", "w"), which names nothing else.
struct Unit {
    std::string_view text;
    std::size_t exactLeading = 0;
};

bool matches(std::string_view text, const Unit& unit) {
    if (text.size() != unit.text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool same =
            i < unit.exactLeading ? text[i] == unit.text[i] : lower(text[i]) == lower(unit.text[i]);
        if (!same) {
            return false;
        }
    }
    return true;
}

// What follows the leading number: a unit among units (or none), blanks aside; the unit's
// index, -1 for none, or nothing when the rest is something else.
template <std::size_t N>
std::optional<int> unitAfter(std::string_view rest, const Unit (&units)[N]) {
    rest = withoutBlanks(rest);
    if (rest.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (matches(rest, units[i])) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// 10^(decibels / 10), in extended precision and stored once; raises the overflow
// error when that is beyond a double.
double fromDecibels(double decibels) {
    return storeDouble(powerFactorOfDb(decibels));
}

// A half-wave dipole's gain over the isotropic antenna.
constexpr double kDipoleGainDbi = 2.15;

} // namespace

FieldReading readPowerField(std::string_view text) {
    static constexpr Unit kUnits[] = {{"W"}, {"mW", 1}, {"dBm"}};
    const LeadingNumber number = readLeadingNumber(text);
    const std::optional<int> unit = unitAfter(text.substr(number.end), kUnits);
    if (!number.anyDigit || !unit) {
        return {number.value, false};
    }
    switch (*unit) {
    case 1:
        // Read again a thousand times smaller, so that 100 mW is the double nearest 0.1.
        return {readLeadingNumber(text, -3).value, true};
    case 2:
        // dBm is ten times the power's logarithm in mW: 20 dBm is 0.1 W.
        return {fromDecibels(number.value - 30), true};
    default:
        return {number.value, true};
    }
}

FieldReading readGainField(std::string_view text) {
    // A dipole's gain is 2.15 dBi, so a gain in dBd is 2.15 dB more in dBi; a plain "dB" is
    // read as dBi, the reference a transmitter's data sheet means.
    static constexpr Unit kUnits[] = {{"dBi"}, {"dB"}, {"dBd"}};
    const LeadingNumber number = readLeadingNumber(text);
    const std::optional<int> unit = unitAfter(text.substr(number.end), kUnits);
    if (!number.anyDigit || !unit) {
        return {number.value, false};
    }
    switch (*unit) {
    case 0:
    case 1:
        return {fromDecibels(number.value), true};
    case 2:
        // Added in double, so that "0 dBd" is exactly "2.15 dBi".
        return {fromDecibels(number.value + kDipoleGainDbi), true};
    default:
        return {number.value, true};
    }
}

} // namespace tamvela
