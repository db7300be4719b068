/*
 * Encodes a picture to a sink or into memory. writeImage picks between the strip encoder and Qt by
 * format, and encodedImage runs it with a sink that appends to a byte array, dropping partial
 * output on failure.
 */
#include "image_file.h"

#include "strip_image_writer.h"

#include <QBuffer>
#include <QImage>

#include <new>

namespace tamvela {

bool writeImage(const ByteSink& sink, const QImage& image, const char* format, unsigned threads) {
    if (writableInStrips(format)) {
        // The encoder the tool writes large maps with, so that a picture's file is the same
        // whichever program writes it.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        // A null result from a picture that was not null means no memory; a null picture just
        // gives false.
        if (rgb.isNull() && !image.isNull()) {
            throw std::bad_alloc();
        }
        std::string problem;
        return !rgb.isNull() && writeImageInStrips(sink, format, rgb.size(), rgb.dotsPerMeterX(),
                                                   threads, copiedRows(rgb), problem);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, format) &&
           sink(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QByteArray encodedImage(const QImage& image, const char* format, unsigned threads) {
    QByteArray bytes;
    if (!writeImage(appendingTo(bytes), image, format, threads)) {
        return {};
    }
    return bytes;
}

} // namespace tamvela
