#pragma once

#include <QByteArray>

class QImage;

namespace tamvela {

// The resolution stored with every map picture: the 100 dpi Qt gives an image made without a
// screen, so that neither the tool's offscreen application nor the window's screen changes
// the files.
inline constexpr int kMapDotsPerMetre = 3937;

// The picture as the bytes of an image file in format ("png", "bmp", "ppm", "tiff"), lossless
// in each. PNG uses a fast compression level: a large map's file is a little larger, but
// encoding it takes less time than computing it. Empty when Qt cannot encode the picture.
QByteArray encodedImage(const QImage& image, const char* format);

} // namespace tamvela
