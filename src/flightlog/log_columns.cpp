#include "log_columns.h"

#include <algorithm>
#include <cctype>

namespace tamvela {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool sameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The first column of this sensor (any unit where units is empty), or none.
std::optional<std::size_t> firstOf(const std::vector<ColumnName>& columns, std::string_view sensor,
                                   std::initializer_list<std::string_view> units = {}) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!sameLetters(columns[i].sensor, sensor)) {
            continue;
        }
        if (units.size() == 0 || std::any_of(units.begin(), units.end(), [&](auto unit) {
                return sameLetters(columns[i].unit, unit);
            })) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

ColumnName splitColumnName(std::string_view name) {
    name = trimmed(name);
    const std::size_t open = name.find('(');
    if (open == std::string_view::npos || name.back() != ')') {
        return {std::string(name), {}};
    }
    return {std::string(trimmed(name.substr(0, open))),
            std::string(trimmed(name.substr(open + 1, name.size() - open - 2)))};
}

LogColumns findLogColumns(const std::vector<std::string>& names) {
    std::vector<ColumnName> columns;
    columns.reserve(names.size());
    for (const std::string& name : names) {
        columns.push_back(splitColumnName(name));
    }
    LogColumns found;
    found.date = firstOf(columns, "Date");
    found.time = firstOf(columns, "Time");
    found.gps = firstOf(columns, "GPS");
    // The receiver's RSSI in dBm, which the radio labels dB; the link quality in percent.
    for (const std::string_view antenna : {"1RSS", "2RSS"}) {
        if (const auto column = firstOf(columns, antenna, {"dB", "dBm", ""})) {
            found.rssi.push_back(*column);
        }
    }
    found.linkQuality = firstOf(columns, "RQly");
    found.power = firstOf(columns, "TPWR", {"mW"});
    // Heights count from home's, so the offset of either the barometer's or the GPS's altitude
    // cancels; the first Alt is taken as it is the one every log of a barometer or a GPS has,
    // GAlt where a log has only that.
    for (const std::string_view sensor : {"Alt", "GAlt"}) {
        if (const auto column = firstOf(columns, sensor, {"m", "ft", ""})) {
            found.altitude = column;
            found.altitudeMetresPerUnit = sameLetters(columns[*column].unit, "ft") ? 0.3048 : 1;
            found.altitudeName = std::string(trimmed(names[*column]));
            break;
        }
    }
    return found;
}

} // namespace tamvela
