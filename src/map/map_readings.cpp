/*
 * Sizes and resets the readings before a render, finds left-out pixels by binary search in the
 * order set there, and afterwards reduces the row bands to one maximum.
 */
#include "map_readings.h"

#include <algorithm>

namespace tamvela {

namespace {

// Row first, so that the render can find a row's left-out pixels by y alone.
bool rowMajorBefore(const QPoint& p, const QPoint& q) {
    return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
}

} // namespace

void prepareMapReadings(MapReadings& readings, QSize size) {
    // A default QSize is -1 by -1, which would become a huge count as size_t.
    const auto width = static_cast<std::size_t>(std::max(size.width(), 0));
    const auto height = static_cast<std::size_t>(std::max(size.height(), 0));
    readings.rowBands.assign(height, -1);
    if (readings.thresholdMicrovolts) {
        readings.thresholdHolds.assign(width * height, 0);
    } else {
        readings.thresholdHolds.clear();
    }
    std::sort(readings.leftOut.begin(), readings.leftOut.end(), rowMajorBefore);
}

bool leftOut(const MapReadings& readings, int x, int y) {
    return std::binary_search(readings.leftOut.begin(), readings.leftOut.end(), QPoint(x, y),
                              rowMajorBefore);
}

std::optional<std::int64_t> highestBand(const MapReadings& readings) {
    const auto highest = std::max_element(readings.rowBands.begin(), readings.rowBands.end());
    // No rows, or only -1 entries, give nothing; -1, 2, 0 gives 2.
    if (highest == readings.rowBands.end() || *highest < 0) {
        return std::nullopt;
    }
    return *highest;
}

} // namespace tamvela
