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
