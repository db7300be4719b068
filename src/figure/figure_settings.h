#pragma once

#include "figure_input.h"
#include "map/map_readings.h"
#include "model/error.h"
#include "model/language.h"
#include "model/scenario.h"
#include "settings/link_settings.h"

#include <QImage>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvela {

// The settings a figure shows, from the window or from the tool's options alike, so that both
// draw the same figure for the same settings.
struct FigureSettings {
    Scenario scenario;
    LinkSettings link; // the ground and receiver as chosen, which the scenario's fields follow
    // the band or frequency as the caption names it
    std::string bandText = std::string(kBands[kStartBandIndex].label);
    bool frequencyGiven = false; // bandText is a frequency rather than a band
    std::string gainText;        // the gain with its unit as given ("2 dBi"); empty: a bare factor
    std::string powerText;       // the power with its unit as given ("14 dBm"); empty: in watts
    int scaleIndex = 0;          // in kMapScales
    int width = kMapWidthPx;     // the map's size in pixels
    int height = kMapHeightPx;
    std::string title;                        // empty: no title
    std::vector<std::int32_t> profileHeights; // whole metres
    Language language = Language::english;    // of every text the figure writes

    bool operator==(const FigureSettings&) const = default;
};

// A gain field's or option's text as the caption shows it beside the factor: "2 dBi" for
// "2dBi" or " 2,0 dBi" ("." as the decimal point, one blank before the unit); empty for a bare
// factor ("0.3"), which the caption shows as the factor alone.
std::string gainTextAsGiven(std::string_view text);

// A power field's or option's text as the caption shows it beside the watts: "14 dBm" for
// "14dBm", "100 mW" for " 100mW" (as gainTextAsGiven); empty for watts ("0.1", "0,1 W"), which
// the caption shows as the watts alone.
std::string powerTextAsGiven(std::string_view text);

// The figure's caption: every setting, one item each, and a note where the map samples an
// interference pattern too coarsely to show it (undersampledInterferencePeriodM).
QStringList figureCaption(const FigureSettings& settings);

// Whether the map of settings samples an interference pattern finer than it can show, where
// the figure's caption says so; the window says it too.
bool mapSamplesInterference(const FigureSettings& settings);

// The finest interference period the map of settings undersamples, as a text in the settings'
// language: "0,24" in German; empty where the map shows the pattern.
QString undersampledPeriodText(const FigureSettings& settings);

// The caption of a figure of two settings side by side: what both share, then what the left
// and the right map each have that the other has not; and those differences as the maps'
// names ("tilt 30°", "tilt 0°").
struct VersusCaption {
    QStringList caption;
    QString firstName;
    QString secondName;
};
VersusCaption versusCaption(const FigureSettings& first, const FigureSettings& second);

// A profile that could not be computed: its height and the model's error.
struct ProfileProblem {
    std::int32_t heightM = 0;
    Error error{ErrorKind::invalidOperation};
};

// Everything the figure of map (the coverage map of settings, whose render gathered readings)
// shows; nothing, and the profile that failed in problem, when a profile cannot be computed.
std::optional<FigureInput> figureInputFor(const FigureSettings& settings, const QImage& map,
                                          const MapReadings& readings, ProfileProblem& problem);

} // namespace tamvela
