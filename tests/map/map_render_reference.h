#pragma once

// The map rendered the plain way, one evaluation per pixel: the reference the vector render and
// the render's order are checked against.

#include "map/map_geometry.h"
#include "map/map_render.h"

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tamvela {

// Colours the rows [rowBegin, rowEnd) of image (clamped to the image) from
// eval(distanceM, heightM), column by column from the left and, within a column, from the
// bottom row of the range up. An exception from eval, the geometry or the colour rule leaves
// at once; the pixels set so far stay. Separate row ranges touch separate pixels, so threads
// may render them at once into one image, provided prepareMapImage ran on it first.
template <class Eval>
void renderMapRows(QImage& image, std::int32_t metresPerPixel, Eval&& eval, int rowBegin,
                   int rowEnd) {
    const int width = image.width();
    const int height = image.height();
    rowBegin = std::clamp(rowBegin, 0, height);
    rowEnd = std::clamp(rowEnd, rowBegin, height);
    if (rowBegin == rowEnd || width <= 0) {
        return;
    }
    QRgb* const pixels = detail::mapPixels(image);
    detail::clearUpperVectorState();
    const auto stride = static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4);
    // Heights fall monotonically from the bottom row up, so when both ends of the range fit
    // 32 bits every row does, and the per-pixel check can go. Otherwise the checked form keeps
    // the overflow error at the very pixel where it arises.
    const auto rowsAbove = [height](int y) { return static_cast<std::int64_t>(height) - y; };
    const bool heightsFit = std::in_range<std::int32_t>(rowsAbove(rowBegin) * metresPerPixel) &&
                            std::in_range<std::int32_t>(rowsAbove(rowEnd - 1) * metresPerPixel);
    for (int x = 0; x < width; ++x) {
        const std::int32_t a = distanceAtColumn(x, metresPerPixel);
        for (int y = rowEnd - 1; y >= rowBegin; --y) {
            const std::int32_t b = heightsFit
                                       ? static_cast<std::int32_t>(rowsAbove(y) * metresPerPixel)
                                       : heightAtRow(y, height, metresPerPixel);
            pixels[static_cast<std::ptrdiff_t>(y) * stride + x] = mapPixelRgb(eval(a, b));
        }
    }
}

// Colours every pixel of image from eval(distanceM, heightM), column by column from the
// left and, within a column, from the bottom row up. An image not of a 32-bit RGB format is
// converted to Format_RGB32 first, and a copy sharing its pixels keeps the old ones. An
// exception from eval or from the colour rule leaves at once; the pixels set so far stay.
template <class Eval> void renderMap(QImage& image, std::int32_t metresPerPixel, Eval&& eval) {
    prepareMapImage(image);
    renderMapRows(image, metresPerPixel, eval, 0, image.height());
}

} // namespace tamvela
