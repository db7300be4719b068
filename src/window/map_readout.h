#pragma once

#include "settings/option_number.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace tamvela {

class Label;
class MapView;

// The readout "Kursor" beside the map and what the map tells a screen reader: the distance and
// height of a point, its voltage with level and the sensitivity's sentence in the hint, or "–"
// while the settings cannot be evaluated; and the note that the map samples its interference
// pattern. It names points and shows what it is given; the window computes the voltages.
class MapReadout {
public:
    MapReadout(MapView& map, Label& distance, Label& height, Label& voltage, Label& samplingNote);

    // The distance and height in metres the readout names; nothing before the first move.
    const std::optional<std::pair<std::int32_t, std::int32_t>>& point() const { return point_; }

    // Names the point at distance a and height b, keeping the voltage shown.
    void showPoint(std::int32_t a, std::int32_t b);
    // Names the point with its voltage (as voltageText, its readout text), the level and, while
    // one is set, whether it reaches the sensitivity; flightLevels, where not empty, is what a
    // flight measured near the point, a line of its own after them.
    void showVoltage(std::int32_t a, std::int32_t b, double microvolts, const QString& voltageText,
                     const std::optional<Threshold>& sensitivity,
                     const QString& flightLevels = QString());
    // No voltage, once a point is named: the settings cannot be evaluated.
    void showNoVoltage();

    // The note above the map; empty: none, the label hidden. An open flight's summary takes
    // the label's one line in its place, the note then in the label's tooltip; the map's
    // description tells both.
    void setSamplingNote(const QString& note, const QString& flightSummary = QString());

private:
    void describeMap();

    MapView& map_;
    Label& distance_;
    Label& height_;
    Label& voltage_;
    Label& samplingNoteLabel_;
    std::optional<std::pair<std::int32_t, std::int32_t>> point_;
    QString samplingNote_;
    QString flightSummary_;
};

} // namespace tamvela
