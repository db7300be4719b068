#pragma once

#include "map_readings.h"
#include "model/scenario.h"

#include <QImage>

#include <cstdint>
#include <functional>

namespace tamvela {

// The coverage map as both programs show it: the point model's map, and over it the antenna line.

// Whether the antenna line of these settings is drawn on a map of this height: not for an
// isotropic antenna, nor for one so far above the map that none of the line can lie inside it
// (a height the model takes but the window cannot set, where the line's start row need not
// even fit an integer).
bool antennaLineShown(const Scenario& scenario, std::int32_t metresPerPixel, int height);

// Renders the map into image on up to threads threads, as renderVoltageMapInRowBlocks does, and
// then draws the antenna line over it where shown. Readings, where given, leave the line's
// pixels out of the bands they gather, so that they describe the map as shown.
void drawCoverageMap(QImage& image, std::int32_t metresPerPixel, const Scenario& scenario,
                     unsigned threads, const std::function<void(int rows)>& rowsDone = {},
                     MapReadings* readings = nullptr);

} // namespace tamvela
