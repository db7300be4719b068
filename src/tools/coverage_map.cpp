#include "tools/coverage_map.h"

#include "encode/image_file.h"
#include "encode/strip_image_writer.h"
#include "figure/geometry/threshold_contour.h"
#include "map/antenna_line.h"
#include "map/coverage_drawing.h"
#include "map/map_render_voltage.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/voltage_bound.h"
#include "support/output_file.h"
#include "tools/progress_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace tamvela {

namespace {

// Renders the map rows [first, first + strip's height) into strip with the threshold's contour
// drawn in as mapWithContour draws it into the whole map: the rows are rendered with one more
// above and below, where the map has them, since a pixel's contour depends on its neighbours.
void paintContouredStrip(QImage& strip, int first, const MapOptions& options,
                         std::int32_t metresPerPixel, const AntennaLine* line,
                         const StripContour& contour) {
    const int height = options.settings.height;
    const int top = std::max(0, first - 1);
    const int bottom = std::min(height, first + strip.height() + 1);
    QImage rows(strip.width(), bottom - top, QImage::Format_RGB32);
    if (rows.isNull()) {
        throw std::bad_alloc();
    }
    MapReadings readings;
    readings.thresholdMicrovolts = contour.microvolts;
    prepareMapReadings(readings, rows.size());
    renderVoltageMapRows(rows, metresPerPixel, options.settings.scenario, 0, rows.height(),
                         height - bottom, &readings);
    if (line != nullptr) {
        drawAntennaLine(rows, {line->start - QPoint(0, top), line->end - QPoint(0, top)});
    }
    const QImage contoured = mapWithContour(rows, readings.thresholdHolds, contour.colour);
    for (int y = 0; y < strip.height(); ++y) {
        std::memcpy(strip.scanLine(y), contoured.constScanLine(first - top + y),
                    static_cast<std::size_t>(strip.bytesPerLine()));
    }
}

// A map image whose pixels lie in memory of its own, taken in huge pages where the system
// gives them on request: a large map's first touch of each small page is a page fault, and
// those faults, which threads do not share out, cost a 5000 x 3000 map a third of a second.
// A null image where there is no memory for it.
QImage newMapImage(int width, int height) {
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() / 4) {
        return {};
    }
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    void* const pixels = std::malloc(bytes);
    if (pixels == nullptr) {
        return {};
    }
    // Advice only, on the whole pages of the pixels (a large block is a mapping of its own,
    // which the kernel lines up with huge pages): where refused, small pages serve as well.
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const auto start = reinterpret_cast<std::uintptr_t>(pixels);
    const std::uintptr_t firstPage = (start + static_cast<std::uintptr_t>(pageSize) - 1) /
                                     static_cast<std::uintptr_t>(pageSize) *
                                     static_cast<std::uintptr_t>(pageSize);
    if (pageSize > 0 && firstPage < start + bytes) {
        ::madvise(reinterpret_cast<void*>(firstPage), start + bytes - firstPage, MADV_HUGEPAGE);
    }
    QImage image(
        static_cast<uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32,
        [](void* memory) { std::free(memory); }, pixels);
    if (image.isNull()) {
        std::free(pixels);
    }
    return image;
}

} // namespace

std::optional<QColor> thresholdColourBeforeRender(const MapOptions& options) {
    const std::int64_t metresPerPixel =
        *metresPerPixelForScale(options.settings.scaleIndex, options.settings.width);
    // Column 0 is distance 0, whose voltages the point model gives; every other pixel lies at
    // least a pixel's width away, where the bound holds.
    const Scenario& scenario = options.settings.scenario;
    double highest = 0;
    for (std::int64_t row = 1; row <= options.settings.height; ++row) {
        const std::int64_t heightM = row * metresPerPixel;
        if (heightM > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        const auto b = static_cast<double>(heightM);
        try {
            highest = std::max(highest, pointVoltage(scenario, 0, b));
        } catch (const Error&) {
            return std::nullopt; // the render fails there too, and says why
        }
        highest =
            std::max(highest, voltageBoundBeyond(scenario, b, static_cast<double>(metresPerPixel)));
    }
    return thresholdColourBelow(highest);
}

bool writeCoverageMapInStrips(const MapOptions& options, unsigned threads, OutputFile& file,
                              std::string& problem, ProgressLine* progress,
                              const StripContour* contour) {
    const int height = options.settings.height;
    const std::int32_t metresPerPixel =
        *metresPerPixelForScale(options.settings.scaleIndex, options.settings.width);
    const bool drawLine = antennaLineShown(options.settings.scenario, metresPerPixel, height);
    const AntennaLine line =
        drawLine ? antennaLine(options.settings.scenario.txHeight,
                               options.settings.scenario.tiltDeg, metresPerPixel, height)
                 : AntennaLine{};
    if (progress != nullptr) {
        progress->start("map", height);
    }
    const auto paintStrip = [&](QImage& strip, int first) {
        const int rows = strip.height();
        if (contour != nullptr) {
            paintContouredStrip(strip, first, options, metresPerPixel, drawLine ? &line : nullptr,
                                *contour);
            if (progress != nullptr) {
                progress->advance(rows);
            }
            return;
        }
        // Heights are those of the whole map: the strip's own bottom row is map row
        // first + rows - 1, with the map's other rows below it.
        renderVoltageMapRows(strip, metresPerPixel, options.settings.scenario, 0, rows,
                             height - first - rows);
        if (drawLine) {
            drawAntennaLine(strip, {line.start - QPoint(0, first), line.end - QPoint(0, first)});
        }
        if (progress != nullptr) {
            progress->advance(rows);
        }
    };
    const bool written =
        writeImageInStrips(file, options.mapFormat, QSize(options.settings.width, height),
                           kMapDotsPerMetre, threads, paintStrip, problem);
    if (progress != nullptr) {
        progress->finish();
    }
    if (!written) {
        return false;
    }
    if (!file.commit()) {
        problem = file.problem();
        return false;
    }
    return true;
}

QImage renderCoverageMap(const MapOptions& options, unsigned threads, ProgressLine* progress,
                         MapReadings* readings) {
    const int width = options.settings.width;
    const int height = options.settings.height;
    const std::int32_t metresPerPixel =
        *metresPerPixelForScale(options.settings.scaleIndex, options.settings.width);
    QImage image = newMapImage(width, height);
    if (image.isNull()) {
        throw std::bad_alloc();
    }
    image.setDotsPerMeterX(kMapDotsPerMetre);
    image.setDotsPerMeterY(kMapDotsPerMetre);
    if (progress != nullptr) {
        progress->start("map", height);
    }
    drawCoverageMap(
        image, metresPerPixel, options.settings.scenario, threads,
        [progress](int rows) {
            if (progress != nullptr) {
                progress->advance(rows);
            }
        },
        readings);
    if (progress != nullptr) {
        progress->finish();
    }
    return image;
}

} // namespace tamvela
