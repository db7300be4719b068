#include "strip_image_writer.h"

#include "png_strip_writer.h"
#include "support/ordered_strips.h"
#include "support/output_file.h"
#include "support/row_blocks.h"
#include "support/scratch_block.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace tamvela {

namespace {

// Rows per strip, unless the caller chooses: strips of about a megabyte, which stay in the
// processor's cache from painting to compressing, and at least about sixteen of them, so that
// every thread has strips to take until near the end. It depends on the size alone, so that a
// PNG file's bytes do not depend on the threads.
int defaultStripRows(QSize size) {
    constexpr std::int64_t kStripBytes = 1 << 20;
    const std::int64_t rowsInCache = kStripBytes / (std::max<std::int64_t>(size.width(), 1) * 4);
    const std::int64_t rowsForThreads = (static_cast<std::int64_t>(size.height()) + 15) / 16;
    return static_cast<int>(
        std::clamp<std::int64_t>(std::min(rowsInCache, rowsForThreads), 16, 256));
}

// A strip of the picture: rows [first, first + rows).
struct StripRows {
    int first = 0;
    int rows = 0;
};

// How a picture is cut into strips, in the file's order. A BMP file stores its rows bottom up,
// so its strips are painted from the bottom of the picture up; any strip can be painted first.
struct StripPlan {
    int height = 0;
    int rowsPerStrip = 0;
    bool bottomUp = false;

    int count() const { return (height + rowsPerStrip - 1) / rowsPerStrip; }
    StripRows strip(int k) const {
        const int start = k * rowsPerStrip;
        const int rows = std::min(rowsPerStrip, height - start);
        return {bottomUp ? height - start - rows : start, rows};
    }
};

// What a thread needs for a strip, kept from strip to strip: fresh buffers of megabytes for
// every strip cost as much in page faults as the encoding itself.
struct StripScratch {
    ScratchBlock pixels;
    PngStripEncoder encoder;

    // The strip's picture, painted, in the scratch's pixels.
    QImage painted(const StripPainter& paintStrip, int width, StripRows rows) {
        const auto bytesPerLine = static_cast<qsizetype>(width) * 4;
        uchar* const bits = pixels.reserve(static_cast<std::size_t>(bytesPerLine) *
                                           static_cast<std::size_t>(rows.rows));
        QImage strip(bits, width, rows.rows, bytesPerLine, QImage::Format_RGB32);
        if (strip.isNull()) {
            throw std::bad_alloc();
        }
        paintStrip(strip, rows.first);
        return strip;
    }
};

// The scratches of a file's threads: a thread takes one for a strip and gives it back after.
class ScratchPool {
public:
    std::unique_ptr<StripScratch> take() {
        const std::lock_guard lock(mutex_);
        if (free_.empty()) {
            return std::make_unique<StripScratch>();
        }
        std::unique_ptr<StripScratch> scratch = std::move(free_.back());
        free_.pop_back();
        return scratch;
    }
    void giveBack(std::unique_ptr<StripScratch> scratch) {
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(scratch));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<StripScratch>> free_;
};

// Runs work(scratch) with a scratch of the pool, given back however work ends.
template <class Work> auto withScratch(ScratchPool& pool, Work work) {
    struct Lease {
        ScratchPool& pool;
        std::unique_ptr<StripScratch> scratch;
        ~Lease() { pool.giveBack(std::move(scratch)); }
    } lease{pool, pool.take()};
    return work(*lease.scratch);
}

std::string ppmHeader(QSize size) {
    return "P6\n" + std::to_string(size.width()) + " " + std::to_string(size.height()) + "\n255\n";
}

std::string ppmRows(const QImage& strip) {
    const auto width = static_cast<std::size_t>(strip.width());
    std::string bytes(width * 3 * static_cast<std::size_t>(strip.height()), '\0');
    std::size_t at = 0;
    for (int y = 0; y < strip.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        for (std::size_t x = 0; x < width; ++x) {
            bytes[at++] = static_cast<char>(qRed(pixels[x]));
            bytes[at++] = static_cast<char>(qGreen(pixels[x]));
            bytes[at++] = static_cast<char>(qBlue(pixels[x]));
        }
    }
    return bytes;
}

// A BMP row: blue, green, red, padded with zeros to a multiple of four bytes.
std::size_t bmpRowBytes(int width) {
    return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

void appendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// The file and information headers of a 24-bit BMP file, as Qt writes them for an RGB32
// picture; no value where the file would pass the format's 2 GiB limit.
std::optional<std::string> bmpHeader(QSize size, int dotsPerMetre) {
    constexpr std::uint32_t kFileHeader = 14;
    constexpr std::uint32_t kInfoHeader = 40;
    const std::uint64_t pixelBytes =
        bmpRowBytes(size.width()) * static_cast<std::uint64_t>(size.height());
    const std::uint64_t fileBytes = kFileHeader + kInfoHeader + pixelBytes;
    if (fileBytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    std::string header = "BM";
    appendLittleEndian(header, static_cast<std::uint32_t>(fileBytes), 4);
    appendLittleEndian(header, 0, 4); // reserved
    appendLittleEndian(header, kFileHeader + kInfoHeader, 4);
    appendLittleEndian(header, kInfoHeader, 4);
    appendLittleEndian(header, static_cast<std::uint32_t>(size.width()), 4);
    appendLittleEndian(header, static_cast<std::uint32_t>(size.height()), 4);
    appendLittleEndian(header, 1, 2);  // planes
    appendLittleEndian(header, 24, 2); // bits per pixel
    appendLittleEndian(header, 0, 4);  // no compression
    appendLittleEndian(header, static_cast<std::uint32_t>(pixelBytes), 4);
    appendLittleEndian(header, static_cast<std::uint32_t>(dotsPerMetre), 4);
    appendLittleEndian(header, static_cast<std::uint32_t>(dotsPerMetre), 4);
    appendLittleEndian(header, 0, 4); // colours used
    appendLittleEndian(header, 0, 4); // colours important
    return header;
}

// The strip's rows bottom up, as a BMP file stores them.
std::string bmpRows(const QImage& strip) {
    const auto width = static_cast<std::size_t>(strip.width());
    const std::size_t rowBytes = bmpRowBytes(strip.width());
    std::string bytes(rowBytes * static_cast<std::size_t>(strip.height()), '\0');
    std::size_t rowStart = 0;
    for (int y = strip.height() - 1; y >= 0; --y, rowStart += rowBytes) {
        const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        std::size_t at = rowStart;
        for (std::size_t x = 0; x < width; ++x) {
            bytes[at++] = static_cast<char>(qBlue(pixels[x]));
            bytes[at++] = static_cast<char>(qGreen(pixels[x]));
            bytes[at++] = static_cast<char>(qRed(pixels[x]));
        }
    }
    return bytes;
}

// Paints the plan's strips on up to threads threads, each into a scratch of its thread, and
// consumes what encode(scratch, strip, k) makes of strip k in the file's order.
template <class Result, class Encode, class Consume>
bool forEncodedStrips(int width, const StripPlan& plan, unsigned threads,
                      const StripPainter& paintStrip, Encode encode, Consume consume) {
    ScratchPool pool;
    return forStripsInOrder<Result>(
        plan.count(), threads,
        [&](int k) {
            return withScratch(pool, [&](StripScratch& scratch) {
                return encode(scratch, scratch.painted(paintStrip, width, plan.strip(k)), k);
            });
        },
        consume);
}

// The rows PNG-filtered as one zlib stream: the first strip's bytes follow the stream's
// header, the last strip's are followed by its checksum.
bool writeStripStream(const ByteSink& sink, int width, const StripPlan& plan, unsigned threads,
                      const StripPainter& paintStrip) {
    StripStream stream;
    const int last = plan.count() - 1;
    return forEncodedStrips<PngStrip>(
               width, plan, threads, paintStrip,
               [last](StripScratch& scratch, const QImage& strip, int k) {
                   return scratch.encoder.encode(strip, k == last);
               },
               [&](int, PngStrip&& strip) {
                   const std::string_view header = stream.before(strip);
                   return header.empty() ? sink(strip.deflated)
                                         : sink(std::string(header) + strip.deflated);
               }) &&
           sink(stream.end());
}

bool writePng(const ByteSink& sink, QSize size, const StripPlan& plan, int dotsPerMetre,
              unsigned threads, const StripPainter& paintStrip, std::string& problem) {
    PngStripWriter writer(sink, size.width(), size.height(), dotsPerMetre);
    const bool written =
        writeStripStream([&writer](std::string_view data) { return writer.writeImageData(data); },
                         size.width(), plan, threads, paintStrip) &&
        writer.finish();
    if (!written) {
        problem = writer.problem();
    }
    return written;
}

// PPM and BMP: a header, then each strip's rows as they are.
bool writeRaw(const ByteSink& sink, const std::string& header, int width, const StripPlan& plan,
              std::string (*encode)(const QImage&), unsigned threads,
              const StripPainter& paintStrip) {
    return sink(header) &&
           forEncodedStrips<std::string>(
               width, plan, threads, paintStrip,
               [encode](StripScratch&, const QImage& strip, int) { return encode(strip); },
               [&](int, std::string&& bytes) { return sink(bytes); });
}

// The threads worth starting for the plan's strips.
unsigned stripThreads(unsigned threads, const StripPlan& plan) {
    return std::min(rowThreadCount(threads, plan.height), static_cast<unsigned>(plan.count()));
}

} // namespace

StripPainter copiedRows(const QImage& picture, RowsDone rowsDone) {
    return [&picture, rowsDone = std::move(rowsDone)](QImage& strip, int firstRow) {
        for (int y = 0; y < strip.height(); ++y) {
            std::memcpy(strip.scanLine(y), picture.constScanLine(firstRow + y),
                        static_cast<std::size_t>(strip.bytesPerLine()));
        }
        if (rowsDone) {
            rowsDone(strip.height());
        }
    };
}

bool writableInStrips(const std::string& format) {
    return format == "png" || format == "ppm" || format == "bmp";
}

bool writeImageInStrips(const ByteSink& sink, const std::string& format, QSize size,
                        int dotsPerMetre, unsigned threads, const StripPainter& paintStrip,
                        std::string& problem, int stripRows) {
    const StripPlan plan{size.height(), stripRows > 0 ? stripRows : defaultStripRows(size),
                         format == "bmp"};
    const unsigned workers = stripThreads(threads, plan);
    if (format == "png") {
        return writePng(sink, size, plan, dotsPerMetre, workers, paintStrip, problem);
    }
    if (format == "bmp") {
        const std::optional<std::string> header = bmpHeader(size, dotsPerMetre);
        if (!header) {
            problem = "the picture is too large for a BMP file";
            return false;
        }
        return writeRaw(sink, *header, size.width(), plan, bmpRows, workers, paintStrip);
    }
    return writeRaw(sink, ppmHeader(size), size.width(), plan, ppmRows, workers, paintStrip);
}

bool writeFilteredRows(const ByteSink& sink, QSize size, unsigned threads,
                       const StripPainter& paintStrip) {
    const StripPlan plan{size.height(), defaultStripRows(size), false};
    return writeStripStream(sink, size.width(), plan, stripThreads(threads, plan), paintStrip);
}

bool writeImageInStrips(OutputFile& file, const std::string& format, QSize size, int dotsPerMetre,
                        unsigned threads, const StripPainter& paintStrip, std::string& problem) {
    const bool written =
        writeImageInStrips([&file](std::string_view bytes) { return file.write(bytes); }, format,
                           size, dotsPerMetre, threads, paintStrip, problem);
    if (!written && problem.empty()) {
        problem = file.problem();
    }
    return written;
}

} // namespace tamvela
