/*
 * Draws a figure whose layout is already settled: positions, fonts, broken lines and legend rows
 * come from the FigurePlan, values and curves from the FigureInput. paintFigure is the way in and
 * fixes the order, in which later parts lie over earlier ones. The helpers share the painter's pen
 * and brush: text takes the colour of the pen in force, and frames are outlines only while the
 * brush is off, so a helper that fills a shape switches the brush off again.
 */
#include "figure_painter.h"

#include "figure/geometry/profile_geometry.h"
#include "figure_flight.h"
#include "figure_layout.h"
#include "figure_style.h"
#include "figure_words.h"
#include "map/colour_rule.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

namespace tamvela {

namespace {

const QColor kGrid(215, 215, 215);

// A pen whose lines end where they are told to: the default square cap would reach half a
// unit further, into the map.
QPen linePen(const QColor& colour, double width = 1, Qt::PenStyle style = Qt::SolidLine) {
    return QPen(colour, width, style, Qt::FlatCap, Qt::MiterJoin);
}

void hLine(QPainter& p, double x1, double x2, double pixelRow) {
    p.drawLine(QPointF(x1, centre(pixelRow)), QPointF(x2, centre(pixelRow)));
}

void vLine(QPainter& p, double pixelColumn, double y1, double y2) {
    p.drawLine(QPointF(centre(pixelColumn), y1), QPointF(centre(pixelColumn), y2));
}

// A one-unit frame just outside rect.
void frameAround(QPainter& p, const QRect& rect) {
    // The pen straddles the path, so half a unit outwards puts a one-unit line wholly outside. For
    // left 10 and width 100 the path runs from 9.5 to 110.5, and the ink covers 9 to 10 and 110 to
    // 111. With a brush set, drawRect would also fill what the frame surrounds.
    p.drawRect(
        QRectF(rect.left() - 0.5, rect.top() - 0.5, rect.width() + 1.0, rect.height() + 1.0));
}

// Turns an anchor and an alignment into the baseline start that QPainter wants. Without a
// horizontal flag x is the left edge, without a vertical one y is the top. Text 40 wide and 12
// high at (100, 50), right-aligned and vertically centred, gets a box starting at (60, 44).
void drawText(QPainter& p, const QFont& font, double x, double y, const QString& text,
              Qt::Alignment align) {
    // Text is placed by its box; the box of a line at (x, y) with the given alignment.
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double h = fm.height();
    double left = x;
    if (align & Qt::AlignHCenter) {
        left = x - w / 2;
    } else if (align & Qt::AlignRight) {
        left = x - w;
    }
    double top = y;
    if (align & Qt::AlignVCenter) {
        top = y - h / 2;
    } else if (align & Qt::AlignBottom) {
        top = y - h;
    }
    p.setFont(font);
    p.drawText(QPointF(std::round(left), std::round(top) + fm.ascent()), text);
}

void drawVerticalTitle(QPainter& p, const QFont& font, double left, double centreY,
                       const QString& text) {
    const QFontMetricsF fm(font);
    p.save();
    // The origin moves before the rotation, so the text runs upwards from there. Starting half its
    // width below centreY centres it: at centreY 200 a title 80 wide runs from 240 up to 160.
    p.translate(std::round(left + fm.ascent()),
                std::round(centreY + fm.horizontalAdvance(text) / 2));
    p.rotate(-90);
    p.setFont(font);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

// Ticks, labels and title of a distance axis under rect, which starts at distance 0.
void drawDistanceAxis(QPainter& p, const FigurePlan& plan, const QRect& rect,
                      std::int32_t metresPerPixel, int labelTop, int titleTop) {
    // The map, the second map and the profile plot all read these ticks, so equal distances lie
    // equally far from each rect's left edge.
    const AxisTicks& ticks = plan.layout.distanceTicks;
    p.setPen(linePen(kFigureFrameColour, 1));
    for (const auto v : ticks.valuesM) {
        // The column that stands for distance v.
        const double column = rect.left() + static_cast<double>(v) / metresPerPixel;
        // QRect::bottom() is the last row inside, so bottom + 1 is the frame's row; the tick
        // starts there and reaches kFigureTickLength beyond it.
        vLine(p, column, rect.bottom() + 1.0, rect.bottom() + 2.0 + kFigureTickLength);
        drawText(p, plan.fonts.label, centre(column), labelTop, tickLabel(v, ticks.kilometres),
                 Qt::AlignHCenter | Qt::AlignTop);
    }
    drawText(p, plan.fonts.axisTitle, rect.left() + rect.width() / 2.0, titleTop,
             axisTitle(figureWord(FigureWord::distanceAxis, plan.language), ticks.kilometres),
             Qt::AlignHCenter | Qt::AlignTop);
}

void drawMapAxes(QPainter& p, const FigurePlan& plan, const FigureInput& input) {
    const QRect& map = plan.layout.map;
    const int h = map.height();
    p.setPen(linePen(kFigureFrameColour, 1));
    // A brush left on would make the frame paint over the map, which is already drawn.
    p.setBrush(Qt::NoBrush);
    frameAround(p, map);
    drawDistanceAxis(p, plan, map, input.metresPerPixel, plan.distanceLabelTop,
                     plan.distanceTitleTop);

    const AxisTicks& ticks = plan.layout.heightTicks;
    // Heights count up from the lower edge while rows count down. With 400 rows of 10 m, 1000 m
    // lies at map.top() + 300, and height 0 lands on the frame's row just under the map.
    for (const auto v : ticks.valuesM) {
        // The row that stands for height v: the bottom row is one pixel's worth up.
        const double row = map.top() + h - static_cast<double>(v) / input.metresPerPixel;
        p.setPen(linePen(kFigureFrameColour, 1));
        hLine(p, map.left() - 2.0 - kFigureTickLength, map.left() - 1.0, row);
        drawText(p, plan.fonts.label, plan.heightLabelRight, centre(row),
                 tickLabel(v, ticks.kilometres), Qt::AlignRight | Qt::AlignVCenter);
    }
    drawVerticalTitle(
        p, plan.fonts.axisTitle, plan.axisTitleLeft, map.top() + h / 2.0,
        axisTitle(figureWord(FigureWord::heightAxis, plan.language), ticks.kilometres));
}

// A triangle pointing at the map's left edge at the transmitter's height.
void drawTransmitterMarker(QPainter& p, QPointF tip) {
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(tip + QPointF(-9, -5));
    path.lineTo(tip + QPointF(-9, 5));
    path.closeSubpath();
    // The pen stays off on return: whoever draws a line or text next has to set one first.
    p.setPen(Qt::NoPen);
    p.setBrush(kFigureAntennaColour);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
}

// An arrow pointing up out of the map for a transmitter above it, and its height.
void drawEdgeArrow(QPainter& p, const FigurePlan& plan, const EdgeArrow& arrow) {
    p.setPen(linePen(kFigureAntennaColour, 1.5));
    // The shaft ends 4 units short of the tip, inside the 7-unit head where that is already wider
    // than the line, so its flat end does not show.
    p.drawLine(arrow.base, arrow.tip + QPointF(0, 4));
    QPainterPath head;
    head.moveTo(arrow.tip);
    head.lineTo(arrow.tip + QPointF(-4, 7));
    head.lineTo(arrow.tip + QPointF(4, 7));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kFigureAntennaColour);
    p.drawPath(head);
    p.setBrush(Qt::NoBrush);
    p.setPen(kFigureAntennaColour);
    drawText(p, plan.fonts.label, arrow.textAt.x(), arrow.textAt.y(), arrow.text,
             Qt::AlignLeft | Qt::AlignVCenter);
}

QPointF transmitterTip(const FigurePlan& plan, const FigureInput& input) {
    const QRect& map = plan.layout.map;
    const double row = map.top() + map.height() - input.txHeightM / input.metresPerPixel;
    // A transmitter above the map would give a row over its top; the clamp holds the marker at the
    // top edge. The other limit is the row of height 0.
    const double clamped =
        std::clamp(row, static_cast<double>(map.top()), static_cast<double>(map.bottom() + 1));
    return {map.left() - 1.0, centre(clamped)};
}

// Each row of the bar in the colour the map gives its voltage. Where bands are narrower than
// a few rows a single sample per row would pick colours at random from the bands it spans, so
// the row shows their average instead.
QImage colourBarImage(const ColourBar& bar) {
    // The rect must not be empty: an image without pixels is null and ends in the exception below.
    // drawColourBars tests the detail bar for this first.
    const QSize size = bar.rect.size();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        throw std::bad_alloc();
    }
    const double span = bar.topMicrovolts - kBandMicrovolts;
    // How many rows one band fills. Over a span of 50 bands, 200 rows give 4 each and one sample
    // per row is enough; over 200 bands they give 1, and the row is averaged. The top value has to
    // lie above kBandMicrovolts, since span is a divisor.
    const double rowsPerBand = size.height() * kBandWidthMicrovolts / span;
    constexpr int kSamples = 16;
    for (int r = 0; r < size.height(); ++r) {
        QRgb rgb = 0;
        if (rowsPerBand >= 2) {
            rgb = mapPixelRgb(colourBarMicrovolts(bar, r));
        } else {
            int red = 0;
            int green = 0;
            int blue = 0;
            for (int k = 0; k < kSamples; ++k) {
                // Samples sit at the middles of 16 equal slices of the row, from its top down. The
                // first of row 0 is 1/32 of a row under the bar's top value and the last of the
                // bottom row 1/32 above kBandMicrovolts, so neither end is overstepped.
                const double u = kBandMicrovolts +
                                 span * (size.height() - r - (k + 0.5) / kSamples) / size.height();
                const QRgb sample = mapPixelRgb(u);
                red += qRed(sample);
                green += qGreen(sample);
                blue += qBlue(sample);
            }
            rgb = qRgb(red / kSamples, green / kSamples, blue / kSamples);
        }
        // The cast and the fill by size.width() depend on Format_RGB32 keeping one QRgb per pixel.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
        std::fill(line, line + size.width(), rgb);
    }
    return image;
}

// The bar, a tick at every tickEvery-th multiple of 100 uV and a label at every labelEvery-th,
// "10" at the bottom and the top's value where it has room.
void drawColourBar(QPainter& p, const FigurePlan& plan, const ColourBar& colourBar) {
    const QRect& bar = colourBar.rect;
    p.drawImage(bar.topLeft(), colourBarImage(colourBar));
    p.setPen(linePen(kFigureFrameColour, 1));
    frameAround(p, bar);
    const double span = colourBar.topMicrovolts - kBandMicrovolts;
    // Linear, with the top value at bar.top() and kBandMicrovolts one row below bar.bottom().
    const auto yOf = [&](double u) {
        return bar.top() + bar.height() * (1 - (u - kBandMicrovolts) / span);
    };
    const auto label = [&](double y, const QString& text) {
        p.setPen(linePen(kFigureFrameColour, 1));
        hLine(p, bar.right() + 1.0, bar.right() + 6.0, y);
        p.setPen(kFigureInkColour);
        drawText(p, plan.fonts.label, bar.right() + 9, centre(y), text,
                 Qt::AlignLeft | Qt::AlignVCenter);
    };
    // Rounded rather than cut off, so that a quotient a hair under a whole number does not lose
    // the topmost band.
    const auto bands =
        static_cast<std::int64_t>(std::llround(colourBar.topMicrovolts / kBandWidthMicrovolts));
    double lastLabelY = bar.bottom();
    for (std::int64_t band = 1; band <= bands; ++band) {
        // Over a large span a low band can fall below the last row; the minimum keeps its tick
        // beside the bar. Adding 0.0 makes the int a double, as std::min needs two arguments of
        // one type.
        const double y =
            std::min(yOf(static_cast<double>(band) * kBandWidthMicrovolts), bar.bottom() + 0.0);
        // A label takes precedence over a plain tick. With 25 bands and labelEvery 10 the loop
        // writes 1000 and 2000 and leaves 2500 to the test after it.
        if (band % colourBar.labelEvery == 0) {
            label(y, QString::number(band * 100));
            lastLabelY = y;
        } else if (band % colourBar.tickEvery == 0) {
            p.setPen(linePen(kFigureFrameColour, 1));
            hLine(p, bar.right() + 1.0, bar.right() + 4.0, y);
        }
    }
    // If the topmost band was labelled in the loop, the distance is about 0 and its value is not
    // written twice. With a pitch of 12 the top label needs 18 units of room; without any label in
    // between, the whole bar counts.
    if (lastLabelY - bar.top() >= 1.5 * plan.barLabelPitch) {
        label(bar.top(), QString::number(bands * 100));
    }
    label(bar.bottom(), QStringLiteral("10"));
}

void drawColourBars(QPainter& p, const FigurePlan& plan) {
    if (!plan.layout.detailBar.rect.isEmpty()) {
        drawColourBar(p, plan, plan.layout.detailBar);
    }
    drawColourBar(p, plan, plan.layout.colourBar);
}

void drawLegend(QPainter& p, const FigurePlan& plan, const std::vector<LegendRow>& rows) {
    for (const LegendRow& row : rows) {
        // A key that goes on to the text must leave a pen set; the marker in particular returns
        // without one.
        switch (row.key) {
        case LegendRow::Key::None:
            p.setPen(kFigureInkColour);
            break;
        case LegendRow::Key::Swatch:
            // The text keeps the frame's pen.
            p.fillRect(row.swatch, row.colour);
            p.setPen(linePen(kFigureFrameColour, 1));
            // Needs the brush off, as drawMapAxes and the marker and arrow helpers leave it, or
            // the frame would cover the swatch.
            frameAround(p, row.swatch);
            break;
        case LegendRow::Key::Marker:
            drawTransmitterMarker(p, row.keyAt);
            p.setPen(kFigureInkColour);
            break;
        case LegendRow::Key::Line:
            p.setPen(linePen(row.colour, row.lineWidth, row.lineStyle));
            hLine(p, row.keyAt.x(), row.keyAt.x() + kFigureSwatchWidth, row.keyAt.y());
            p.setPen(kFigureInkColour);
            break;
        case LegendRow::Key::ColourBars:
            drawColourBars(p, plan);
            // The bars write their own labels, so this row skips the text below.
            continue;
        }
        drawText(p, row.heading ? plan.fonts.heading : plan.fonts.label, row.textAt.x(),
                 row.textAt.y(), row.text, row.textAlign);
    }
}

void drawProfiles(QPainter& p, const FigurePlan& plan, const FigureInput& input) {
    const QRect& plot = plan.layout.profilePlot;
    const DbAxis& db = plan.db;
    // Linear in dB with db.hi at the plot's top. From 0 to 80 dB over 160 rows, 60 dB lies 40 rows
    // down. db.lo falls one row below the plot, and the minimum in the loop lifts its grid line
    // back onto the last row.
    const auto yOfDb = [&](double d) {
        return plot.top() + plot.height() * (db.hi - d) / (db.hi - db.lo);
    };
    // Grid and the dB axis.
    for (const double v : db.values) {
        const double y = std::min(yOfDb(v), plot.bottom() + 0.0);
        p.setPen(linePen(kGrid, 1));
        hLine(p, plot.left(), plot.right() + 1.0, y);
        p.setPen(linePen(kFigureFrameColour, 1));
        hLine(p, plot.left() - 2.0 - kFigureTickLength, plot.left() - 1.0, y);
        drawText(p, plan.fonts.label, plan.heightLabelRight, centre(y), QString::number(v),
                 Qt::AlignRight | Qt::AlignVCenter);
    }
    drawVerticalTitle(p, plan.fonts.axisTitle, plan.axisTitleLeft, plot.top() + plot.height() / 2.0,
                      figureWord(FigureWord::voltageAxis, plan.language));

    // The two levels where the colours change, and the threshold, with their labels.
    for (const LevelLine& level : plotLevels(plan, input)) {
        p.setPen(linePen(level.colour, 1, level.style));
        hLine(p, plot.left(), plot.right() + 1.0, level.y);
    }
    // A second pass, so that no level line runs through a label already written.
    for (const LevelLabel& label : levelLabels(plan, input)) {
        p.setPen(label.colour);
        drawText(p, plan.fonts.label, label.box.left(), label.box.top(), label.text,
                 Qt::AlignLeft | Qt::AlignTop);
    }

    p.save();
    // The clip reaches one column and one row past the plot, onto the frame's own pixels; the
    // frame is drawn after the restore and covers what a curve leaves there.
    p.setClipRect(plot.adjusted(0, 0, 1, 1));
    std::size_t index = 0;
    for (const auto& curve : input.profiles) {
        const auto [colour, style] = curveLook(index);
        p.setPen(QPen(colour, 1.5, style, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(profilePath(curve, plot, input.metresPerPixel, db));
        // Curves pair up by index, so both lists must keep the same order of heights. The second
        // may be shorter; any it has beyond the first list's length are not drawn.
        if (input.versus && index < input.versus->profiles.size()) {
            p.setPen(QPen(colour, 1.5, versusCurveStyle(style), Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(profilePath(input.versus->profiles[index], plot, input.metresPerPixel, db));
        }
        ++index;
    }
    p.restore();

    p.setPen(linePen(kFigureFrameColour, 1));
    p.setBrush(Qt::NoBrush);
    frameAround(p, plot);
    drawDistanceAxis(p, plan, plot, input.metresPerPixel, plan.profileLabelTop,
                     plan.profileTitleTop);
    drawLegend(p, plan, plan.profileLegend);
}

// The second setting's map right of the first, on the same axes, and each map's name.
void drawVersusMap(QPainter& p, const FigurePlan& plan, const FigureInput& input, const QImage& map,
                   const MapDrawing& drawMap) {
    const FigureVersus& versus = *input.versus;
    const QRect& rect = plan.layout.versusMap;
    drawMap(p, rect.topLeft(), map);
    p.setPen(linePen(kFigureFrameColour, 1));
    p.setBrush(Qt::NoBrush);
    frameAround(p, rect);
    drawDistanceAxis(p, plan, rect, input.metresPerPixel, plan.distanceLabelTop,
                     plan.distanceTitleTop);
    const double row = rect.top() + rect.height() - versus.txHeightM / input.metresPerPixel;
    if (plan.versusTransmitterArrow) {
        drawEdgeArrow(p, plan, *plan.versusTransmitterArrow);
    } else {
        // The same clamp as in transmitterTip, against this map's rect.
        drawTransmitterMarker(
            p, {rect.left() - 1.0, centre(std::clamp(row, static_cast<double>(rect.top()),
                                                     static_cast<double>(rect.bottom() + 1)))});
    }
    p.setPen(kFigureInkColour);
    const int lineH = lineHeight(plan.fonts.heading);
    // The first map's name is written here too, so a figure with one map gets none. Both names
    // start at panelNameTop and so line up.
    for (int i = 0; i < plan.firstNameLines.size(); ++i) {
        drawText(p, plan.fonts.heading, plan.layout.map.left(), plan.panelNameTop + i * lineH,
                 plan.firstNameLines[i], Qt::AlignLeft | Qt::AlignTop);
    }
    for (int i = 0; i < plan.secondNameLines.size(); ++i) {
        drawText(p, plan.fonts.heading, rect.left(), plan.panelNameTop + i * lineH,
                 plan.secondNameLines[i], Qt::AlignLeft | Qt::AlignTop);
    }
}

// The lines come already broken: only the box's top left corner is used, and its size limits
// nothing here.
void drawLines(QPainter& p, const QFont& font, const QRect& box, const QStringList& lines) {
    const int lineH = lineHeight(font);
    for (int i = 0; i < lines.size(); ++i) {
        drawText(p, font, box.left(), box.top() + i * lineH, lines[i],
                 Qt::AlignLeft | Qt::AlignTop);
    }
}

} // namespace

// Leaves its hints, pen, brush and font set on p, so a caller that draws more afterwards has to
// save and restore around the call.
void paintFigure(QPainter& p, const FigurePlan& plan, const FigureInput& input,
                 const ShownMaps& maps, const MapDrawing& customDrawMap) {
    const MapDrawing drawMap =
        customDrawMap ? customDrawMap : [](QPainter& painter, QPoint topLeft, const QImage& map) {
            painter.drawImage(topLeft, map);
        };
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Where the device scales, a map pixel keeps its own colour instead of blending with its
    // neighbours.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Without this hint Qt's PDF writer stores every image as JPEG: a map must never be stored
    // lossily, and the PDF file's splice (pdf_image_splice.h) recognises its one-pixel stand-ins
    // only by their losslessly stored colour; where it cannot, the figure falls back to the
    // writer's own drawing of the maps, which again is lossless only through this hint.
    p.setRenderHint(QPainter::LosslessImageRendering, true);
    p.fillRect(QRect(QPoint(0, 0), plan.layout.size), Qt::white);

    const FigureLayout& layout = plan.layout;
    p.setPen(kFigureInkColour);
    drawLines(p, plan.fonts.title, layout.title, plan.titleLines);
    drawMap(p, layout.map.topLeft(), maps.map);
    drawMapAxes(p, plan, input);
    if (plan.transmitterArrow) {
        drawEdgeArrow(p, plan, *plan.transmitterArrow);
    } else {
        drawTransmitterMarker(p, transmitterTip(plan, input));
    }
    if (input.versus) {
        drawVersusMap(p, plan, input, maps.versusMap, drawMap);
    }
    // The colour bars are drawn from here too, through the legend row with that key.
    drawLegend(p, plan, plan.legend);
    if (!input.profiles.empty()) {
        drawProfiles(p, plan, input);
    }
    // The legends and profiles leave their own pens behind, and the caption would take the last
    // one's colour.
    p.setPen(kFigureInkColour);
    drawLines(p, plan.fonts.caption, layout.caption, plan.captionLines);
    // Comes last, so what it draws lies over all the rest.
    paintFlight(p, plan, input);
}

} // namespace tamvela
