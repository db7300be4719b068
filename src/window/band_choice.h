#pragma once

#include "model/bands.h"

#include <QString>

#include <array>
#include <string>

namespace tamvela {

// The band the window computes with: one of kBands, or any frequency in MHz.
struct BandChoice {
    int bandIndex = kStartBandIndex; // in kBands; -1 when megahertz names the frequency
    double megahertz = 0;

    static BandChoice band(int index) { return {index, 0}; }
    static BandChoice frequency(double mhz) { return {-1, mhz}; }
    bool isFrequency() const { return bandIndex < 0; }
    bool operator==(const BandChoice&) const = default;
};

// The bands the band menu offers beside the radio buttons: their index in kBands and how the
// menu and the group's caption name them.
struct MenuBand {
    int bandIndex;
    const char* caption;
};
inline constexpr std::array<MenuBand, 2> kMenuBands{{{4, "868 MHz"}, {5, "2,4 GHz"}}};

// The wavelength in metres the model takes for the band.
double wavelengthOf(const BandChoice& band);

// How the window names the band: "35 MHz", "2,4 GHz", "144,5 MHz" (a German decimal comma).
QString bandCaption(const BandChoice& band);

// How a figure's caption and the map tool name it: "2400 MHz", "144.5 MHz".
std::string bandFigureText(const BandChoice& band);

// The number of MHz as the map tool's --frequency takes it: the shortest text that reads back
// as the same double ("144.5").
std::string megahertzText(double megahertz);

// Why a frequency given as given lies outside what the model takes (German): "Die Frequenz muss
// zwischen 1 MHz und 100 GHz liegen, ...".
QString frequencyOutsideText(const QString& given);

// The frequency in MHz that text names ("144,5", "144.5", "915 MHz", "2,4 GHz", blanks around),
// within what the map tool's --frequency takes (1 MHz to 100 GHz); nothing, and why in German
// in problem, for anything else.
std::optional<double> readMegahertz(const QString& text, QString& problem);

} // namespace tamvela
