#include "coverage_map.h"

#include "encode/image_file.h"
#include "encode/strip_image_writer.h"
#include "map/antenna_line.h"
#include "map/coverage_drawing.h"
#include "map/map_render_voltage.h"
#include "progress_line.h"
#include "support/output_file.h"

#include <new>

namespace tamvela {

bool writeCoverageMapInStrips(const MapOptions& options, unsigned threads, OutputFile& file,
                              std::string& problem, ProgressLine* progress) {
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
    QImage image(width, height, QImage::Format_RGB32);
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
