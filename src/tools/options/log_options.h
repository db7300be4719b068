#pragma once

#include "tools/options/map_options.h"

#include <string>

namespace tamvela {

// What --log, --log-csv and --home do with their values; each returns what is wrong with the
// value, or an empty text.
std::string applyLogFile(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyLogCsvFile(const std::string& spelled, const std::string& value,
                            MapOptions& options);
std::string applyHome(const std::string& spelled, const std::string& value, MapOptions& options);

// What is wrong with the log's options taken together (an output of the log without --log,
// standard input read twice); empty where nothing is.
std::string logOptionsProblem(const MapOptions& options);

} // namespace tamvela
