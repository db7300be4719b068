#pragma once

#include "map_readings.h"
#include "model/scenario.h"

#include <QImage>

#include <cstdint>
#include <functional>

namespace tamvela {

// The map of the point signal model: the pixels, and the first error, that evaluating
// pointVoltage(scenario, a, b) at every pixel gives, at a fraction of the cost. Most pixels are
// worked out several at a time on the processor's vector units, from closed forms of the model
// with a bound on how far they can stray from it; a pixel whose colour that bound leaves in
// doubt, and every pixel of settings that need the model's extended arithmetic, is evaluated by
// pointVoltage itself. An error leaves at once: the error is that of the first failing pixel in
// the render's order (column by column from the left, each from the bottom row up); pixels that
// cannot fail may be set anywhere in the rows meanwhile.

// Colours the rows [rowBegin, rowEnd) of image (clamped to the image). rowsBelow says where the
// image lies in its map: a strip of a taller map has the map's rowsBelow rows below its bottom
// row, which then stands for the height (rowsBelow + 1) x metresPerPixel. Separate row ranges
// touch separate pixels, so threads may render them at once into one image, provided
// prepareMapImage ran on it first. Readings, where given, are gathered for these rows; they must
// have been prepared for the image's size (prepareMapReadings).
void renderVoltageMapRows(QImage& image, std::int32_t metresPerPixel, const Scenario& scenario,
                          int rowBegin, int rowEnd, int rowsBelow = 0,
                          MapReadings* readings = nullptr);

// The whole image on up to threads threads (0: every core), in blocks of rows, as
// renderInRowBlocks runs them; rowsDone, where given, is told of each block's rows as they are
// done. Readings, where given, are prepared for the image and gathered for every row.
void renderVoltageMapInRowBlocks(QImage& image, std::int32_t metresPerPixel,
                                 const Scenario& scenario, unsigned threads,
                                 const std::function<void(int rows)>& rowsDone = {},
                                 MapReadings* readings = nullptr);

} // namespace tamvela
