#pragma once

#include "figure/figure_settings.h"
#include "tools/log_output.h"
#include "tools/options/map_options.h"

#include <QImage>

#include <iosfwd>

namespace tamvela {

class OutputFile;
class WorkProgress;

// Draws the figure of map (the coverage map of options, whose render gathered readings with
// the threshold's mask where options give one) with its caption and profiles and writes it to
// file, opened for options.figurePath; false, with the reason on err, when a
// profile cannot be computed or the figure cannot be drawn or written. Raises std::bad_alloc
// when there is no memory for it. Needs a QGuiApplication for the fonts. Tells progress, where
// given, how far the file's encoding is. A flight, where given, is drawn in too.
bool writeFigure(const MapOptions& options, const QImage& map, const MapReadings& readings,
                 OutputFile& file, std::ostream& err, WorkProgress* progress = nullptr,
                 const Flight* flight = nullptr);

// The readings a figure of options needs: with the threshold's mask where options give one.
MapReadings figureReadings(const MapOptions& options);

} // namespace tamvela
