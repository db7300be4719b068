#pragma once

#include "encode/byte_sink.h"
#include "figure_format.h"
#include "figure_input.h"
#include "figure_layout.h"
#include "support/work_progress.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace tamvela {

// The format a file name asks for by its extension (.png, .svg, .pdf, in any case);
// nothing for any other name.
std::optional<FigureFormat> figureFormatForPath(const QString& path);

// The complete file of a figure, or why there is none.
struct FigureFile {
    QByteArray bytes; // empty on failure
    std::optional<FigureFailure> failure;
};

// The smallest map a figure lays out without overlapping texts.
inline constexpr int kMinFigureMapWidth = 100;
inline constexpr int kMinFigureMapHeight = 60;

// Writes the file of the figure in the given format to sink as it is made: PNG (painted and
// encoded strip by strip on every core, never held whole), SVG (the map embedded as a PNG image
// of its own size) or PDF (the map embedded losslessly at its own size, one map pixel per
// figure unit, 96 units per inch). Texts need the fonts of a QGuiApplication, which must
// exist. What went wrong, if anything.
// Reports the rows encoded to progress, where given, as the stage "figure"; encodes on threads
// threads (0: every core).
std::optional<FigureFailure> writeFigure(const FigureInput& input, FigureFormat format,
                                         const ByteSink& sink, WorkProgress* progress = nullptr,
                                         unsigned threads = 0);

// The same file, whole.
FigureFile renderFigure(const FigureInput& input, FigureFormat format);

// The PNG figure's picture before it is encoded; a null image where renderFigure fails.
QImage renderFigureImage(const FigureInput& input);

} // namespace tamvela
