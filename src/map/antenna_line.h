#pragma once

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <vector>

class QImage;

namespace tamvela {

// Length in pixels of the line that shows the antenna's direction.
inline constexpr int kAntennaLineLength = 300;

// The 300-pixel line that shows the antenna's direction: from (0, y0) at the antenna's
// height, leaning right for a positive tilt, straight up for tilt 0.
struct AntennaLine {
    QPoint start;
    QPoint end;
};

// y0 = imageHeight - txHeight / metresPerPixel and the end point's offsets 300 sin(theta) and
// 300 cos(theta), theta = tiltDeg / 180 * pi, all rounded to the nearest integer, ties to
// even. A scale of 0 raises the division-by-zero error (invalid operation for height 0), a
// coordinate that does not fit an int the invalid-operation or overflow error.
AntennaLine antennaLine(double txHeight, std::int32_t tiltDeg, std::int32_t metresPerPixel,
                        int imageHeight);

// The pixels of the line inside an image of this size, in the order they are drawn. The start
// point is one and the end point is not, as a line-to on the platform canvas leaves it. One
// pixel per step along the longer axis; the other coordinate is rounded to nearest, halves away
// from the start.
std::vector<QPoint> antennaLinePixels(const AntennaLine& line, QSize size);

// The pixels of the line of these settings inside an image of this size, as drawAntennaLine
// sets them; none where antennaLine raises an error (which comes when the line is drawn).
std::vector<QPoint> antennaLinePixelsOrNone(double txHeight, std::int32_t tiltDeg,
                                            std::int32_t metresPerPixel, QSize size);

// Draws the line in blue (one pixel wide, solid) over the image; only the part inside the
// image is drawn: the pixels antennaLinePixels gives. Every caller gets the same pixels.
void drawAntennaLine(QImage& image, const AntennaLine& line);

} // namespace tamvela
