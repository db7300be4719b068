#pragma once

#include "colour_rule.h"
#include "map_geometry.h"

#include <QImage>

#include <cstdint>

namespace tamvela {

// Colours every pixel of image (Format_RGB32) from eval(distanceM, heightM), column by
// column from the left and, within a column, from the bottom row up. An exception from
// eval or from the colour rule leaves at once; the pixels set so far stay.
template <class Eval> void renderMap(QImage& image, std::int32_t massstab, Eval&& eval) {
    const int width = image.width();
    const int height = image.height();
    const auto stride = static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4);
    auto* const pixels = reinterpret_cast<QRgb*>(image.bits());
    for (int x = 0; x < width; ++x) {
        const std::int32_t a = distanceAtColumn(x, massstab);
        for (int y = height - 1; y >= 0; --y) {
            const double u = eval(a, heightAtRow(y, height, massstab));
            pixels[y * stride + x] = displayRgb(pixelColour(u));
        }
    }
}

} // namespace tamvela
