#pragma once

class QImage;
class QPainter;

namespace tamvela {

struct FigureInput;
struct FigurePlan;

// Draws the whole figure of the plan with the painter, on white: title, map (given in
// Format_RGB32), axes, legends, profile panel and caption. The same calls serve every device,
// so that PNG, SVG and PDF show one drawing.
void paintFigure(QPainter& p, const FigurePlan& plan, const FigureInput& input, const QImage& map);

} // namespace tamvela
