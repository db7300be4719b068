#pragma once

#include "encode/byte_sink.h"
#include "figure_format.h"
#include "figure_input.h"
#include "support/work_progress.h"

#include <QImage>

#include <optional>

namespace tamvela {

struct FigurePlan;
struct ShownMaps;

// The PNG figure's picture of the shown maps; a null image where there is no memory for its
// pixels.
QImage figureImage(const FigurePlan& plan, const FigureInput& input, const ShownMaps& maps);

// How a PDF figure's maps get into its file.
enum class PdfMaps {
    // Each drawn as a one-pixel stand-in that the map's own data, encoded on every core,
    // replaces in the writer's file; drawn as below where that file is not as expected.
    Spliced,
    // Drawn by Qt's PDF writer itself: one thread, the map's samples held whole in memory.
    Drawn,
};

// Writes the planned figure of the shown maps as a file of the format to sink; a PNG figure is
// painted and encoded strip by strip on every core, never held whole. What went wrong, if
// anything; FigureFailure::NotWritten where the sink failed. Rows encoded go to progress, on
// threads threads (0: every core). A PDF's maps get in as pdfMaps says.
std::optional<FigureFailure> writeFigureFile(const FigurePlan& plan, const FigureInput& input,
                                             const ShownMaps& maps, FigureFormat format,
                                             const ByteSink& sink, WorkProgress* progress,
                                             unsigned threads, PdfMaps pdfMaps = PdfMaps::Spliced);

} // namespace tamvela
