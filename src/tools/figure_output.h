#pragma once

#include "figure/figure_settings.h"
#include "tools/log_output.h"
#include "tools/options/map_options.h"

#include <QImage>

#include <iosfwd>
#include <thread>

namespace tamvela {

class OutputFile;
class WorkProgress;

// Draws the figure of map (the coverage map of options, whose render gathered readings with
// the threshold's mask where options give one) with its caption and profiles and writes it to
// file, opened for options.figurePath; false, with the reason on err, when a
// profile cannot be computed or the figure cannot be drawn or written. Raises std::bad_alloc
// when there is no memory for it. Needs a QGuiApplication for the fonts. Tells progress, where
// given, how far the file's encoding is. A flight, where given, is drawn in too. The readings'
// mask goes into the figure: a caller done with them moves them in, sparing a copy of
// megabytes.
bool writeFigure(const MapOptions& options, const QImage& map, MapReadings readings,
                 OutputFile& file, std::ostream& err, WorkProgress* progress = nullptr,
                 const Flight* flight = nullptr);

// Loads the figure's fonts on a thread of its own while it lives, where options ask for a figure
// and allow more than one thread: begun before the map's render, it hides the reading of the
// font database, which the figure's first text would otherwise wait for while the other
// threads idle. Its end waits for the thread.
class FigureFontsAhead {
public:
    explicit FigureFontsAhead(const MapOptions& options);
    ~FigureFontsAhead();
    FigureFontsAhead(const FigureFontsAhead&) = delete;
    FigureFontsAhead& operator=(const FigureFontsAhead&) = delete;

private:
    std::thread thread_;
};

// The readings a figure of options needs: with the threshold's mask where options give one.
MapReadings figureReadings(const MapOptions& options);

} // namespace tamvela
