#include "map_pixels.h"

#include "figure_style.h"
#include "map/antenna_line.h"
#include "map/colour_rule.h"
#include "model/error.h"
#include "support/row_blocks.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace tamvela {

std::optional<std::int64_t> highestBandInMap(const FigureInput& input) {
    if (input.map.isNull()) {
        return std::nullopt;
    }
    const QImage map = input.map.convertToFormat(QImage::Format_RGB32);
    if (map.isNull()) {
        throw std::bad_alloc();
    }
    // The antenna line's pixels are blue, which the rule would read as millions of uV. They
    // are drawn into a picture of the line's own bounding box, not one as large as the map.
    QImage line;
    QPoint lineOrigin;
    if (!input.isotropic && input.metresPerPixel != 0) {
        try {
            const AntennaLine whole =
                antennaLine(input.txHeightM, input.tiltDeg, input.metresPerPixel, map.height());
            const QRect box = QRect(QPoint(std::min(whole.start.x(), whole.end.x()),
                                           std::min(whole.start.y(), whole.end.y())),
                                    QPoint(std::max(whole.start.x(), whole.end.x()),
                                           std::max(whole.start.y(), whole.end.y())))
                                  .intersected(map.rect());
            if (!box.isEmpty()) {
                lineOrigin = box.topLeft();
                line = QImage(box.size(), QImage::Format_RGB32);
                line.fill(Qt::black);
                drawAntennaLine(line, {whole.start - lineOrigin, whole.end - lineOrigin});
            }
        } catch (const Error&) {
            // A line whose end points do not fit the image's coordinates lies far outside it.
        }
    }
    // Each block of rows finds its own highest band; a large map's rows are read on every core.
    // Only the columns the line's box spans in its rows are read pixel by pixel.
    const QRect lineBox(lineOrigin, line.size());
    std::mutex mutex;
    std::optional<std::int64_t> highest;
    forRowBlocks(map.height(), rowThreadCount(0, map.height()), [&](int first, int end) {
        std::optional<std::int64_t> blockHighest;
        const auto take = [&](std::optional<std::int64_t> band) {
            if (band && (!blockHighest || *band > *blockHighest)) {
                blockHighest = band;
            }
        };
        for (int y = first; y < end; ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(map.constScanLine(y));
            if (y < lineBox.top() || y > lineBox.bottom()) {
                take(highestMapBand(pixels, static_cast<std::size_t>(map.width())));
                continue;
            }
            take(highestMapBand(pixels, static_cast<std::size_t>(lineBox.left())));
            const auto* linePixels =
                reinterpret_cast<const QRgb*>(line.constScanLine(y - lineBox.top()));
            for (int x = lineBox.left(); x <= lineBox.right(); ++x) {
                if ((linePixels[x - lineBox.left()] & 0xFFFFFFU) == 0) {
                    take(mapPixelBand(pixels[x]));
                }
            }
            take(highestMapBand(pixels + lineBox.right() + 1,
                                static_cast<std::size_t>(map.width() - lineBox.right() - 1)));
        }
        const std::lock_guard lock(mutex);
        if (blockHighest && (!highest || *blockHighest > *highest)) {
            highest = blockHighest;
        }
    });
    return highest;
}

QColor thresholdColourFor(const QImage& map, const QImage& otherMap) {
    // Magenta, cyan, pink: blue bytes the rule reaches only from 6.5 million uV on.
    const QRgb candidates[] = {qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 128, 255)};
    const QImage maps[] = {map.convertToFormat(QImage::Format_RGB32),
                           otherMap.convertToFormat(QImage::Format_RGB32)};
    for (const QRgb candidate : candidates) {
        bool used = false;
        for (const QImage& pixels : maps) {
            for (int y = 0; y < pixels.height() && !used; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
                used = std::any_of(line, line + pixels.width(), [&](QRgb p) {
                    return (p & 0xFFFFFFU) == (candidate & 0xFFFFFFU);
                });
            }
        }
        if (!used) {
            return QColor(candidate);
        }
    }
    return QColor(candidates[0]);
}

QImage mapWithContour(const QImage& map, const std::vector<std::uint8_t>& holds,
                      const QColor& colour) {
    const int w = map.width();
    const int h = map.height();
    if (holds.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        return map;
    }
    const auto at = [&](int x, int y) {
        return holds[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x)] != 0;
    };
    QImage contoured = map.convertToFormat(QImage::Format_RGB32);
    const QRgb rgb = colour.rgb();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(contoured.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (!at(x, y)) {
                continue;
            }
            const bool edge = (x > 0 && !at(x - 1, y)) || (x + 1 < w && !at(x + 1, y)) ||
                              (y > 0 && !at(x, y - 1)) || (y + 1 < h && !at(x, y + 1));
            // The antenna line stays whole.
            if (edge && (line[x] & 0xFFFFFFU) != (kFigureAntennaColour.rgb() & 0xFFFFFFU)) {
                line[x] = rgb;
            }
        }
    }
    return contoured;
}

} // namespace tamvela
