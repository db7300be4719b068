#pragma once

#include "flightlog/flight_log.h"
#include "flightlog/log_comparison.h"
#include "tools/options/map_options.h"

#include <iosfwd>
#include <optional>
#include <string>

class QJsonObject;

namespace tamvela {

class OutputFile;

// The flight log of --log and its rows beside the settings' prediction.
struct Flight {
    FlightLog log;
    LogComparison comparison;
};

// Reads the log of options' --log ("-": in) and sets it beside options' settings. The exit
// status 2 with the reason on err where the log cannot be used; nothing otherwise, flight then
// holding it (left empty without --log).
std::optional<int> readFlight(const MapOptions& options, std::istream& in,
                              std::optional<Flight>& flight, std::ostream& err);

// The summary's lines of text, each ending in a newline.
std::string flightSummaryLines(const Flight& flight, const MapOptions& options);

// The log's rows and summary as --json's "log" member.
QJsonObject flightJson(const Flight& flight);

// The log's rows as CSV: a line of column names, then a line a row, every digit, empty where
// a row has no value; false with the reason on err.
bool writeFlightCsv(const Flight& flight, const std::string& name, OutputFile& file,
                    std::ostream& err);

} // namespace tamvela
