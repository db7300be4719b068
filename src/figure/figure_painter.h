#pragma once

#include <QImage>

#include <functional>

class QPainter;

namespace tamvela {

struct FigureInput;
struct FigurePlan;

// The maps as the figure shows them (Format_RGB32, the threshold's contour drawn in), made
// once for a figure that is painted many times.
struct ShownMaps {
    QImage map;
    QImage versusMap; // null without a second setting
};

// Puts a map into the figure at its own size, its top left corner at topLeft. By default the
// painter draws the image; a file may put a stand-in there and write the map's data itself.
using MapDrawing = std::function<void(QPainter& p, QPoint topLeft, const QImage& map)>;

// Draws the whole figure of the plan with the painter, on white: title, maps, axes, legends,
// profile panel and caption. The same calls serve every device, so that PNG, SVG and PDF
// show one drawing.
void paintFigure(QPainter& p, const FigurePlan& plan, const FigureInput& input,
                 const ShownMaps& maps, const MapDrawing& drawMap = {});

} // namespace tamvela
