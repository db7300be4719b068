#include "image_file.h"

#include "strip_image_writer.h"

#include <QBuffer>
#include <QImage>

namespace tamvela {

QByteArray encodedImage(const QImage& image, const char* format, unsigned threads) {
    QByteArray bytes;
    if (writableInStrips(format)) {
        // The encoder the tool writes large maps with, so that a picture's file is the same
        // whichever program writes it.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        std::string problem;
        if (rgb.isNull() ||
            !writeImageInStrips(appendingTo(bytes), format, rgb.size(), rgb.dotsPerMeterX(),
                                threads, copiedRows(rgb), problem)) {
            return {};
        }
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) {
        return {};
    }
    return bytes;
}

} // namespace tamvela
