#pragma once

#include "colour_rule.h"
#include "map_geometry.h"

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tamvela {

// Makes image a 32-bit RGB image in place (keeping its pixels) unless it is one already, so
// that the renders below can write whole pixels into its scan lines.
inline void prepareMapImage(QImage& image) {
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_RGB32);
    }
}

// Colours the rows [rowBegin, rowEnd) of image (clamped to the image) from
// eval(distanceM, heightM), column by column from the left and, within a column, from the
// bottom row of the range up. An exception from eval, the geometry or the colour rule leaves
// at once; the pixels set so far stay. Separate row ranges touch separate scan lines, so
// threads may render them at once, provided the image was prepared (prepareMapImage) and is
// not shared with another QImage.
template <class Eval>
void renderMapRows(QImage& image, std::int32_t massstab, Eval&& eval, int rowBegin, int rowEnd) {
    prepareMapImage(image);
    const int width = image.width();
    const int height = image.height();
    rowBegin = std::clamp(rowBegin, 0, height);
    rowEnd = std::clamp(rowEnd, rowBegin, height);
    if (rowBegin == rowEnd || width <= 0) {
        return;
    }
    const auto stride = static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4);
    auto* const pixels = reinterpret_cast<QRgb*>(image.bits());
    for (int x = 0; x < width; ++x) {
        const std::int32_t a = distanceAtColumn(x, massstab);
        for (int y = rowEnd - 1; y >= rowBegin; --y) {
            const double u = eval(a, heightAtRow(y, height, massstab));
            pixels[static_cast<std::ptrdiff_t>(y) * stride + x] = displayRgb(pixelColour(u));
        }
    }
}

// Colours every pixel of image from eval(distanceM, heightM), column by column from the
// left and, within a column, from the bottom row up. An image not of a 32-bit RGB format is
// converted to Format_RGB32 first. An exception from eval or from the colour rule leaves at
// once; the pixels set so far stay.
template <class Eval> void renderMap(QImage& image, std::int32_t massstab, Eval&& eval) {
    renderMapRows(image, massstab, eval, 0, image.height());
}

} // namespace tamvela
