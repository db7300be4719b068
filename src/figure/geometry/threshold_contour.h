#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace tamvela {

// The threshold's contour: a colour for it that no pixel of the maps shows, and its pixels drawn
// onto a map.

// The colour of the threshold's contour and level line for this map: the first of a few
// strong colours that the colour rule gives only for millions of uV, and that no pixel of the
// map shows.
QColor thresholdColourFor(const QImage& map, const QImage& otherMap = QImage());

// The colour thresholdColourFor gives every map whose voltages all lie below
// highestMicrovolts, known before the map is rendered; nothing where such a map might show one
// of the strong colours, whose pixels must then be looked at.
std::optional<QColor> thresholdColourBelow(double highestMicrovolts);

// The map with the threshold's contour drawn in: every pixel where the voltage is at least
// the threshold and a neighbour's (left, right, above, below) is not takes colour; column 0,
// distance 0, neither takes it nor counts as a neighbour. The map as it is without a
// threshold. Works on threads threads (0: every core); raises std::bad_alloc where there is
// no memory for the new picture.
QImage mapWithContour(const QImage& map, const std::vector<std::uint8_t>& holds,
                      const QColor& colour, unsigned threads = 1);

// The map with the contour of a threshold drawn in as a figure draws it: in a strong colour
// that no pixel of the map shows, along the edge of the pixels that reach it (holds, the mask the
// render gathered in its MapReadings). The map as it is when holds does not fit it.
QImage mapWithThresholdContour(const QImage& map, const std::vector<std::uint8_t>& holds);

} // namespace tamvela
