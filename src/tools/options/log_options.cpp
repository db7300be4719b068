/*
 * Takes the log's file names and home position, one option at a time, and stores a value in
 * MapOptions only once it has passed its own check. Conflicts between options are left to
 * logOptionsProblem, which parseMapOptions calls after all arguments are applied, since a partner
 * option may stand later on the command line.
 */
#include "tools/options/log_options.h"

#include "settings/option_number.h"

#include <algorithm>
#include <cmath>

namespace tamvela {

namespace {

std::string fileName(std::string& target, const std::string& spelled, const std::string& value) {
    // An empty name would otherwise read as "no file asked for" and be skipped silently.
    if (value.empty()) {
        return "option " + spelled + " needs a file name, not an empty text";
    }
    target = value;
    return {};
}

} // namespace

std::string applyLogFile(const std::string& spelled, const std::string& value,
                         MapOptions& options) {
    return fileName(options.logPath, spelled, value);
}

std::string applyLogCsvFile(const std::string& spelled, const std::string& value,
                            MapOptions& options) {
    return fileName(options.logCsvPath, spelled, value);
}

std::string applyHome(const std::string& spelled, const std::string& value, MapOptions& options) {
    const std::string rule = "LAT,LON in degrees, \".\" as the decimal point (the comma parts "
                             "them), LAT from -90 to 90, LON from -180 to 180";
    const auto bad = [&] { return "option " + spelled + ": '" + value + "' is not " + rule; };
    const std::size_t comma = value.find(',');
    // Exactly one comma may stand in the value: 47.5,-3.25 splits into 47.5 and -3.25, while
    // 47,5,-3,25 has three and is refused.
    if (comma == std::string::npos || value.find(',', comma + 1) != std::string::npos) {
        return bad();
    }
    std::string problem;
    const auto latitude = readNumber<double>(value.substr(0, comma), problem);
    const auto longitude = readNumber<double>(value.substr(comma + 1), problem);
    // Written as !(x <= limit) so that a NaN, for which the comparison is false, would be refused
    // too; the limits 90 and 180 themselves pass.
    if (!latitude || !longitude || !(std::fabs(*latitude) <= 90) ||
        !(std::fabs(*longitude) <= 180)) {
        return bad();
    }
    options.logHome = std::pair(*latitude, *longitude);
    return {};
}

std::string logOptionsProblem(const MapOptions& options) {
    if (options.logPath.empty() && !options.logCsvPath.empty()) {
        return "--log-csv writes the rows of a flight log: give --log FILE too";
    }
    if (options.logPath.empty() && options.logHome) {
        return "--home places the rows of a flight log: give --log FILE too";
    }
    const bool pointsFromInput =
        std::any_of(options.queries.begin(), options.queries.end(), [](const Query& q) {
            return q.kind == Query::Kind::pointFile && q.path == "-";
        });
    if (options.logPath == "-" && (options.settingsFromInput || pointsFromInput)) {
        return "--log -: standard input can be read only once";
    }
    const bool outputToStandard = options.mapPath == "-" || options.figurePath == "-" ||
                                  options.csvPath == "-" || options.logCsvPath == "-";
    // The summary would mix with a picture or table sent to the same stream, so --log flight.csv
    // -o - is refused.
    if (!options.logPath.empty() && outputToStandard) {
        return "--log prints its summary to standard output, which an output of - takes: write "
               "that output to a file";
    }
    return {};
}

} // namespace tamvela
