#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tamvela {

// Wavelength in metres of a frequency in megahertz, in free space.
constexpr double wavelengthForMegahertz(double megahertz) {
    return 299.792458 / megahertz;
}

// The frequencies the model's numbers mean something for, in MHz. Below 1 MHz the wavelength
// (300 m) exceeds the distances of a model flying field, where the rays' far-field law does
// not hold; above 100 GHz (3 mm) the air absorbs a signal over such distances, which the
// model leaves out.
inline constexpr double kMinMegahertz = 1;
inline constexpr double kMaxMegahertz = 100'000;

// The wavelength in metres of a frequency from kMinMegahertz to kMaxMegahertz; nothing for
// any other.
inline std::optional<double> wavelengthForFrequency(double megahertz) {
    const double lambda = wavelengthForMegahertz(megahertz);
    if (!(megahertz >= kMinMegahertz && megahertz <= kMaxMegahertz) || !std::isnormal(lambda)) {
        return std::nullopt;
    }
    return lambda;
}

// One frequency band: what the window's radio button and a figure's caption call it, the
// value the command line takes, and its wavelength.
struct Band {
    std::string_view label;    // "35 MHz"
    std::string_view toolName; // "35", as in --band 35
    double wavelengthM;
};

// Every band, the window's four first and in the order of its radio buttons. The window's
// bands keep the rounded wavelengths the map was drawn with from the start; the later ones are
// the free-space wavelengths of their frequencies.
inline constexpr std::array<Band, 6> kBands{{
    {"27 MHz", "27", 11.1},
    {"35 MHz", "35", 8.57},
    {"40 MHz", "40", 7.5},
    {"433 MHz", "433", 0.693},
    {"868 MHz", "868", wavelengthForMegahertz(868)},
    {"2400 MHz", "2400", wavelengthForMegahertz(2400)},
}};

// How many of kBands the window offers.
inline constexpr int kWindowBandCount = 4;

// Index in kBands of the band selected at start ("35 MHz").
inline constexpr int kStartBandIndex = 1;

// One map scale: its label and the map's width in metres.
struct MapScale {
    std::string_view label;    // "1 km"
    std::string_view toolName; // "1", as in --scale 1
    std::int32_t widthM;
};

// The window's scales, in the order of its radio buttons.
inline constexpr std::array<MapScale, 3> kMapScales{{
    {"1 km", "1", 1000},
    {"10 km", "10", 10000},
    {"25 km", "25", 25000},
}};

// Index in kMapScales of the scale selected at start ("1 km").
inline constexpr int kStartScaleIndex = 0;

// The map's size in pixels: the window's map, and the tool's and a figure's unless told.
inline constexpr std::int32_t kMapWidthPx = 500;
inline constexpr std::int32_t kMapHeightPx = 300;

} // namespace tamvela
