#include "coverage_map.h"

#include "display/antenna_line.h"
#include "display/image_file.h"
#include "display/map_render.h"
#include "display/output_file.h"
#include "display/png_strip_writer.h"
#include "display/row_blocks.h"
#include "model/point_voltage.h"
#include "progress_line.h"

#include <cstdlib>
#include <future>
#include <new>
#include <string_view>
#include <system_error>

#include <sys/mman.h>

namespace tamvela {

namespace {

// A large map's image is tens of megabytes. Backing it with transparent huge pages, where the
// kernel offers them, saves thousands of page faults, which would otherwise cost as much as
// a tenth of the whole render.
QImage allocateMapImage(int width, int height) {
    constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    const std::size_t bytesPerLine = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(height);
    if (bytes < kHugePage) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* const buffer = std::aligned_alloc(kHugePage, rounded);
    if (buffer == nullptr) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    madvise(buffer, rounded, MADV_HUGEPAGE); // only advice: the render works either way
    return QImage(
        static_cast<uchar*>(buffer), width, height, static_cast<qsizetype>(bytesPerLine),
        QImage::Format_RGB32, [](void* data) { std::free(data); }, buffer);
}

// Whether any of the antenna line can lie inside the picture. It is 300 pixels long and
// starts txHeight / metresPerPixel rows above the bottom edge, so an antenna far above the map (a
// height the model takes but the window cannot set) puts all of it out of sight, where its
// start row need not even fit an integer.
bool antennaLineReachesPicture(double txHeight, std::int32_t metresPerPixel, int height) {
    return static_cast<long double>(txHeight) / metresPerPixel <= height + kAntennaLineLength + 1;
}

// Rows per strip of a map written strip by strip: enough blocks for every thread, a few tens
// of megabytes at the widest map.
constexpr int kStripRows = 256;

// The rows of a PPM file, after its header, from a strip.
bool writePpmRows(OutputFile& file, const QImage& strip, int rows, std::string& buffer) {
    const int width = strip.width();
    buffer.resize(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(rows));
    std::size_t at = 0;
    for (int y = 0; y < rows; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            buffer[at++] = static_cast<char>(qRed(pixels[x]));
            buffer[at++] = static_cast<char>(qGreen(pixels[x]));
            buffer[at++] = static_cast<char>(qBlue(pixels[x]));
        }
    }
    return file.write(buffer);
}

} // namespace

bool writeCoverageMapInStrips(const MapOptions& options, unsigned threads, OutputFile& file,
                              std::string& problem, ProgressLine* progress) {
    const int width = options.width;
    const int height = options.height;
    const std::int32_t metresPerPixel = *metresPerPixelForScale(options.scaleIndex, options.width);
    const int stripRows = std::min(height, kStripRows);
    // Two strips: one is computed while the other is compressed and written.
    QImage strips[2] = {QImage(width, stripRows, QImage::Format_RGB32),
                        QImage(width, stripRows, QImage::Format_RGB32)};
    if (strips[0].isNull() || strips[1].isNull()) {
        throw std::bad_alloc();
    }
    const bool png = options.mapFormat == "png";
    std::unique_ptr<PngStripWriter> pngWriter;
    std::string ppmBuffer;
    if (png) {
        pngWriter = std::make_unique<PngStripWriter>(file, width, height, kMapDotsPerMetre);
    } else if (!file.write("P6\n" + std::to_string(width) + " " + std::to_string(height) +
                           "\n255\n")) {
        problem = file.problem();
        return false;
    }
    const auto writeStrip = [&](int index, int rows) {
        return png ? pngWriter->write(strips[index], rows)
                   : writePpmRows(file, strips[index], rows, ppmBuffer);
    };
    const bool drawLine =
        !options.scenario.isotropic &&
        antennaLineReachesPicture(options.scenario.txHeight, metresPerPixel, height);
    const AntennaLine line = drawLine
                                 ? antennaLine(options.scenario.txHeight, options.scenario.tiltDeg,
                                               metresPerPixel, height)
                                 : AntennaLine{};
    if (progress != nullptr) {
        progress->start("map", height);
    }
    std::future<bool> writing;
    bool written = true;
    for (int first = 0, index = 0; first < height && written; first += stripRows, index ^= 1) {
        const int rows = std::min(stripRows, height - first);
        QImage& strip = strips[index];
        // Heights are those of the whole map: the strip's own bottom row stands for the
        // height of map row first + rows - 1.
        const std::int32_t below = (height - first - rows) * metresPerPixel;
        const auto eval = [&](std::int32_t a, std::int32_t b) {
            return pointVoltage(options.scenario, a, b + below);
        };
        if (strip.height() != rows) {
            // The last strip is as tall as the rows left, which the render's heights assume.
            strip = QImage(width, rows, QImage::Format_RGB32);
            if (strip.isNull()) {
                throw std::bad_alloc();
            }
        }
        forRowBlocks(rows, rowThreadCount(threads, rows), [&](int begin, int end) {
            renderMapRows(strip, metresPerPixel, eval, begin, end);
            if (progress != nullptr) {
                progress->advance(end - begin);
            }
        });
        if (drawLine) {
            drawAntennaLine(strip, {line.start - QPoint(0, first), line.end - QPoint(0, first)});
        }
        if (writing.valid()) {
            written = writing.get();
        }
        if (written) {
            try {
                writing = std::async(std::launch::async, writeStrip, index, rows);
            } catch (const std::system_error&) {
                // The system refused a thread: the strip is written before the next is begun.
                written = writeStrip(index, rows);
            }
        }
    }
    if (writing.valid()) {
        written = writing.get() && written;
    }
    if (progress != nullptr) {
        progress->finish();
    }
    if (written && png) {
        written = pngWriter->finish();
    }
    if (!written) {
        problem = png && !pngWriter->problem().empty() ? pngWriter->problem() : file.problem();
        return false;
    }
    if (!file.commit()) {
        problem = file.problem();
        return false;
    }
    return true;
}

QImage renderCoverageMap(const MapOptions& options, unsigned threads, ProgressLine* progress) {
    const int width = options.width;
    const int height = options.height;
    const std::int32_t metresPerPixel = *metresPerPixelForScale(options.scaleIndex, options.width);
    QImage image = allocateMapImage(width, height);
    image.setDotsPerMeterX(kMapDotsPerMetre);
    image.setDotsPerMeterY(kMapDotsPerMetre);
    const auto eval = [&](std::int32_t a, std::int32_t b) {
        return pointVoltage(options.scenario, a, b);
    };
    if (progress != nullptr) {
        progress->start("map", height);
    }
    forRowBlocks(height, rowThreadCount(threads, height), [&](int first, int end) {
        renderMapRows(image, metresPerPixel, eval, first, end);
        if (progress != nullptr) {
            progress->advance(end - first);
        }
    });
    if (progress != nullptr) {
        progress->finish();
    }
    if (!options.scenario.isotropic &&
        antennaLineReachesPicture(options.scenario.txHeight, metresPerPixel, height)) {
        drawAntennaLine(image, antennaLine(options.scenario.txHeight, options.scenario.tiltDeg,
                                           metresPerPixel, height));
    }
    return image;
}

} // namespace tamvela
