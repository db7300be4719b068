#pragma once

#include "byte_sink.h"

#include <QByteArray>

class QImage;

namespace tamvela {

// The resolution stored with every map picture: the 100 dpi Qt gives an image made without a
// screen, so that neither the tool's offscreen application nor the window's screen changes
// the files.
inline constexpr int kMapDotsPerMetre = 3937;

// The picture as the bytes of an image file in format ("png", "bmp", "ppm", "tiff"), lossless
// in each, with the picture's resolution. PNG, BMP and PPM are encoded as the tool writes its
// maps, strip by strip on threads threads (0: every core); others by Qt. Empty when the
// picture cannot be encoded.
QByteArray encodedImage(const QImage& image, const char* format, unsigned threads = 0);

// The same file written to sink as it is encoded: a PNG, BMP or PPM file is never held whole.
// False when the sink fails or the picture cannot be encoded.
bool writeImage(const ByteSink& sink, const QImage& image, const char* format,
                unsigned threads = 0);

} // namespace tamvela
