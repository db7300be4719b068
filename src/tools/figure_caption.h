#pragma once

#include "map_options.h"

#include <QStringList>

namespace tamvela {

// The figure's caption: every setting, one item each, and a note where the map samples an
// interference pattern finer than its pixels.
QStringList figureCaption(const MapOptions& options);

// The caption of a figure of two settings side by side: what both share, then what the left
// and the right map each have that the other has not; and those differences as the maps'
// names ("tilt 30°", "tilt 0°").
struct VersusCaption {
    QStringList caption;
    QString firstName;
    QString secondName;
};
VersusCaption versusCaption(const MapOptions& first, const MapOptions& second);

} // namespace tamvela
