#pragma once

#include "model/scenario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamvela {

// Everything one run of tamvela-map is asked to do.
struct MapOptions {
    Scenario scenario;               // the window's start scenario unless an option changes it
    std::string bandText = "35 MHz"; // the band or frequency as the caption names it
    int scaleIndex = 0;              // "1 km"
    int width = 500;                 // map size in pixels, as the window's image
    int height = 300;
    unsigned threads = 0;                                      // 0: every core
    std::string mapPath;                                       // -o
    std::string mapFormat = "png";                             // from -o's extension
    std::string csvPath;                                       // --csv
    std::vector<std::pair<std::int32_t, std::int32_t>> points; // --at, distance and height in m
    std::vector<std::int32_t> rangeHeights;                    // --range, whole metres
    std::string figurePath;                                    // --figure
    std::vector<std::int32_t> profileHeights;                  // --profile, whole metres
    std::string title;                                         // --title
    double thresholdMicrovolts = 10; // --threshold: where the coloured bands begin
    bool help = false;
    bool version = false;
};

// Either options or a message that says what was wrong with the command line.
struct ParseResult {
    std::optional<MapOptions> options;
    std::string error;
};

ParseResult parseMapOptions(const std::vector<std::string>& args);

// dBuV minus dBm for a receiver input of 50 ohm: 1 mW there is 223,607 uV, about 107 dBuV.
inline constexpr double kDbmToDbuv = 107;

// A number written out in full: blanks around, then an optional sign, digits with "." as the
// decimal point and an optional complete exponent, valued as the window reads its fields.
// Anything else (a comma, a unit, a stray character) gives no value and a problem text that
// quotes the text; so does a value beyond the range of a double.
std::optional<double> strictNumber(std::string_view text, std::string& problem);

// A receiver voltage in uV from "10uV", "20dBuV", "-95dBm" (50 ohm) or a bare uV number.
std::optional<double> thresholdMicrovolts(std::string_view text, std::string& problem);

// The lossless formats -o writes ("png", "bmp", "ppm", and "tif", "tiff" where Qt has TIFF)
// and the one a file name asks for: its extension, PNG without one, no value for any other.
std::vector<std::string> mapImageFormats();
std::optional<std::string> mapImageFormatFor(const std::string& path);

// Wavelength in m of a frequency in MHz.
double wavelengthForMegahertz(double megahertz);

// The --help text.
std::string mapUsage();

} // namespace tamvela
