/*
 * Decides whether the antenna line can touch the map, has the voltage render fill the image and
 * any readings, then paints the line over the finished picture.
 */
#include "coverage_drawing.h"

#include "antenna_line.h"
#include "map_render_voltage.h"

namespace tamvela {

bool antennaLineShown(const Scenario& scenario, std::int32_t metresPerPixel, int height) {
    // The line is kAntennaLineLength pixels long and starts txHeight / metresPerPixel rows above
    // the bottom edge.
    return !scenario.isotropic && static_cast<long double>(scenario.txHeight) / metresPerPixel <=
                                      height + kAntennaLineLength + 1;
}

void drawCoverageMap(QImage& image, std::int32_t metresPerPixel, const Scenario& scenario,
                     unsigned threads, const std::function<void(int rows)>& rowsDone,
                     MapReadings* readings) {
    const bool lineShown = antennaLineShown(scenario, metresPerPixel, image.height());
    // Has to precede the render, which sorts leftOut and consults it for each row's band. With no
    // line shown, leftOut stays as the caller set it.
    if (readings != nullptr && lineShown) {
        readings->leftOut = antennaLinePixelsOrNone(scenario.txHeight, scenario.tiltDeg,
                                                    metresPerPixel, image.size());
    }
    renderVoltageMapInRowBlocks(image, metresPerPixel, scenario, threads, rowsDone, readings);
    // Comes last, since the render writes every pixel and would erase the line.
    if (lineShown) {
        drawAntennaLine(image, antennaLine(scenario.txHeight, scenario.tiltDeg, metresPerPixel,
                                           image.height()));
    }
}

} // namespace tamvela
