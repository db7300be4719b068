#pragma once

#include "tools/options/map_options.h"

#include <string>

namespace tamvela {

class OutputFile;
class ProgressLine;

// The first cell of a grid written with its axes, over the heights and left of the distances.
inline constexpr const char* kCsvAxesCorner = "height_m\\distance_m";

// Writes the voltage grid of the map as CSV to file, opened for options.csvPath, in uV, one
// line per map row, top row first (with options.csvAxes, under a row of the columns' distances
// and each after its height, in metres), computed with `threads` threads (0: every core), and
// commits it. False with the reason in problem when the file cannot be written; a model error
// leaves through the exception. Either way the target stays as it was.
bool writeVoltageCsv(const MapOptions& options, unsigned threads, OutputFile& file,
                     std::string& problem, ProgressLine* progress = nullptr);

} // namespace tamvela
