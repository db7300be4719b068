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

// Writes the planned figure of the shown maps as a file of the format to sink; a PNG figure is
// painted and encoded strip by strip on every core, never held whole. What went wrong, if
// anything; FigureFailure::NotWritten where the sink failed. Rows encoded go to progress, on
// threads threads (0: every core).
std::optional<FigureFailure> writeFigureFile(const FigurePlan& plan, const FigureInput& input,
                                             const ShownMaps& maps, FigureFormat format,
                                             const ByteSink& sink, WorkProgress* progress,
                                             unsigned threads);

} // namespace tamvela
