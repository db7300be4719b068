#pragma once

#include "figure_input.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace tamvela {

// What a figure reads from its maps' pixels and draws onto them.

// The highest band of 100 uV (0 for 10 to 100 uV, 1 for 100 to 200 uV, ...) that the map's
// pixels show, decoded from their colours; pixels of the antenna line and the yellow and white
// classes do not count, nor colours the rule cannot give for 10 uV and more. Nothing when no
// pixel shows a band.
std::optional<std::int64_t> highestBandInMap(const FigureInput& input);

// The colour of the threshold's contour and level line for this map: the first of a few
// strong colours that the colour rule gives only for millions of uV, and that no pixel of the
// map shows.
QColor thresholdColourFor(const QImage& map, const QImage& otherMap = QImage());

// The map with the threshold's contour drawn in: every pixel where the voltage is at least
// the threshold and a neighbour's (left, right, above, below) is not takes colour. The map as
// it is without a threshold.
QImage mapWithContour(const QImage& map, const std::vector<std::uint8_t>& holds,
                      const QColor& colour);

} // namespace tamvela
