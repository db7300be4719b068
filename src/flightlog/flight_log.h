#pragma once

#include "log_problem.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvela {

// A position on the WGS84 ellipsoid, degrees north and east.
struct GeoPosition {
    double latitudeDeg = 0;
    double longitudeDeg = 0;

    bool operator==(const GeoPosition&) const = default;
};

// One row of a telemetry log, each reading absent where the log has no column for it or the
// row no value.
struct LogRow {
    std::size_t line = 0;                // the row's line in the file, the column names' is 1
    std::string timeText;                // the Time field as logged: "14:02:31.400"
    std::optional<double> timeS;         // seconds after the first row with a time
    std::optional<GeoPosition> position; // none before the GPS has a fix
    std::optional<double> altitudeM;
    // The better of the receiving antennas' RSSI, dBm; none where the link was lost (every
    // antenna 0 dBm, which no receiver reports, or the link quality 0).
    std::optional<double> measuredDbm;
    std::optional<double> powerW; // the transmitter's power, from TPWR in mW

    bool operator==(const LogRow&) const = default;
};

// A telemetry log read whole.
struct FlightLog {
    std::vector<LogRow> rows;
    std::string altitudeColumn;   // the column the heights come from, as named: "Alt(m)"
    bool powerLogged = false;     // the log has a TPWR column
    bool lastLineCut = false;     // its last line ends early (a card removed while writing)
    std::size_t linesSkipped = 0; // lines with another number of fields than the names
};

// Either the log or why it cannot be used.
struct LogRead {
    std::optional<FlightLog> log;
    LogProblem problem = LogProblem::unreadable;
    std::string detail;
};

// The log in bytes: a CSV file of an EdgeTX or OpenTX radio, its first line the column names
// with units in brackets, CR LF or LF line ends, fields quoted or not. A log without a GPS
// column, a fix, an RSSI column or an altitude column is refused with its problem.
LogRead readFlightLog(std::string_view bytes);

// A radio logs a few megabytes an hour; a larger input (or an endless device) is refused before
// it is read whole.
inline constexpr std::size_t kMaxLogBytes = std::size_t{256} << 20;

// The same for a file; "cannot read" with the system's reason where it cannot be read, or why
// it is refused.
LogRead readFlightLogFile(const std::string& path);

} // namespace tamvela
