#pragma once

#include "map_options.h"

#include <string>

namespace tamvela {

// Writes the voltage grid of the map as CSV to options.csvPath, in uV, one line per map row,
// top row first, computed with `threads` threads (0: every core). False with the reason in
// problem when the file cannot be written; a model error leaves through the exception. Either
// way the target stays as it was.
bool writeVoltageCsv(const MapOptions& options, unsigned threads, std::string& problem);

} // namespace tamvela
