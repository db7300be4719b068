#pragma once

#include <QPoint>

#include <cstdint>

class QImage;

namespace tamvela {

// The 300-pixel line that shows the antenna's direction: from (0, y0) at the antenna's
// height, leaning right for a positive tilt, straight up for tilt 0.
struct AntennaLine {
    QPoint start;
    QPoint end;
};

AntennaLine antennaLine(double txHeight, std::int32_t tiltDeg, std::int32_t massstab,
                        int imageHeight);

// Draws the line in blue over the image; only the part inside the image is drawn.
void drawAntennaLine(QImage& image, const AntennaLine& line);

} // namespace tamvela
