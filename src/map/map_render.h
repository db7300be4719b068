#pragma once

#include "colour_rule.h"
#include "map_geometry.h"
#include "support/row_blocks.h"

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

namespace tamvela {

namespace detail {

// The formats whose pixels the renders write as whole QRgb values.
inline bool isMapFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace detail

// Makes image a 32-bit RGB image (converting it, pixels kept, to Format_RGB32 unless it is one
// already) that owns its pixels alone, so that the renders below can write whole pixels
// straight into its scan lines. A null image stays null.
inline void prepareMapImage(QImage& image) {
    if (image.isNull()) {
        return;
    }
    if (!detail::isMapFormat(image.format())) {
        image.convertTo(QImage::Format_RGB32);
    }
    // Detaching copies a shared or read-only buffer now rather than during a render.
    static_cast<void>(image.bits());
}

namespace detail {

// The pixels of a prepared image. An image that is 32-bit and unshared already is written
// through its buffer directly: QImage's own detach bookkeeping is not thread-safe, and threads
// rendering separate rows must not run it.
inline QRgb* mapPixels(QImage& image) {
    if (isMapFormat(image.format()) && image.isDetached()) {
        return const_cast<QRgb*>(reinterpret_cast<const QRgb*>(std::as_const(image).constBits()));
    }
    prepareMapImage(image);
    return reinterpret_cast<QRgb*>(image.bits());
}

// Qt's AVX code (QImage::fill, the painter's blends) can leave the upper halves of the vector
// registers in use. The model's SSE code then pays a state change at every call into the
// AVX-built maths library, which made a whole render ten times slower; clearing them before
// the loop costs one instruction.
inline void clearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx")) {
        asm volatile("vzeroupper" ::: "memory");
    }
#endif
}

} // namespace detail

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

// Prepares image and runs renderRows(first, end) over its rows on up to threads threads (0:
// every core), in blocks of rows. Where blocks fail, the error of the topmost failing block is
// raised once every thread has stopped. rowsDone, where given, is told of each block's rows as
// they are done, from the thread that did them.
template <class RenderRows>
void renderInRowBlocks(QImage& image, unsigned threads,
                       const std::function<void(int rows)>& rowsDone, RenderRows&& renderRows) {
    prepareMapImage(image);
    const int rows = image.height();
    forRowBlocks(rows, rowThreadCount(threads, rows), [&](int first, int end) {
        renderRows(first, end);
        if (rowsDone) {
            rowsDone(end - first);
        }
    });
}

} // namespace tamvela
