#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvela {

// A column name as the radio writes it, "1RSS(dB)": the sensor's name and the unit in brackets
// (empty where there is none), each without the blanks around it.
struct ColumnName {
    std::string sensor;
    std::string unit;
};
ColumnName splitColumnName(std::string_view name);

// Where the columns a flight needs stand in a row, by index; none where the log lacks one. A
// sensor named twice (EdgeTX writes Alt(m) for the barometer and for the GPS) is taken where
// it stands first.
struct LogColumns {
    std::optional<std::size_t> date;
    std::optional<std::size_t> time;
    std::optional<std::size_t> gps;
    std::vector<std::size_t> rssi; // 1RSS, 2RSS: one a receiving antenna
    std::optional<std::size_t> linkQuality;
    std::optional<std::size_t> power;    // TPWR in mW
    std::optional<std::size_t> altitude; // Alt, else GAlt
    double altitudeMetresPerUnit = 1;    // 0.3048 for a height in feet
    std::string altitudeName;            // the altitude column's name as logged: "Alt(m)"
};

// The columns of a log whose first line names them.
LogColumns findLogColumns(const std::vector<std::string>& names);

} // namespace tamvela
