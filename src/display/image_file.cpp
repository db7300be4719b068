#include "image_file.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace tamvela {

namespace {

// Qt maps PNG quality to zlib's level inversely; 80 gives a fast level. With the default,
// compression took most of the time of a map or a figure.
constexpr int kPngQuality = 80;

} // namespace

QByteArray encodedImage(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const int quality = std::strcmp(format, "png") == 0 ? kPngQuality : -1;
    if (!image.save(&buffer, format, quality)) {
        return {};
    }
    return bytes;
}

} // namespace tamvela
