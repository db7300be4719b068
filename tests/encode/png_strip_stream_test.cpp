#include "encode/strip_image_writer.h"

#include <QImage>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace tamvela;

// A picture whose rows differ from each other and whose pixels from their neighbours, so that
// its rows compress to different lengths and take different filters.
QImage variedPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int band = (x / 37 + y / 5) % 4;
            row[x] = band == 0 ? qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256)
                               : qRgb(60 * band, 255 - 40 * band, 90);
        }
    }
    return image;
}

QByteArray pngInStrips(const QImage& image, unsigned threads, int stripRows) {
    QByteArray bytes;
    std::string problem;
    const bool written = writeImageInStrips(
        appendingTo(bytes), "png", image.size(), 3780, threads,
        [&image](QImage& strip, int firstRow) {
            for (int y = 0; y < strip.height(); ++y) {
                std::copy_n(image.constScanLine(firstRow + y), strip.bytesPerLine(),
                            strip.scanLine(y));
            }
        },
        problem, stripRows);
    EXPECT_TRUE(written) << problem;
    return bytes;
}

// The image data of a PNG file: its IDAT chunks' contents, joined.
std::string imageData(const QByteArray& png) {
    std::string data;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const auto byte = [&](qsizetype i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + i]));
        };
        const std::uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (png.mid(at + 4, 4) == "IDAT") {
            data += png.mid(at + 8, length).toStdString();
        }
        at += 12 + static_cast<qsizetype>(length);
    }
    return data;
}

std::string inflated(const std::string& stream) {
    std::string out(1 << 20, '\0');
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string result;
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        status = inflate(&z, Z_NO_FLUSH);
        result.append(out.data(), out.size() - z.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END);
    inflateEnd(&z);
    return result;
}

// What zlib makes of each strip's filtered rows compressed in one piece, at the level and with
// the flushes the writer uses, framed as one stream.
std::string wholeStripsCompressed(const std::string& filtered, std::size_t stripBytes) {
    std::string stream = "\x78\x01";
    for (std::size_t at = 0; at < filtered.size(); at += stripBytes) {
        const std::size_t length = std::min(stripBytes, filtered.size() - at);
        z_stream z{};
        EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::string out(deflateBound(&z, length) + 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(filtered.data() + at));
        z.avail_in = static_cast<uInt>(length);
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const bool last = at + length == filtered.size();
        EXPECT_EQ(deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH), last ? Z_STREAM_END : Z_OK);
        stream.append(out.data(), z.total_out);
        deflateEnd(&z);
    }
    const uLong checksum =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(filtered.data()),
                static_cast<uInt>(filtered.size()));
    for (int shift = 24; shift >= 0; shift -= 8) {
        stream.push_back(static_cast<char>((checksum >> shift) & 0xff));
    }
    return stream;
}

// The writer hands a strip's rows to the compressor a few at a time; the file's bytes must be
// those of each strip compressed whole, as they were before, whatever the threads: rows longer
// than the writer's batch (one row at a time), batches that end inside a strip, and a last
// strip shorter than the others.
TEST(PngStripStream, EachStripIsCompressedAsIfWholeWhateverTheThreads) {
    struct Case {
        int width;
        int height;
        int stripRows;
    };
    for (const Case c : {Case{45000, 7, 3}, Case{1000, 250, 100}, Case{300, 41, 16}}) {
        const QImage image = variedPicture(c.width, c.height);
        const QByteArray one = pngInStrips(image, 1, c.stripRows);
        const std::string data = imageData(one);
        const std::string filtered = inflated(data);
        const std::size_t rowBytes = static_cast<std::size_t>(c.width) * 3 + 1;
        ASSERT_EQ(filtered.size(), rowBytes * static_cast<std::size_t>(c.height)) << c.width;
        EXPECT_EQ(data,
                  wholeStripsCompressed(filtered, rowBytes * static_cast<std::size_t>(c.stripRows)))
            << c.width << "x" << c.height;
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(one, "PNG")) << c.width;
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), image) << c.width;
        for (const unsigned threads : {2u, 3u}) {
            EXPECT_EQ(pngInStrips(image, threads, c.stripRows), one)
                << c.width << "x" << c.height << ", " << threads << " threads";
        }
    }
}

} // namespace
