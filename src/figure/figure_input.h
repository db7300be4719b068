#pragma once

#include "figure_flight.h"
#include "model/language.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tamvela {

// The receiver voltage along one height, for the profile panel under the map.
struct ProfileCurve {
    std::int32_t heightM = 0;
    // Voltage in uV at distance 0, 1, 2, ... m, up to and including the map's width in metres.
    std::vector<double> microvolts;
};

// The voltage a link needs, drawn as a level on the profiles and a contour on the map.
struct FigureThreshold {
    double microvolts = 10;
    QString text; // as the user gave it: "-95 dBm"
    // One byte per map pixel, row by row from the top: whether the voltage there is at least
    // the threshold.
    std::vector<std::uint8_t> holds;
};

// A second setting drawn beside the first: its map on the same axes, its profiles at the same
// heights on the same plot.
struct FigureVersus {
    QImage map; // of the first map's size
    double txHeightM = 1.0;
    bool isotropic = false;
    std::vector<ProfileCurve> profiles;
    std::vector<std::uint8_t> thresholdHolds; // as FigureThreshold::holds, for this map
    std::optional<std::int64_t> highestBand;  // as FigureInput::highestBand, for this map
    QString firstName;                        // what differs, as the first has it: "tilt 30°"
    QString secondName;                       // and as the second has it: "tilt 0°"
};

// Everything a figure shows: the map as the map tool writes it (antenna line included), the
// settings that place the axes and the transmitter, the caption lines and the profiles.
struct FigureInput {
    QImage map;
    std::int32_t metresPerPixel = 2; // metres per pixel
    double txHeightM = 1.0;          // transmitter antenna height, for the marker at distance 0
    std::int32_t tiltDeg = 30;
    bool isotropic = false;
    QStringList caption;                // one item per setting, already worded in language
    QString title;                      // empty: no title
    std::vector<ProfileCurve> profiles; // empty: no profile panel
    // The highest band of 100 uV the map's pixels show, the antenna line's aside, as the render
    // found it (0 for 10 to 100 uV, 1 for 100 to 200 uV, ...); nothing where none shows one.
    std::optional<std::int64_t> highestBand;
    std::optional<FigureThreshold> threshold;
    std::optional<FigureVersus> versus;
    std::optional<FigureFlight> flight;    // a flight log's track and levels
    Language language = Language::english; // of the legend's and the axes' words
};

} // namespace tamvela
