/*
 * Picks the contour's colour from the map's own pixels, then paints the mask's edge.
 */
#include "figure/threshold_contour.h"

#include "figure/figure_layout.h"

namespace tamvela {

QImage mapWithThresholdContour(const QImage& map, const std::vector<std::uint8_t>& holds) {
    return mapWithContour(map, holds, thresholdColourFor(map));
}

} // namespace tamvela
