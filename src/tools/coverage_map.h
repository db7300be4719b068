#pragma once

#include "map/map_readings.h"
#include "tools/options/map_options.h"

#include <QColor>
#include <QImage>

#include <optional>

#include <string>

namespace tamvela {

class OutputFile;
class ProgressLine;

// A threshold's contour to draw into a map written in strips: the threshold and its colour.
struct StripContour {
    double microvolts;
    QColor colour;
};

// The colour of the threshold's contour for the map of options (as thresholdColourFor would
// choose it from the rendered map), decided before the render from the highest voltage the
// model allows on the map; nothing where that might reach the strong colours, and the map's
// pixels must decide.
std::optional<QColor> thresholdColourBeforeRender(const MapOptions& options);

// Computes the coverage map strip by strip on `threads` threads (0: every core) and writes the
// strips to file as PNG, PPM or BMP (options.mapFormat) as they are done, so that the map is
// never held whole; commits the file. The pixels are those of renderCoverageMap, with contour's
// line drawn in as mapWithContour draws it, where given. False with the reason in problem when
// the file cannot be written; a model error leaves through the exception (that of the first
// failing strip in the file), std::bad_alloc where there is no memory for the strips.
bool writeCoverageMapInStrips(const MapOptions& options, unsigned threads, OutputFile& file,
                              std::string& problem, ProgressLine* progress = nullptr,
                              const StripContour* contour = nullptr);

// The coverage map for these settings, pixel for pixel as the window draws it (colours and
// antenna line), computed with `threads` threads (0: every core). The picture does not
// depend on the thread count. Raises tamvela::Error as the window's render would; a null
// image when there is no memory for it. Reports its rows to progress, where given. Gathers
// readings, where given, with the antenna line's pixels left out of the bands.
QImage renderCoverageMap(const MapOptions& options, unsigned threads,
                         ProgressLine* progress = nullptr, MapReadings* readings = nullptr);

} // namespace tamvela
