#pragma once

#include "byte_sink.h"
#include "figure.h"

#include <QImage>

namespace tamvela {

struct FigurePlan;

// The PNG figure's picture, the map given in Format_RGB32; a null image where there is no
// memory for its pixels.
QImage figureImage(const FigurePlan& plan, const FigureInput& input, const QImage& map);

// Writes the planned figure as a file of the format to sink, the map given in Format_RGB32; a
// PNG figure is painted and encoded strip by strip on every core, never held whole. What went
// wrong, if anything; FigureFailure::NotWritten where the sink failed.
std::optional<FigureFailure> writeFigureFile(const FigurePlan& plan, const FigureInput& input,
                                             const QImage& map, FigureFormat format,
                                             const ByteSink& sink);

} // namespace tamvela
