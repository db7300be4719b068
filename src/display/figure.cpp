#include "figure.h"

#include "antenna_line.h"
#include "colour_rule.h"
#include "image_file.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tamvela {

namespace {

// Figure units are PNG pixels; the vector formats use the same units at this many per inch,
// so that a viewer at its usual 96 dpi shows the map at one screen pixel per map pixel.
constexpr int kUnitsPerInch = 96;

// Figure sizes are multiples of this many units: 12 units are 9 pt and 3.175 mm exactly, so
// the PDF page is a whole number of points and the SVG's size in millimetres, which its
// generator writes with six digits, converts back to exactly the figure's pixels.
constexpr int kSizeStep = 12;

constexpr int kMargin = 16;
constexpr int kTickLength = 5;
// Between the left frame and the height labels: the ticks and the transmitter's marker.
constexpr int kLeftTickZone = 11;
constexpr int kProfilePlotHeight = 180;
constexpr int kSwatchWidth = 22;
constexpr int kSwatchHeight = 14;
constexpr int kBarWidth = 22;
constexpr int kMinBarHeight = 150;
constexpr int kMinFigureWidth = 560;
// The largest figure drawn, per side: a QImage and the PDF page both have limits near here.
constexpr int kMaxFigureSide = 32000;

const QColor kInk(30, 30, 30);
const QColor kFrame(60, 60, 60);
const QColor kGrid(215, 215, 215);
const QColor kAntennaBlue(0, 0, 255);

// Curves of the profile panel: distinct from each other and from the level lines.
const QColor kCurveColours[] = {QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44),
                                QColor(148, 103, 189), QColor(255, 127, 14), QColor(140, 86, 75),
                                QColor(227, 119, 194), QColor(23, 190, 207)};

// The colour and line style of the index-th curve: once the colours are used up, they come
// again dashed, then dash-dotted, so that every curve of a long list can be told apart.
std::pair<QColor, Qt::PenStyle> curveLook(std::size_t index) {
    constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine,
                                        Qt::DashDotDotLine};
    const std::size_t colours = std::size(kCurveColours);
    return {kCurveColours[index % colours], kStyles[(index / colours) % std::size(kStyles)]};
}

QFont makeFont(int pixelSize, bool bold = false) {
    QFont font;
    // DejaVu Sans is on every machine the set-up prepares and has the micro sign; Nimbus Sans
    // is the other face it installs.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

struct Fonts {
    QFont label = makeFont(12);
    QFont heading = makeFont(12, true);
    QFont axisTitle = makeFont(13);
    QFont title = makeFont(17, true);
    QFont caption = makeFont(12);
};

int textWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

int lineHeight(const QFont& font) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).height()));
}

QString axisTitle(const QString& what, bool kilometres) {
    return what + (kilometres ? QStringLiteral(" (km)") : QStringLiteral(" (m)"));
}

// The dB scale of the profile panel.
struct DbAxis {
    double lo = 0;
    double hi = 0;
    std::vector<double> values;
};

double decibels(double microvoltsValue) {
    return 20 * std::log10(microvoltsValue);
}

DbAxis chooseDbAxis(const std::vector<ProfileCurve>& profiles, double plotHeight,
                    double minSpacing) {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (const auto& curve : profiles) {
        for (const double u : curve.microvolts) {
            if (u > 0 && std::isfinite(u)) {
                lowest = std::min(lowest, decibels(u));
                highest = std::max(highest, decibels(u));
            }
        }
    }
    // Both levels stay in sight, and a deep null does not squash the rest of the curve.
    highest = std::max(highest, decibels(kBandMicrovolts) + 10);
    lowest = std::min(lowest, 0.0);
    lowest = std::max(lowest, highest - 120);
    DbAxis axis;
    const auto step = static_cast<double>(
        std::max<std::int64_t>(10, roundStepAtLeast((highest - lowest) / plotHeight * minSpacing)));
    axis.lo = std::floor(lowest / step) * step;
    axis.hi = std::ceil(highest / step) * step;
    for (double v = axis.lo; v <= axis.hi + step / 2; v += step) {
        axis.values.push_back(v);
    }
    return axis;
}

// Everything the drawing needs besides the layout the caller may see.
struct Plan {
    FigureLayout layout;
    Fonts fonts;
    DbAxis db;
    QPoint legend;        // top left of the legend column
    QPoint profileLegend; // top left of the profile legend
    QStringList captionLines;
    QStringList titleLines;
    int heightLabelRight = 0; // right end of the labels on the left axis
    int axisTitleLeft = 0;
    int distanceLabelTop = 0;
    int distanceTitleTop = 0;
    int profileLabelTop = 0;
    int profileTitleTop = 0;
};

// Items joined by separator into lines no wider than width, where an item allows it.
QStringList wrapItems(const QStringList& items, const QString& separator, const QFont& font,
                      int width) {
    QStringList lines;
    QString line;
    for (const QString& item : items) {
        if (item.isEmpty()) {
            continue;
        }
        const QString longer = line.isEmpty() ? item : line + separator + item;
        if (!line.isEmpty() && textWidth(font, longer) > width) {
            lines.push_back(line);
            line = item;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) {
        lines.push_back(line);
    }
    return lines;
}

QStringList wrapCaption(const QStringList& items, const QFont& font, int width) {
    return wrapItems(items, QStringLiteral(" \u00B7 "), font, width);
}

// A text broken into lines at its blanks.
QStringList wrapWords(const QString& text, const QFont& font, int width) {
    return wrapItems(text.split(QLatin1Char(' '), Qt::SkipEmptyParts), QStringLiteral(" "), font,
                     width);
}

int roundUpToMultiple(int value, int multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// The plan for the title in these lines; the figure's width does not depend on them.
Plan makePlanWithTitle(const FigureInput& input, const QStringList& titleLines) {
    Plan plan;
    FigureLayout& layout = plan.layout;
    const Fonts& fonts = plan.fonts;
    const int w = input.map.width();
    const int h = input.map.height();
    const std::int64_t m = input.massstab;
    const int labelH = lineHeight(fonts.label);
    const int titleH = lineHeight(fonts.axisTitle);

    const std::int64_t widthM = w * m;
    const std::int64_t heightM = h * m;
    layout.distanceTicks =
        chooseAxisTicks(widthM, w, textWidth(fonts.label, tickLabel(widthM, false)) + 16);
    layout.heightTicks = chooseAxisTicks(heightM, h, labelH * 2.4);

    int leftLabelWidth = 0;
    for (const auto v : layout.heightTicks.valuesM) {
        leftLabelWidth = std::max(
            leftLabelWidth, textWidth(fonts.label, tickLabel(v, layout.heightTicks.kilometres)));
    }
    const bool profiles = !input.profiles.empty();
    if (profiles) {
        plan.db = chooseDbAxis(input.profiles, kProfilePlotHeight, labelH * 1.8);
        for (const double v : plan.db.values) {
            leftLabelWidth = std::max(leftLabelWidth, textWidth(fonts.label, QString::number(v)));
        }
    }
    plan.axisTitleLeft = kMargin;
    plan.heightLabelRight = kMargin + titleH + 8 + leftLabelWidth;
    const int mapLeft = plan.heightLabelRight + 4 + kLeftTickZone + 1;

    int y = kMargin;
    if (!titleLines.isEmpty()) {
        const int h1 = lineHeight(fonts.title);
        int widest = 0;
        for (const QString& line : titleLines) {
            widest = std::max(widest, textWidth(fonts.title, line));
        }
        layout.title = QRect(kMargin, y, widest, h1 * static_cast<int>(titleLines.size()));
        y += layout.title.height() + 10;
    }
    plan.titleLines = titleLines;
    // The height axis's title runs along the map's left edge, centred on it: a map lower than
    // that title moves down until the title clears the title of the figure.
    const int heightTitleHalf =
        textWidth(fonts.axisTitle, axisTitle(QStringLiteral("Height"), true)) / 2 + 2;
    y = std::max(y + labelH / 2 + 1, y + heightTitleHalf - h / 2);
    layout.map = QRect(mapLeft, y, w, h);

    plan.distanceLabelTop = layout.map.bottom() + 2 + kTickLength + 2;
    plan.distanceTitleTop = plan.distanceLabelTop + labelH + 2;
    int bottom = std::max(plan.distanceTitleTop + titleH, y + h / 2 + heightTitleHalf);
    if (profiles) {
        const int plotTop = bottom + 22 + labelH / 2;
        layout.profilePlot = QRect(mapLeft, plotTop, w, kProfilePlotHeight);
        plan.profileLabelTop = layout.profilePlot.bottom() + 2 + kTickLength + 2;
        plan.profileTitleTop = plan.profileLabelTop + labelH + 2;
        bottom = plan.profileTitleTop + titleH;
    }

    // The legend column, right of the map, clear of the last distance label.
    const int lastLabelHalf =
        textWidth(fonts.label, tickLabel(layout.distanceTicks.valuesM.empty()
                                             ? 0
                                             : layout.distanceTicks.valuesM.back(),
                                         layout.distanceTicks.kilometres)) /
        2;
    const int legendLeft = layout.map.right() + 1 + std::max(28, lastLabelHalf + 16);
    plan.legend = QPoint(legendLeft, layout.map.top());
    const int rowH = std::max(labelH, kSwatchHeight) + 6;
    int ly = plan.legend.y() + labelH + 6; // under the heading
    layout.yellowSwatch =
        QRect(legendLeft, ly + (rowH - 6 - kSwatchHeight) / 2, kSwatchWidth, kSwatchHeight);
    ly += rowH;
    layout.whiteSwatch =
        QRect(legendLeft, ly + (rowH - 6 - kSwatchHeight) / 2, kSwatchWidth, kSwatchHeight);
    ly += rowH;
    ly += labelH + 4 + labelH / 2; // bar heading, then room for the top label
    const int legendEntries = input.isotropic ? 1 : 2;
    const int below = 10 + legendEntries * rowH;
    const int barHeight = std::max(kMinBarHeight, layout.map.bottom() - ly - labelH / 2 - below);
    const int legendBottom = ly + barHeight + labelH / 2 + below;

    // The bands from 10 uV to the top of the highest band the map shows.
    const std::int64_t bands = highestBandInMap(input).value_or(0) + 1;
    const int labelPitch = labelH + 2;
    const auto pxPerBand = [&](std::int64_t count) {
        return barHeight * kBandWidthMicrovolts /
               (static_cast<double>(count) * kBandWidthMicrovolts - kBandMicrovolts);
    };
    const auto makeBar = [&](int left, std::int64_t count) {
        ColourBar bar;
        bar.rect = QRect(left, ly, kBarWidth, barHeight);
        bar.topMicrovolts = static_cast<double>(count) * kBandWidthMicrovolts;
        bar.labelEvery = roundStepAtLeast(labelPitch / pxPerBand(count));
        bar.tickEvery = roundStepAtLeast(3 / pxPerBand(count));
        return bar;
    };
    const int barLabelWidth = [&] {
        int widest = textWidth(fonts.label, QStringLiteral("10"));
        for (std::int64_t band = 1; band <= bands; band *= 10) {
            widest = std::max(widest, textWidth(fonts.label, QString::number(band * 100)));
        }
        return widest;
    }();
    if (pxPerBand(bands) >= labelPitch) {
        layout.colourBar = makeBar(legendLeft, bands);
    } else {
        // The most bands, of 10, 5, 2 or 1, that still take a label each.
        std::int64_t detail = 1;
        for (const std::int64_t count : {10, 5, 2}) {
            if (count < bands && pxPerBand(count) >= labelPitch) {
                detail = count;
                break;
            }
        }
        layout.detailBar = makeBar(legendLeft, detail);
        const int detailLabelWidth = textWidth(fonts.label, QString::number(detail * 100));
        layout.colourBar = makeBar(legendLeft + kBarWidth + 9 + detailLabelWidth + 14, bands);
    }
    const int barsRight = layout.colourBar.rect.right() + 9 + barLabelWidth;

    int legendWidth = 0;
    const QStringList legendTexts = {
        QStringLiteral("Receiver voltage"),
        QStringLiteral("below 2 \u00B5V: no link"),
        QStringLiteral("2 to 10 \u00B5V: weak"),
        QStringLiteral("from 10 \u00B5V: bands of 100 \u00B5V"),
        QStringLiteral("transmitter, %1 m").arg(input.txHeightM, 0, 'f', 1),
        QStringLiteral("antenna, tilt %1\u00B0").arg(input.tiltDeg)};
    for (const auto& text : legendTexts) {
        legendWidth = std::max(legendWidth, kSwatchWidth + 8 + textWidth(fonts.label, text));
    }
    legendWidth = std::max(legendWidth, barsRight - legendLeft);
    if (profiles) {
        plan.profileLegend =
            QPoint(legendLeft, std::max(layout.profilePlot.top(), legendBottom + 16));
        for (const auto& curve : input.profiles) {
            legendWidth =
                std::max(legendWidth,
                         kSwatchWidth + 8 +
                             textWidth(fonts.label, QStringLiteral("at %1 m").arg(curve.heightM)));
        }
        legendWidth = std::max(
            legendWidth,
            kSwatchWidth + 8 + textWidth(fonts.label, QStringLiteral("10 \u00B5V = 20 dB\u00B5V")));
    }
    const int contentRight = legendLeft + legendWidth;
    const int figureWidth =
        roundUpToMultiple(std::max(kMinFigureWidth, contentRight + kMargin), kSizeStep);
    bottom = std::max(bottom, legendBottom);
    if (profiles) {
        const int profileLegendBottom = plan.profileLegend.y() + labelH + 6 +
                                        static_cast<int>(input.profiles.size() + 2) * rowH;
        bottom = std::max(bottom, profileLegendBottom);
    }

    plan.captionLines = wrapCaption(input.caption, fonts.caption, figureWidth - 2 * kMargin);
    const int captionTop = bottom + 14;
    const int captionHeight =
        static_cast<int>(plan.captionLines.size()) * lineHeight(fonts.caption);
    layout.caption = QRect(kMargin, captionTop, figureWidth - 2 * kMargin, captionHeight);
    layout.size =
        QSize(figureWidth, roundUpToMultiple(captionTop + captionHeight + kMargin, kSizeStep));
    return plan;
}

// Lines are drawn one unit wide through the middle of a pixel row or column, so that the PNG
// shows them sharp and the vector formats at the same place.
double centre(double pixel) {
    return std::floor(pixel) + 0.5;
}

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
    p.drawRect(
        QRectF(rect.left() - 0.5, rect.top() - 0.5, rect.width() + 1.0, rect.height() + 1.0));
}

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
    p.translate(std::round(left + fm.ascent()),
                std::round(centreY + fm.horizontalAdvance(text) / 2));
    p.rotate(-90);
    p.setFont(font);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

// Ticks, labels and title of a distance axis under rect, which starts at distance 0.
void drawDistanceAxis(QPainter& p, const Plan& plan, const QRect& rect, std::int32_t massstab,
                      int labelTop, int titleTop) {
    const AxisTicks& ticks = plan.layout.distanceTicks;
    p.setPen(linePen(kFrame, 1));
    for (const auto v : ticks.valuesM) {
        // The column that stands for distance v.
        const double column = rect.left() + static_cast<double>(v) / massstab;
        vLine(p, column, rect.bottom() + 1.0, rect.bottom() + 2.0 + kTickLength);
        drawText(p, plan.fonts.label, centre(column), labelTop, tickLabel(v, ticks.kilometres),
                 Qt::AlignHCenter | Qt::AlignTop);
    }
    drawText(p, plan.fonts.axisTitle, rect.left() + rect.width() / 2.0, titleTop,
             axisTitle(QStringLiteral("Distance"), ticks.kilometres),
             Qt::AlignHCenter | Qt::AlignTop);
}

void drawMapAxes(QPainter& p, const Plan& plan, const FigureInput& input) {
    const QRect& map = plan.layout.map;
    const int h = map.height();
    p.setPen(linePen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    frameAround(p, map);
    drawDistanceAxis(p, plan, map, input.massstab, plan.distanceLabelTop, plan.distanceTitleTop);

    const AxisTicks& ticks = plan.layout.heightTicks;
    for (const auto v : ticks.valuesM) {
        // The row that stands for height v: the bottom row is one pixel's worth up.
        const double row = map.top() + h - static_cast<double>(v) / input.massstab;
        p.setPen(linePen(kFrame, 1));
        hLine(p, map.left() - 2.0 - kTickLength, map.left() - 1.0, row);
        drawText(p, plan.fonts.label, plan.heightLabelRight, centre(row),
                 tickLabel(v, ticks.kilometres), Qt::AlignRight | Qt::AlignVCenter);
    }
    drawVerticalTitle(p, plan.fonts.axisTitle, plan.axisTitleLeft, map.top() + h / 2.0,
                      axisTitle(QStringLiteral("Height"), ticks.kilometres));
}

// A triangle pointing at the map's left edge at the transmitter's height.
void drawTransmitterMarker(QPainter& p, QPointF tip) {
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(tip + QPointF(-9, -5));
    path.lineTo(tip + QPointF(-9, 5));
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kAntennaBlue);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
}

QPointF transmitterTip(const Plan& plan, const FigureInput& input) {
    const QRect& map = plan.layout.map;
    const double row = map.top() + map.height() - input.txHeightM / input.massstab;
    const double clamped =
        std::clamp(row, static_cast<double>(map.top()), static_cast<double>(map.bottom() + 1));
    return {map.left() - 1.0, centre(clamped)};
}

// Each row of the bar in the colour the map gives its voltage. Where bands are narrower than
// a few rows a single sample per row would pick colours at random from the bands it spans, so
// the row shows their average instead.
QImage colourBarImage(const ColourBar& bar) {
    const QSize size = bar.rect.size();
    QImage image(size, QImage::Format_RGB32);
    const double span = bar.topMicrovolts - kBandMicrovolts;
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
                const double u = kBandMicrovolts +
                                 span * (size.height() - r - (k + 0.5) / kSamples) / size.height();
                const QRgb sample = mapPixelRgb(u);
                red += qRed(sample);
                green += qGreen(sample);
                blue += qBlue(sample);
            }
            rgb = qRgb(red / kSamples, green / kSamples, blue / kSamples);
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
        std::fill(line, line + size.width(), rgb);
    }
    return image;
}

// The bar, a tick at every tickEvery-th multiple of 100 uV and a label at every labelEvery-th,
// "10" at the bottom and the top's value where it has room.
void drawColourBar(QPainter& p, const Plan& plan, const ColourBar& colourBar) {
    const QRect& bar = colourBar.rect;
    const int labelPitch = lineHeight(plan.fonts.label) + 2;
    p.drawImage(bar.topLeft(), colourBarImage(colourBar));
    p.setPen(linePen(kFrame, 1));
    frameAround(p, bar);
    const double span = colourBar.topMicrovolts - kBandMicrovolts;
    const auto yOf = [&](double u) {
        return bar.top() + bar.height() * (1 - (u - kBandMicrovolts) / span);
    };
    const auto label = [&](double y, const QString& text) {
        p.setPen(linePen(kFrame, 1));
        hLine(p, bar.right() + 1.0, bar.right() + 6.0, y);
        p.setPen(kInk);
        drawText(p, plan.fonts.label, bar.right() + 9, centre(y), text,
                 Qt::AlignLeft | Qt::AlignVCenter);
    };
    const auto bands =
        static_cast<std::int64_t>(std::llround(colourBar.topMicrovolts / kBandWidthMicrovolts));
    double lastLabelY = bar.bottom();
    for (std::int64_t band = 1; band <= bands; ++band) {
        const double y =
            std::min(yOf(static_cast<double>(band) * kBandWidthMicrovolts), bar.bottom() + 0.0);
        if (band % colourBar.labelEvery == 0) {
            label(y, QString::number(band * 100));
            lastLabelY = y;
        } else if (band % colourBar.tickEvery == 0) {
            p.setPen(linePen(kFrame, 1));
            hLine(p, bar.right() + 1.0, bar.right() + 4.0, y);
        }
    }
    if (lastLabelY - bar.top() >= 1.5 * labelPitch) {
        label(bar.top(), QString::number(bands * 100));
    }
    label(bar.bottom(), QStringLiteral("10"));
}

void drawSwatchRow(QPainter& p, const Plan& plan, const QRect& swatch, const QColor& colour,
                   const QString& text) {
    p.fillRect(swatch, colour);
    p.setPen(linePen(kFrame, 1));
    frameAround(p, swatch);
    drawText(p, plan.fonts.label, swatch.right() + 9, swatch.center().y() + 0.5, text,
             Qt::AlignLeft | Qt::AlignVCenter);
}

void drawLegend(QPainter& p, const Plan& plan, const FigureInput& input) {
    const FigureLayout& layout = plan.layout;
    const int labelH = lineHeight(plan.fonts.label);
    p.setPen(kInk);
    drawText(p, plan.fonts.heading, plan.legend.x(), plan.legend.y(),
             QStringLiteral("Receiver voltage"), Qt::AlignLeft | Qt::AlignTop);
    drawSwatchRow(p, plan, layout.yellowSwatch, QColor(255, 255, 0),
                  QStringLiteral("below 2 \u00B5V: no link"));
    drawSwatchRow(p, plan, layout.whiteSwatch, QColor(255, 255, 255),
                  QStringLiteral("2 to 10 \u00B5V: weak"));
    p.setPen(kInk);
    drawText(p, plan.fonts.label, plan.legend.x(), layout.colourBar.rect.top() - labelH / 2 - 4,
             QStringLiteral("from 10 \u00B5V: bands of 100 \u00B5V"),
             Qt::AlignLeft | Qt::AlignBottom);

    if (!layout.detailBar.rect.isEmpty()) {
        drawColourBar(p, plan, layout.detailBar);
    }
    drawColourBar(p, plan, layout.colourBar);
    const QRect& bar = layout.colourBar.rect;

    // The transmitter and the antenna's direction.
    const int rowH = std::max(labelH, kSwatchHeight) + 6;
    double y = bar.bottom() + labelH / 2.0 + 10 + rowH / 2.0;
    drawTransmitterMarker(p, QPointF(plan.legend.x() + 16, centre(y)));
    p.setPen(kInk);
    drawText(p, plan.fonts.label, plan.legend.x() + kSwatchWidth + 9, centre(y),
             QStringLiteral("transmitter, %1 m").arg(input.txHeightM, 0, 'f', 1),
             Qt::AlignLeft | Qt::AlignVCenter);
    if (!input.isotropic) {
        y += rowH;
        p.setPen(linePen(kAntennaBlue, 1));
        hLine(p, plan.legend.x(), plan.legend.x() + kSwatchWidth, y);
        p.setPen(kInk);
        drawText(p, plan.fonts.label, plan.legend.x() + kSwatchWidth + 9, centre(y),
                 QStringLiteral("antenna, tilt %1\u00B0").arg(input.tiltDeg),
                 Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// The curve as a path at a quarter of a pixel's resolution: within each quarter the first,
// lowest, highest and last samples in their order, so that a null one sample wide still
// reaches its depth.
QPainterPath profilePath(const ProfileCurve& curve, const QRect& plot, std::int32_t massstab,
                         const DbAxis& db) {
    const auto yOf = [&](double u) {
        double d = (u > 0 && !std::isnan(u)) ? decibels(u) : db.lo;
        d = std::clamp(d, db.lo, db.hi);
        return plot.top() + plot.height() * (db.hi - d) / (db.hi - db.lo);
    };
    const auto xOf = [&](std::size_t i) {
        return plot.left() + static_cast<double>(i) / massstab + 0.5;
    };
    QPainterPath path;
    const std::size_t n = curve.microvolts.size();
    const auto add = [&](std::size_t i) {
        const QPointF point(xOf(i), yOf(curve.microvolts[i]));
        if (path.elementCount() == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    };
    constexpr double kBucketsPerPixel = 4;
    std::size_t i = 0;
    while (i < n) {
        const auto bucket = std::floor(static_cast<double>(i) / massstab * kBucketsPerPixel);
        std::size_t end = i + 1;
        std::size_t low = i;
        std::size_t high = i;
        while (end < n &&
               std::floor(static_cast<double>(end) / massstab * kBucketsPerPixel) == bucket) {
            if (yOf(curve.microvolts[end]) > yOf(curve.microvolts[low])) {
                low = end;
            }
            if (yOf(curve.microvolts[end]) < yOf(curve.microvolts[high])) {
                high = end;
            }
            ++end;
        }
        std::size_t picks[] = {i, std::min(low, high), std::max(low, high), end - 1};
        std::size_t last = n;
        for (const auto pick : picks) {
            if (pick != last) {
                add(pick);
                last = pick;
            }
        }
        i = end;
    }
    return path;
}

void drawProfiles(QPainter& p, const Plan& plan, const FigureInput& input) {
    const QRect& plot = plan.layout.profilePlot;
    const DbAxis& db = plan.db;
    const auto yOfDb = [&](double d) {
        return plot.top() + plot.height() * (db.hi - d) / (db.hi - db.lo);
    };
    // Grid and the dB axis.
    for (const double v : db.values) {
        const double y = std::min(yOfDb(v), plot.bottom() + 0.0);
        p.setPen(linePen(kGrid, 1));
        hLine(p, plot.left(), plot.right() + 1.0, y);
        p.setPen(linePen(kFrame, 1));
        hLine(p, plot.left() - 2.0 - kTickLength, plot.left() - 1.0, y);
        drawText(p, plan.fonts.label, plan.heightLabelRight, centre(y), QString::number(v),
                 Qt::AlignRight | Qt::AlignVCenter);
    }
    drawVerticalTitle(p, plan.fonts.axisTitle, plan.axisTitleLeft, plot.top() + plot.height() / 2.0,
                      QStringLiteral("Voltage (dB\u00B5V)"));

    // The two levels where the colours change.
    struct Level {
        double microvoltsValue;
        Qt::PenStyle style;
        QString text;
    };
    const Level levels[] = {{kBandMicrovolts, Qt::DashLine, QStringLiteral("10 \u00B5V")},
                            {kWeakMicrovolts, Qt::DotLine, QStringLiteral("2 \u00B5V")}};
    for (const auto& level : levels) {
        // Curves far above the levels push them off the scale.
        const double d = decibels(level.microvoltsValue);
        if (d < db.lo || d > db.hi) {
            continue;
        }
        const double y = yOfDb(d);
        p.setPen(linePen(kFrame, 1, level.style));
        hLine(p, plot.left(), plot.right() + 1.0, y);
        drawText(p, plan.fonts.label, plot.right() - 2, centre(y) - 1, level.text,
                 Qt::AlignRight | Qt::AlignBottom);
    }

    p.save();
    p.setClipRect(plot.adjusted(0, 0, 1, 1));
    std::size_t index = 0;
    for (const auto& curve : input.profiles) {
        const auto [colour, style] = curveLook(index++);
        p.setPen(QPen(colour, 1.5, style, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(profilePath(curve, plot, input.massstab, db));
    }
    p.restore();

    p.setPen(linePen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    frameAround(p, plot);
    drawDistanceAxis(p, plan, plot, input.massstab, plan.profileLabelTop, plan.profileTitleTop);

    // Legend: one entry per height, then the two levels.
    const int labelH = lineHeight(plan.fonts.label);
    const int rowH = std::max(labelH, kSwatchHeight) + 6;
    const int x = plan.profileLegend.x();
    p.setPen(kInk);
    drawText(p, plan.fonts.heading, x, plan.profileLegend.y(), QStringLiteral("Voltage at height"),
             Qt::AlignLeft | Qt::AlignTop);
    double y = plan.profileLegend.y() + labelH + 6 + rowH / 2.0 - 3;
    index = 0;
    for (const auto& curve : input.profiles) {
        const auto [colour, style] = curveLook(index++);
        p.setPen(linePen(colour, 2, style));
        hLine(p, x, x + kSwatchWidth, y);
        p.setPen(kInk);
        drawText(p, plan.fonts.label, x + kSwatchWidth + 9, centre(y),
                 QStringLiteral("at %1 m").arg(curve.heightM), Qt::AlignLeft | Qt::AlignVCenter);
        y += rowH;
    }
    const QString levelTexts[] = {QStringLiteral("10 \u00B5V = 20 dB\u00B5V"),
                                  QStringLiteral("2 \u00B5V = 6 dB\u00B5V")};
    for (std::size_t k = 0; k < std::size(levels); ++k) {
        p.setPen(linePen(kFrame, 1, levels[k].style));
        hLine(p, x, x + kSwatchWidth, y);
        p.setPen(kInk);
        drawText(p, plan.fonts.label, x + kSwatchWidth + 9, centre(y), levelTexts[k],
                 Qt::AlignLeft | Qt::AlignVCenter);
        y += rowH;
    }
}

void drawFigure(QPainter& p, const Plan& plan, const FigureInput& input, const QImage& map) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::LosslessImageRendering, true);
    p.fillRect(QRect(QPoint(0, 0), plan.layout.size), Qt::white);

    const FigureLayout& layout = plan.layout;
    p.setPen(kInk);
    const int titleLineH = lineHeight(plan.fonts.title);
    for (int i = 0; i < plan.titleLines.size(); ++i) {
        drawText(p, plan.fonts.title, layout.title.left(), layout.title.top() + i * titleLineH,
                 plan.titleLines[i], Qt::AlignLeft | Qt::AlignTop);
    }
    p.drawImage(layout.map.topLeft(), map);
    drawMapAxes(p, plan, input);
    drawTransmitterMarker(p, transmitterTip(plan, input));
    drawLegend(p, plan, input);
    if (!input.profiles.empty()) {
        drawProfiles(p, plan, input);
    }
    p.setPen(kInk);
    const int captionLineH = lineHeight(plan.fonts.caption);
    for (int i = 0; i < plan.captionLines.size(); ++i) {
        drawText(p, plan.fonts.caption, layout.caption.left(),
                 layout.caption.top() + i * captionLineH, plan.captionLines[i],
                 Qt::AlignLeft | Qt::AlignTop);
    }
}

bool canDraw(const FigureInput& input) {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
           !input.map.isNull() && input.massstab >= 1 && input.map.width() <= kMaxFigureSide &&
           input.map.height() <= kMaxFigureSide;
}

QImage figureImage(const Plan& plan, const FigureInput& input, const QImage& map) {
    QImage image(plan.layout.size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    QPainter p(&image);
    drawFigure(p, plan, input, map);
    return image;
}

QByteArray renderPng(const Plan& plan, const FigureInput& input, const QImage& map) {
    const QImage image = figureImage(plan, input, map);
    return image.isNull() ? QByteArray() : encodedImage(image, "png");
}

// Draws the figure on a vector device from begin to end; false where the device refuses.
bool paintFigure(QPaintDevice& device, const Plan& plan, const FigureInput& input,
                 const QImage& map) {
    QPainter p;
    if (!p.begin(&device)) {
        return false;
    }
    drawFigure(p, plan, input, map);
    return p.end();
}

// The title a viewer shows for the file.
QString documentTitle(const FigureInput& input) {
    return input.title.isEmpty() ? QStringLiteral("Tamvela coverage map") : input.title;
}

QByteArray renderSvg(const Plan& plan, const FigureInput& input, const QImage& map) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(plan.layout.size);
    generator.setViewBox(QRect(QPoint(0, 0), plan.layout.size));
    generator.setResolution(kUnitsPerInch);
    generator.setTitle(documentTitle(input));
    generator.setDescription(input.caption.join(QStringLiteral(", ")));
    return paintFigure(generator, plan, input, map) ? bytes : QByteArray();
}

QByteArray renderPdf(const Plan& plan, const FigureInput& input, const QImage& map) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kUnitsPerInch);
    writer.setCreator(QStringLiteral("Tamvela"));
    writer.setTitle(documentTitle(input));
    // Figure sizes are multiples of 12 units, so the page is a whole number of points.
    const QSizeF points(plan.layout.size.width() * 72.0 / kUnitsPerInch,
                        plan.layout.size.height() * 72.0 / kUnitsPerInch);
    writer.setPageLayout(
        QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return paintFigure(writer, plan, input, map) ? bytes : QByteArray();
}

} // namespace

std::optional<FigureFormat> figureFormatForPath(const QString& path) {
    const auto endsWith = [&](const char* suffix) {
        return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    };
    if (endsWith(".png")) {
        return FigureFormat::Png;
    }
    if (endsWith(".svg")) {
        return FigureFormat::Svg;
    }
    if (endsWith(".pdf")) {
        return FigureFormat::Pdf;
    }
    return std::nullopt;
}

double colourBarMicrovolts(const ColourBar& bar, int row) {
    const int h = bar.rect.height();
    return kBandMicrovolts + (bar.topMicrovolts - kBandMicrovolts) * (h - row - 0.5) / h;
}

std::optional<std::int64_t> highestBandInMap(const FigureInput& input) {
    if (input.map.isNull()) {
        return std::nullopt;
    }
    const QImage map = input.map.convertToFormat(QImage::Format_RGB32);
    // The antenna line's pixels are blue, which the rule would read as millions of uV.
    QImage line(map.size(), QImage::Format_RGB32);
    line.fill(Qt::black);
    if (!input.isotropic && input.massstab != 0) {
        try {
            drawAntennaLine(
                line, antennaLine(input.txHeightM, input.tiltDeg, input.massstab, map.height()));
        } catch (...) {
            // A line whose end points do not fit the image's coordinates lies far outside it.
        }
    }
    std::optional<std::int64_t> highest;
    for (int y = 0; y < map.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(map.constScanLine(y));
        const auto* linePixels = reinterpret_cast<const QRgb*>(line.constScanLine(y));
        for (int x = 0; x < map.width(); ++x) {
            if ((linePixels[x] & 0xFFFFFFU) != 0) {
                continue;
            }
            const auto band = mapPixelBand(pixels[x]);
            if (band && (!highest || *band > *highest)) {
                highest = band;
            }
        }
    }
    return highest;
}

namespace {

// A long title is broken into lines as wide as the figure, whose width the title leaves alone.
Plan makePlan(const FigureInput& input) {
    Plan plan = makePlanWithTitle(input, {});
    if (input.title.trimmed().isEmpty()) {
        return plan;
    }
    const int width = plan.layout.size.width() - 2 * kMargin;
    return makePlanWithTitle(input, wrapWords(input.title, plan.fonts.title, width));
}

} // namespace

FigureLayout figureLayout(const FigureInput& input) {
    if (input.map.isNull() || input.massstab < 1) {
        return {};
    }
    return makePlan(input).layout;
}

QRect figureMapRect(const FigureInput& input) {
    return figureLayout(input).map;
}

namespace {

std::optional<Plan> drawablePlan(const FigureInput& input) {
    if (!canDraw(input)) {
        return std::nullopt;
    }
    Plan plan = makePlan(input);
    if (plan.layout.size.width() > kMaxFigureSide || plan.layout.size.height() > kMaxFigureSide) {
        return std::nullopt;
    }
    return plan;
}

} // namespace

QImage renderFigureImage(const FigureInput& input) {
    const auto plan = drawablePlan(input);
    if (!plan) {
        return {};
    }
    return figureImage(*plan, input, input.map.convertToFormat(QImage::Format_RGB32));
}

QByteArray renderFigure(const FigureInput& input, FigureFormat format) {
    const auto found = drawablePlan(input);
    if (!found) {
        return {};
    }
    const Plan& plan = *found;
    const QImage map = input.map.convertToFormat(QImage::Format_RGB32);
    switch (format) {
    case FigureFormat::Png:
        return renderPng(plan, input, map);
    case FigureFormat::Svg:
        return renderSvg(plan, input, map);
    case FigureFormat::Pdf:
        return renderPdf(plan, input, map);
    }
    return {};
}

} // namespace tamvela
