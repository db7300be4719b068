#pragma once

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

namespace tamvela {

// What a figure needs of a map besides its picture, gathered by the render from the voltages and
// colour values it works out anyway, so that nothing is read back from the picture's colours and
// no voltage is worked out twice.
struct MapReadings {
    // Asked for before the render: the pixels whose band does not count (those the antenna line
    // is drawn over), and the voltage in uV whose mask is wanted (none: no mask).
    std::vector<QPoint> leftOut;
    std::optional<double> thresholdMicrovolts;

    // Gathered by the render. For each row from the top, the highest band of 100 uV (0 for 10 to
    // 100 uV, 1 for 100 to 200 uV, ...) that the colour of one of its pixels shows, as shownBand
    // reads it; -1 where none shows a band.
    std::vector<std::int32_t> rowBands;
    // With a threshold, one byte per pixel, row by row from the top: whether the voltage there is
    // at least the threshold.
    std::vector<std::uint8_t> thresholdHolds;
};

// Sizes the gathered parts for a map of this size (every row without a band, no pixel holding)
// and puts the left-out pixels in the order the render looks them up in.
void prepareMapReadings(MapReadings& readings, QSize size);

// Whether the pixel is among the left-out ones of prepared readings.
bool leftOut(const MapReadings& readings, int x, int y);

// The highest band any row shows; nothing where no pixel shows one.
std::optional<std::int64_t> highestBand(const MapReadings& readings);

} // namespace tamvela
