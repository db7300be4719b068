#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace tamvela {

// The map with the contour of a threshold drawn in as a figure draws it: in a strong colour
// that no pixel of the map shows, along the edge of the pixels that reach it (holds, from
// thresholdMask). The map as it is when holds does not fit it.
QImage mapWithThresholdContour(const QImage& map, const std::vector<std::uint8_t>& holds);

} // namespace tamvela
