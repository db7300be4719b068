#pragma once

#include "figure.h"

#include <QImage>

namespace tamvela {

struct FigurePlan;

// The PNG figure's picture, the map given in Format_RGB32; a null image where there is no
// memory for its pixels.
QImage figureImage(const FigurePlan& plan, const FigureInput& input, const QImage& map);

// The planned figure as a file of the format, the map given in Format_RGB32.
FigureFile figureFile(const FigurePlan& plan, const FigureInput& input, const QImage& map,
                      FigureFormat format);

} // namespace tamvela
