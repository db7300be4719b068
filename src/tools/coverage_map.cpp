#include "coverage_map.h"

#include "encode/image_file.h"
#include "encode/strip_image_writer.h"
#include "map/antenna_line.h"
#include "map/map_render_voltage.h"
#include "progress_line.h"
#include "support/output_file.h"

#include <new>

namespace tamvela {

namespace {

// Whether any of the antenna line can lie inside the picture. It is 300 pixels long and
// starts txHeight / metresPerPixel rows above the bottom edge, so an antenna far above the map (a
// height the model takes but the window cannot set) puts all of it out of sight, where its
// start row need not even fit an integer.
bool antennaLineReachesPicture(double txHeight, std::int32_t metresPerPixel, int height) {
    return static_cast<long double>(txHeight) / metresPerPixel <= height + kAntennaLineLength + 1;
}

} // namespace

bool writeCoverageMapInStrips(const MapOptions& options, unsigned threads, OutputFile& file,
                              std::string& problem, ProgressLine* progress) {
    const int height = options.settings.height;
    const std::int32_t metresPerPixel =
        *metresPerPixelForScale(options.settings.scaleIndex, options.settings.width);
    const bool drawLine =
        !options.settings.scenario.isotropic &&
        antennaLineReachesPicture(options.settings.scenario.txHeight, metresPerPixel, height);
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
    const bool drawLine =
        !options.settings.scenario.isotropic &&
        antennaLineReachesPicture(options.settings.scenario.txHeight, metresPerPixel, height);
    if (readings != nullptr && drawLine) {
        readings->leftOut = antennaLinePixelsOrNone(options.settings.scenario.txHeight,
                                                    options.settings.scenario.tiltDeg,
                                                    metresPerPixel, image.size());
    }
    if (progress != nullptr) {
        progress->start("map", height);
    }
    renderVoltageMapInRowBlocks(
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
    if (drawLine) {
        drawAntennaLine(image,
                        antennaLine(options.settings.scenario.txHeight,
                                    options.settings.scenario.tiltDeg, metresPerPixel, height));
    }
    return image;
}

} // namespace tamvela
