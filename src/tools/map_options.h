#pragma once

#include "model/scenario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamvela {

// Everything one run of tamvela-map is asked to do.
struct MapOptions {
    Scenario scenario;  // the window's start scenario unless an option changes it
    int bandIndex = 1;  // "35 MHz"
    int scaleIndex = 0; // "1 km"
    int width = 500;    // map size in pixels, as the window's image
    int height = 300;
    unsigned threads = 0;                                      // 0: every core
    std::string pngPath;                                       // -o
    std::string csvPath;                                       // --csv
    std::vector<std::pair<std::int32_t, std::int32_t>> points; // --at, distance and height in m
    bool help = false;
    bool version = false;
};

// Either options or a message that says what was wrong with the command line.
struct ParseResult {
    std::optional<MapOptions> options;
    std::string error;
};

ParseResult parseMapOptions(const std::vector<std::string>& args);

// The --help text.
std::string mapUsage();

} // namespace tamvela
