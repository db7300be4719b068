/*
 * Turns an antenna's height and tilt into a line in image pixels, then into the pixels of it that
 * lie inside the image. antennaLine works out the end points and raises errors for settings it
 * cannot place; antennaLinePixels steps along the longer axis in integers. Drawing and the variant
 * without errors both go through antennaLinePixels, so they agree on the pixels.
 */
#include "antenna_line.h"

#include "model/checked_math.h"
#include "model/error.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace tamvela {

namespace {

constexpr long double kLineLength = kAntennaLineLength;

// First and one-past-last step i >= 0 for which start + direction * i lies in [0, size).
struct StepRange {
    std::int64_t begin;
    std::int64_t end;
};

// Solves the bounds for i: from start 500 downwards in size 480, steps 21 to 500 land on 479 to 0,
// giving {21, 501}. A line heading away from the image gets end <= begin, so the caller's loop
// does not run.
StepRange stepsInside(std::int64_t start, int direction, std::int64_t size) {
    if (direction > 0) {
        return {std::max<std::int64_t>(0, -start), size - start};
    }
    return {std::max<std::int64_t>(0, start - (size - 1)), start + 1};
}

} // namespace

AntennaLine antennaLine(double txHeight, std::int32_t tiltDeg, std::int32_t metresPerPixel,
                        int imageHeight) {
    // Tested beforehand, as a floating-point division by 0 would give an infinity or NaN; 0 / 0
    // and NaN / 0 count as invalid operations.
    if (metresPerPixel == 0) {
        if (txHeight == 0.0 || std::isnan(txHeight)) {
            throwInvalidOperation();
        }
        throwDivisionByZero();
    }
    // Image rows count downwards, so height is subtracted: 30 m at 2 m per pixel in 480 rows gives
    // y0 = 465.
    const std::int64_t y0 = roundToInt64(static_cast<long double>(imageHeight) -
                                         static_cast<long double>(txHeight) / metresPerPixel);
    const double theta =
        storeDouble(static_cast<long double>(tiltDeg) / 180 * std::numbers::pi_v<long double>);
    // A tilt of 30 gives dx = 150 and dy = 260 (259.8 rounded).
    const std::int64_t dx = roundToInt64(kLineLength * std::sin(static_cast<long double>(theta)));
    const std::int64_t dy = roundToInt64(kLineLength * std::cos(static_cast<long double>(theta)));
    // The braces evaluate in order: y0 has passed its int check before y0 - dy is formed in 64
    // bits.
    return {QPoint(0, narrowOrOverflow<int>(y0)),
            QPoint(narrowOrOverflow<int>(dx), narrowOrOverflow<int>(y0 - dy))};
}

std::vector<QPoint> antennaLinePixels(const AntennaLine& line, QSize size) {
    std::vector<QPoint> pixels;
    const std::int64_t x0 = line.start.x();
    const std::int64_t y0 = line.start.y();
    const std::int64_t dx = static_cast<std::int64_t>(line.end.x()) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(line.end.y()) - y0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t steps = xMajor ? std::abs(dx) : std::abs(dy);
    // Zero steps would also mean a division by zero in the loop.
    if (steps == 0 || size.isEmpty()) {
        return pixels;
    }
    const std::int64_t majorStart = xMajor ? x0 : y0;
    const std::int64_t minorStart = xMajor ? y0 : x0;
    const std::int64_t majorDelta = xMajor ? dx : dy;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const int majorDir = majorDelta > 0 ? 1 : -1;
    const int minorDir = minorDelta > 0 ? 1 : -1;
    const std::int64_t majorSize = xMajor ? size.width() : size.height();
    const std::int64_t minorSize = xMajor ? size.height() : size.width();
    const auto minorMagnitude = static_cast<std::uint64_t>(std::abs(minorDelta));
    const auto stepCount = static_cast<std::uint64_t>(steps);

    // Only the steps whose major coordinate lies inside the image are visited, so the work
    // is bounded by the image size whatever the end points are.
    const StepRange inside = stepsInside(majorStart, majorDir, majorSize);
    // Stopping before steps leaves out the end point.
    const std::int64_t last = std::min(inside.end, steps);
    for (std::int64_t i = inside.begin; i < last; ++i) {
        // Minor offset i * |minorDelta| / steps rounded to nearest, halves away from the
        // start; both factors are below 2^32, so the product fits 64 bits unsigned.
        const std::uint64_t product = static_cast<std::uint64_t>(i) * minorMagnitude;
        std::uint64_t offset = product / stepCount;
        // With 4 steps and a minor distance of 2 the offsets are 0, 1, 1, 2.
        if (2 * (product % stepCount) >= stepCount) {
            ++offset;
        }
        const std::int64_t major = majorStart + majorDir * i;
        const std::int64_t minor = minorStart + minorDir * static_cast<std::int64_t>(offset);
        // Skipped rather than ended here, as a line that starts outside on this axis may still
        // enter the image.
        if (minor < 0 || minor >= minorSize) {
            continue;
        }
        const auto px = static_cast<int>(xMajor ? major : minor);
        const auto py = static_cast<int>(xMajor ? minor : major);
        pixels.emplace_back(px, py);
    }
    return pixels;
}

std::vector<QPoint> antennaLinePixelsOrNone(double txHeight, std::int32_t tiltDeg,
                                            std::int32_t metresPerPixel, QSize size) {
    // Covers both calls, but only for Error; other exceptions pass through to the caller.
    try {
        return antennaLinePixels(antennaLine(txHeight, tiltDeg, metresPerPixel, size.height()),
                                 size);
    } catch (const Error&) {
        return {};
    }
}

// Needs no bounds check of its own, as the pixels are already limited to image.size().
void drawAntennaLine(QImage& image, const AntennaLine& line) {
    const QColor blue(0, 0, 255);
    for (const QPoint& pixel : antennaLinePixels(line, image.size())) {
        image.setPixelColor(pixel, blue);
    }
}

} // namespace tamvela
