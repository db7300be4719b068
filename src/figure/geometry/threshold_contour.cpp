#include "figure/geometry/threshold_contour.h"

#include "figure/figure_style.h"
#include "support/row_blocks.h"

#include <QColorSpace>

#include <algorithm>
#include <new>

namespace tamvela {

namespace {

// Magenta, cyan, pink: blue bytes the rule reaches only from 6.5 million uV on.
constexpr QRgb kCandidates[] = {0xFFFF00FF, 0xFF00FFFF, 0xFFFF80FF};

} // namespace

std::optional<QColor> thresholdColourBelow(double highestMicrovolts) {
    // A colour value's blue byte is 255 from 0xFF0000 on, and only the bands' colours come near
    // it; the margin keeps clear of the rounding of U x 2.56.
    constexpr double kFirstBlueFull = 0xFF0000 / 2.56 * (1 - 1e-6);
    if (!(highestMicrovolts < kFirstBlueFull)) {
        return std::nullopt;
    }
    return QColor(kCandidates[0]);
}

QColor thresholdColourFor(const QImage& map, const QImage& otherMap) {
    const auto& candidates = kCandidates;
    const QImage maps[] = {map.convertToFormat(QImage::Format_RGB32),
                           otherMap.convertToFormat(QImage::Format_RGB32)};
    if (maps[0].isNull() != map.isNull() || maps[1].isNull() != otherMap.isNull()) {
        throw std::bad_alloc();
    }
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
                      const QColor& colour, unsigned threads) {
    const int w = map.width();
    const int h = map.height();
    if (holds.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        return map;
    }
    const auto at = [&](int x, int y) {
        return holds[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x)] != 0;
    };
    const QImage original = map.convertToFormat(QImage::Format_RGB32);
    // A picture of its own, each row copied and drawn on by the thread that takes it: a copy
    // made whole on one thread, and its first touch of every page, took longer than the rest.
    QImage contoured(w, h, QImage::Format_RGB32);
    if (original.isNull() || contoured.isNull()) {
        throw std::bad_alloc();
    }
    // Everything a copy of the map would keep besides its pixels.
    contoured.setDotsPerMeterX(original.dotsPerMeterX());
    contoured.setDotsPerMeterY(original.dotsPerMeterY());
    contoured.setOffset(original.offset());
    contoured.setDevicePixelRatio(original.devicePixelRatio());
    contoured.setColorSpace(original.colorSpace());
    for (const QString& key : original.textKeys()) {
        contoured.setText(key, original.text(key));
    }
    const QRgb rgb = colour.rgb();
    const QRgb antenna = kFigureAntennaColour.rgb() & 0xFFFFFFU;
    forRowBlocks(h, rowThreadCount(threads, h), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(original.constScanLine(y));
            auto* line = reinterpret_cast<QRgb*>(contoured.scanLine(y));
            std::copy_n(source, w, line);
            for (int x = 0; x < w; ++x) {
                if (!at(x, y)) {
                    continue;
                }
                const bool edge = (x > 0 && !at(x - 1, y)) || (x + 1 < w && !at(x + 1, y)) ||
                                  (y > 0 && !at(x, y - 1)) || (y + 1 < h && !at(x, y + 1));
                // The antenna line stays whole.
                if (edge && (source[x] & 0xFFFFFFU) != antenna) {
                    line[x] = rgb;
                }
            }
        }
    });
    return contoured;
}

QImage mapWithThresholdContour(const QImage& map, const std::vector<std::uint8_t>& holds) {
    return mapWithContour(map, holds, thresholdColourFor(map));
}

} // namespace tamvela
