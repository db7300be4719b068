#include "figure_layout.h"

#include "figure/geometry/profile_geometry.h"
#include "figure/geometry/threshold_contour.h"
#include "figure_flight.h"
#include "figure_words.h"
#include "map/colour_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamvela {

namespace {

// Figure sizes are multiples of this many units: 12 units are 9 pt and 3.175 mm exactly, so
// the PDF page is a whole number of points and the SVG's size in millimetres, which its
// generator writes with six digits, converts back to exactly the figure's pixels.
constexpr int kSizeStep = 12;

constexpr int kMargin = 16;
// Between the left frame and the height labels: the ticks and the transmitter's marker.
constexpr int kLeftTickZone = 11;
constexpr int kProfilePlotHeight = 180;
constexpr int kBarWidth = 22;
constexpr int kMinBarHeight = 150;
constexpr int kMinFigureWidth = 560;
// From a legend row's key to its text.
constexpr int kKeyToText = kFigureSwatchWidth + 9;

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

// A text broken into lines at its blanks, and a word wider than a line wherever it must.
QStringList wrapWords(const QString& text, const QFont& font, int width) {
    QStringList words;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString piece;
        for (const QChar c : word) {
            if (!piece.isEmpty() && textWidth(font, piece + c) > width) {
                words.push_back(piece);
                piece.clear();
            }
            piece += c;
        }
        words.push_back(piece);
    }
    return wrapItems(words, QStringLiteral(" "), font, width);
}

// A list of settings ("band 433 MHz, tilt 0°") in lines no wider than width: broken between
// settings where it can, within one where a setting alone is wider.
QStringList wrapSettings(const QString& text, const QFont& font, int width) {
    QStringList items = text.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        items[i] += QLatin1Char(',');
    }
    QStringList lines;
    for (const QString& line : wrapItems(items, QStringLiteral(" "), font, width)) {
        lines << (textWidth(font, line) > width ? wrapWords(line, font, width) : QStringList{line});
    }
    return lines;
}

// The caption's items joined by dots into lines as wide as the figure; an item wider than a
// line (the sampling note on a small figure) is broken at its blanks.
QStringList wrapCaption(const QStringList& items, const QFont& font, int width) {
    QStringList lines;
    for (const QString& line : wrapItems(items, QStringLiteral(" \u00B7 "), font, width)) {
        lines << (textWidth(font, line) > width ? wrapWords(line, font, width) : QStringList{line});
    }
    return lines;
}

int roundUpToMultiple(int value, int multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// What the plan takes from the maps. The threshold's colour takes a scan of every pixel, and a
// figure with a title is planned twice, so it is found once.
struct MapsShown {
    std::int64_t highestBand = 0; // of both maps; 0 where neither shows a band
    QColor thresholdColour;       // with a threshold
};

MapsShown readMaps(const FigureInput& input) {
    MapsShown readings;
    readings.highestBand = input.highestBand.value_or(0);
    if (input.versus) {
        readings.highestBand =
            std::max(readings.highestBand, input.versus->highestBand.value_or(0));
    }
    if (input.threshold) {
        readings.thresholdColour =
            thresholdColourFor(input.map, input.versus ? input.versus->map : QImage());
    }
    return readings;
}

// The plan's parts in the order they are placed, and what later parts place by.
class Planner {
public:
    Planner(const FigureInput& input, const MapsShown& readings, const QStringList& titleLines)
        : input_(input), highestBand_(readings.highestBand) {
        plan_.fonts = figureFonts();
        plan_.language = input_.language;
        labelH_ = lineHeight(plan_.fonts.label);
        axisTitleH_ = lineHeight(plan_.fonts.axisTitle);
        // Legend rows: a key or a label, whichever is taller, and a gap.
        rowH_ = std::max(labelH_, kFigureSwatchHeight) + 6;
        plan_.barLabelPitch = labelH_ + 2;
        plan_.thresholdColour = readings.thresholdColour;
        plan_.titleLines = titleLines;
    }

    FigurePlan plan() {
        const int mapLeft = placeAxes();
        int top = placeTitle();
        if (input_.versus) {
            // Each map's name above it, in lines as wide as the map.
            const int w = input_.map.width();
            plan_.firstNameLines = wrapSettings(input_.versus->firstName, plan_.fonts.heading, w);
            plan_.secondNameLines = wrapSettings(input_.versus->secondName, plan_.fonts.heading, w);
            plan_.panelNameTop = top;
            const auto lines = std::max(plan_.firstNameLines.size(), plan_.secondNameLines.size());
            top += lineHeight(plan_.fonts.heading) * static_cast<int>(lines) + 4;
        }
        // A row over the maps for the arrow of a transmitter above them.
        const std::int64_t mapHeightM =
            input_.map.height() * static_cast<std::int64_t>(input_.metresPerPixel);
        const bool firstAbove = input_.txHeightM > static_cast<double>(mapHeightM);
        const bool secondAbove =
            input_.versus && input_.versus->txHeightM > static_cast<double>(mapHeightM);
        const int arrowRow = labelH_ + 8;
        if (firstAbove || secondAbove) {
            top += arrowRow;
        }
        placeMapAndProfilePlot(mapLeft, top);
        if (firstAbove) {
            plan_.transmitterArrow = edgeArrow(plan_.layout.map, input_.txHeightM, arrowRow);
        }
        if (secondAbove) {
            plan_.versusTransmitterArrow =
                edgeArrow(plan_.layout.versusMap, input_.versus->txHeightM, arrowRow);
        }
        placeLegend();
        placeProfileLegend();
        placeCaption(measureLegendRight());
        return plan_;
    }

private:
    // The ticks of both axes and, from the widest label on the left, where the map begins.
    int placeAxes() {
        FigureLayout& layout = plan_.layout;
        const FigureFonts& fonts = plan_.fonts;
        const int w = input_.map.width();
        const int h = input_.map.height();
        const std::int64_t widthM = w * static_cast<std::int64_t>(input_.metresPerPixel);
        const std::int64_t heightM = h * static_cast<std::int64_t>(input_.metresPerPixel);
        layout.distanceTicks =
            chooseAxisTicks(widthM, w, textWidth(fonts.label, tickLabel(widthM, false)) + 16);
        layout.heightTicks = chooseAxisTicks(heightM, h, labelH_ * 2.4);

        int leftLabelWidth = 0;
        for (const auto v : layout.heightTicks.valuesM) {
            leftLabelWidth =
                std::max(leftLabelWidth,
                         textWidth(fonts.label, tickLabel(v, layout.heightTicks.kilometres)));
        }
        if (!input_.profiles.empty()) {
            std::vector<ProfileCurve> curves = input_.profiles;
            if (input_.versus) {
                curves.insert(curves.end(), input_.versus->profiles.begin(),
                              input_.versus->profiles.end());
            }
            plan_.db = chooseDbAxis(curves, input_.threshold ? input_.threshold->microvolts : 0,
                                    kProfilePlotHeight, labelH_ * 1.8);
            for (const double v : plan_.db.values) {
                leftLabelWidth =
                    std::max(leftLabelWidth, textWidth(fonts.label, QString::number(v)));
            }
        }
        plan_.axisTitleLeft = kMargin;
        plan_.heightLabelRight = kMargin + axisTitleH_ + 8 + leftLabelWidth;
        return plan_.heightLabelRight + 4 + kLeftTickZone + 1;
    }

    // The title's lines at the top; the top of what comes under them.
    int placeTitle() {
        int y = kMargin;
        if (!plan_.titleLines.isEmpty()) {
            int widest = 0;
            for (const QString& line : plan_.titleLines) {
                widest = std::max(widest, textWidth(plan_.fonts.title, line));
            }
            plan_.layout.title =
                QRect(kMargin, y, widest,
                      lineHeight(plan_.fonts.title) * static_cast<int>(plan_.titleLines.size()));
            y += plan_.layout.title.height() + 10;
        }
        return y;
    }

    // The map, its distance axis and the profile plot under it.
    void placeMapAndProfilePlot(int mapLeft, int top) {
        FigureLayout& layout = plan_.layout;
        const int w = input_.map.width();
        const int h = input_.map.height();
        // The height axis's title runs along the map's left edge, centred on it: a map lower
        // than that title moves down until the title clears the title of the figure.
        const int heightTitleHalf =
            textWidth(plan_.fonts.axisTitle, axisTitle(word(FigureWord::heightAxis), true)) / 2 + 2;
        const int y = std::max(top + labelH_ / 2 + 1, top + heightTitleHalf - h / 2);
        layout.map = QRect(mapLeft, y, w, h);
        if (input_.versus) {
            // Apart by the last distance label of the first map and the first of the second.
            const AxisTicks& distance = layout.distanceTicks;
            const int lastLabel = textWidth(
                plan_.fonts.label, tickLabel(distance.valuesM.empty() ? 0 : distance.valuesM.back(),
                                             distance.kilometres));
            const int gap = std::max(40, lastLabel + 24);
            layout.versusMap = QRect(layout.map.right() + 1 + gap, y, w, h);
        }

        plan_.distanceLabelTop = layout.map.bottom() + 2 + kFigureTickLength + 2;
        plan_.distanceTitleTop = plan_.distanceLabelTop + labelH_ + 2;
        bottom_ = std::max(plan_.distanceTitleTop + axisTitleH_, y + h / 2 + heightTitleHalf);
        if (!input_.profiles.empty()) {
            const int plotTop = bottom_ + 22 + labelH_ / 2;
            layout.profilePlot = QRect(mapLeft, plotTop, w, kProfilePlotHeight);
            plan_.profileLabelTop = layout.profilePlot.bottom() + 2 + kFigureTickLength + 2;
            plan_.profileTitleTop = plan_.profileLabelTop + labelH_ + 2;
            bottom_ = plan_.profileTitleTop + axisTitleH_;
        }
    }

    // The legend column right of the map, clear of the last distance label: heading, the two
    // swatches, the colour bars as tall as the map allows, the transmitter and the antenna.
    void placeLegend() {
        FigureLayout& layout = plan_.layout;
        const AxisTicks& distance = layout.distanceTicks;
        const int lastLabelHalf =
            textWidth(plan_.fonts.label,
                      tickLabel(distance.valuesM.empty() ? 0 : distance.valuesM.back(),
                                distance.kilometres)) /
            2;
        const QRect& rightMap = input_.versus ? layout.versusMap : layout.map;
        legendLeft_ = rightMap.right() + 1 + std::max(28, lastLabelHalf + 16);
        const int top = layout.map.top();
        plan_.legend.push_back(headingRow(word(FigureWord::receiverVoltage), top));

        int y = top + labelH_ + 6;
        layout.yellowSwatch = swatchRect(y);
        plan_.legend.push_back(
            swatchRow(layout.yellowSwatch, mapPixelRgb(0.0), colourText(ColourClass::noLink)));
        y += rowH_;
        layout.whiteSwatch = swatchRect(y);
        plan_.legend.push_back(swatchRow(layout.whiteSwatch, mapPixelRgb(kWeakMicrovolts),
                                         colourText(ColourClass::weak)));
        y += rowH_;
        if (input_.threshold) {
            plan_.legend.push_back(swatchRow(swatchRect(y), plan_.thresholdColour.rgb(),
                                             word(FigureWord::contourAt).arg(thresholdText())));
            y += rowH_;
        }
        y += labelH_ + 4 + labelH_ / 2; // bar heading, then room for the top label

        const bool antennaRow = !input_.isotropic || (input_.versus && !input_.versus->isotropic);
        const int entriesUnder = antennaRow ? 2 : 1;
        const int under = 10 + entriesUnder * rowH_;
        // Two bars take a second heading line, which says which is which.
        y += oneBarHolds(barHeightBelow(y, under)) ? 0 : labelH_;
        const int barHeight = barHeightBelow(y, under);
        legendBottom_ = y + barHeight + labelH_ / 2 + under;
        placeColourBars(y, barHeight);
        placeBarHeadings(y);
        LegendRow bars;
        bars.key = LegendRow::Key::ColourBars;
        plan_.legend.push_back(bars);

        double rowMiddle = layout.colourBar.rect.bottom() + labelH_ / 2.0 + 10 + rowH_ / 2.0;
        LegendRow transmitter;
        transmitter.key = LegendRow::Key::Marker;
        transmitter.keyAt = QPointF(legendLeft_ + 16, centre(rowMiddle));
        // With two settings, the caption gives each its height and tilt.
        transmitter.text = input_.versus
                               ? word(FigureWord::transmitter)
                               : word(FigureWord::transmitterHeight)
                                     .arg(legendHeightText(input_.txHeightM, input_.language));
        transmitter.textAt = QPointF(legendLeft_ + kKeyToText, centre(rowMiddle));
        plan_.legend.push_back(transmitter);
        if (antennaRow) {
            rowMiddle += rowH_;
            plan_.legend.push_back(lineRow(input_.versus
                                               ? word(FigureWord::antenna)
                                               : word(FigureWord::antennaTilt).arg(input_.tiltDeg),
                                           rowMiddle, kFigureAntennaColour, 1, Qt::SolidLine));
        }
    }

    int barHeightBelow(int top, int under) const {
        return std::max(kMinBarHeight, plan_.layout.map.bottom() - top - labelH_ / 2 - under);
    }

    // Whether a bar this high gives every band of the map room for a label.
    bool oneBarHolds(int barHeight) const {
        const auto bands = static_cast<double>(highestBand_ + 1);
        return barHeight * kBandWidthMicrovolts /
                   (bands * kBandWidthMicrovolts - kBandMicrovolts) >=
               plan_.barLabelPitch;
    }

    // The bars' heading right above them; with two bars a second line says that the left one
    // shows the lowest bands enlarged.
    void placeBarHeadings(int barsTop) {
        QStringList lines{colourText(ColourClass::bands)};
        if (const ColourBar& detail = plan_.layout.detailBar; !detail.rect.isEmpty()) {
            lines << word(FigureWord::detailBar).arg(static_cast<qint64>(detail.topMicrovolts));
        }
        double bottom = barsTop - labelH_ / 2 - 4 - static_cast<double>(lines.size() - 1) * labelH_;
        for (const QString& line : lines) {
            LegendRow heading;
            heading.text = line;
            heading.textAt = QPointF(legendLeft_, bottom);
            heading.textAlign = Qt::AlignLeft | Qt::AlignBottom;
            plan_.legend.push_back(heading);
            bottom += labelH_;
        }
    }

    // The bands from 10 uV to the top of the highest band the map shows, in one bar when each
    // band has room for a label, otherwise in a bar of fewer bands and the whole beside it.
    void placeColourBars(int top, int barHeight) {
        FigureLayout& layout = plan_.layout;
        const std::int64_t bands = highestBand_ + 1;
        const int labelPitch = plan_.barLabelPitch;
        const auto pxPerBand = [&](std::int64_t count) {
            return barHeight * kBandWidthMicrovolts /
                   (static_cast<double>(count) * kBandWidthMicrovolts - kBandMicrovolts);
        };
        const auto makeBar = [&](int left, std::int64_t count) {
            ColourBar bar;
            bar.rect = QRect(left, top, kBarWidth, barHeight);
            bar.topMicrovolts = static_cast<double>(count) * kBandWidthMicrovolts;
            bar.labelEvery = roundStepAtLeast(labelPitch / pxPerBand(count));
            bar.tickEvery = roundStepAtLeast(3 / pxPerBand(count));
            return bar;
        };
        int barLabelWidth = textWidth(plan_.fonts.label, QStringLiteral("10"));
        for (std::int64_t band = 1; band <= bands; band *= 10) {
            barLabelWidth =
                std::max(barLabelWidth, textWidth(plan_.fonts.label, QString::number(band * 100)));
        }
        if (pxPerBand(bands) >= labelPitch) {
            layout.colourBar = makeBar(legendLeft_, bands);
        } else {
            // The most bands, of 10, 5, 2 or 1, that still take a label each.
            std::int64_t detail = 1;
            for (const std::int64_t count : {10, 5, 2}) {
                if (count < bands && pxPerBand(count) >= labelPitch) {
                    detail = count;
                    break;
                }
            }
            layout.detailBar = makeBar(legendLeft_, detail);
            const int detailLabelWidth =
                textWidth(plan_.fonts.label, QString::number(detail * 100));
            layout.colourBar = makeBar(legendLeft_ + kBarWidth + 9 + detailLabelWidth + 14, bands);
        }
        barsRight_ = layout.colourBar.rect.right() + 9 + barLabelWidth;
    }

    // Right of the profile plot, under the map's legend: one line per height, then the two
    // levels where the colours change, drawn as in the plot.
    void placeProfileLegend() {
        if (input_.profiles.empty()) {
            return;
        }
        const int top = std::max(plan_.layout.profilePlot.top(), legendBottom_ + 16);
        auto& rows = plan_.profileLegend;
        rows.push_back(headingRow(word(FigureWord::voltageAtHeight), top));
        double rowMiddle = top + labelH_ + 6 + rowH_ / 2.0 - 3;
        std::size_t index = 0;
        for (const auto& curve : input_.profiles) {
            const auto [colour, style] = curveLook(index++);
            const QString text = word(FigureWord::atHeight).arg(curve.heightM);
            // The maps' names above them say what left and right stand for.
            rows.push_back(lineRow(input_.versus ? text + word(FigureWord::leftCurve) : text,
                                   rowMiddle, colour, 2, style));
            rowMiddle += rowH_;
            if (input_.versus) {
                rows.push_back(lineRow(text + word(FigureWord::rightCurve), rowMiddle, colour, 2,
                                       versusCurveStyle(style)));
                rowMiddle += rowH_;
            }
        }
        rows.push_back(lineRow(legendLevelText(kBandMicrovolts, input_.language), rowMiddle,
                               kFigureFrameColour, 1, Qt::DashLine));
        rowMiddle += rowH_;
        rows.push_back(lineRow(legendLevelText(kWeakMicrovolts, input_.language), rowMiddle,
                               kFigureFrameColour, 1, Qt::DotLine));
        int rowCount = static_cast<int>(input_.profiles.size() * (input_.versus ? 2 : 1) + 2);
        if (input_.threshold) {
            rowMiddle += rowH_;
            rows.push_back(lineRow(word(FigureWord::thresholdLevel).arg(thresholdText()), rowMiddle,
                                   plan_.thresholdColour, 1, Qt::DashDotLine));
            ++rowCount;
        }
        bottom_ = std::max(bottom_, top + labelH_ + 6 + rowCount * rowH_);
    }

    // The right end of the legends. Every text is given room as beside a key, which leaves
    // the bold headings, without a key, room enough too.
    int measureLegendRight() const {
        int width = barsRight_ - legendLeft_;
        for (const auto* rows : {&plan_.legend, &plan_.profileLegend}) {
            for (const LegendRow& row : *rows) {
                if (!row.text.isEmpty()) {
                    width = std::max(width, kFigureSwatchWidth + 8 +
                                                textWidth(plan_.fonts.label, row.text));
                }
            }
        }
        return legendLeft_ + width;
    }

    // The caption's lines across the figure under everything else, and the figure's size.
    void placeCaption(int contentRight) {
        FigureLayout& layout = plan_.layout;
        const int figureWidth =
            roundUpToMultiple(std::max(kMinFigureWidth, contentRight + kMargin), kSizeStep);
        const int bottom = std::max(bottom_, legendBottom_);
        plan_.captionLines =
            wrapCaption(input_.caption, plan_.fonts.caption, figureWidth - 2 * kMargin);
        const int captionTop = bottom + 14;
        const int captionHeight =
            static_cast<int>(plan_.captionLines.size()) * lineHeight(plan_.fonts.caption);
        layout.caption = QRect(kMargin, captionTop, figureWidth - 2 * kMargin, captionHeight);
        layout.size =
            QSize(figureWidth, roundUpToMultiple(captionTop + captionHeight + kMargin, kSizeStep));
    }

    // The arrow up from the map's top edge, where the transmitter's marker would stand, with the
    // transmitter's height beside it, in a row arrowRow high over the map.
    EdgeArrow edgeArrow(const QRect& map, double txHeightM, int arrowRow) const {
        EdgeArrow arrow;
        const double x = map.left() - 5.5;
        arrow.base = QPointF(x, map.top() - 1.0);
        arrow.tip = QPointF(x, map.top() - arrowRow + 2.0);
        const QString height = legendHeightText(txHeightM, input_.language);
        const QString text = word(FigureWord::transmitterAt).arg(height);
        arrow.text = textWidth(plan_.fonts.label, text) <= map.width() - 4
                         ? text
                         : QStringLiteral("%1 m").arg(height);
        arrow.textAt = QPointF(map.left() + 3, centre(map.top() - arrowRow / 2.0 - 1));
        return arrow;
    }

    QString word(FigureWord which) const { return figureWord(which, input_.language); }

    QString colourText(ColourClass colourClass) const {
        return QString::fromStdString(colourClassText(colourClass, input_.language));
    }

    QString thresholdText() const {
        return withDecimalSign(input_.threshold->text, input_.language);
    }

    LegendRow headingRow(const QString& text, int top) const {
        LegendRow row;
        row.text = text;
        row.heading = true;
        row.textAt = QPointF(legendLeft_, top);
        row.textAlign = Qt::AlignLeft | Qt::AlignTop;
        return row;
    }

    // A swatch in the middle of the row that starts at top.
    QRect swatchRect(int top) const {
        return QRect(legendLeft_, top + (rowH_ - 6 - kFigureSwatchHeight) / 2, kFigureSwatchWidth,
                     kFigureSwatchHeight);
    }

    static LegendRow swatchRow(const QRect& swatch, QRgb colour, const QString& text) {
        LegendRow row;
        row.key = LegendRow::Key::Swatch;
        row.swatch = swatch;
        row.colour = QColor(colour);
        row.text = text;
        row.textAt = QPointF(swatch.right() + 9, swatch.center().y() + 0.5);
        return row;
    }

    LegendRow lineRow(const QString& text, double rowMiddle, const QColor& colour, double width,
                      Qt::PenStyle style) const {
        LegendRow row;
        row.key = LegendRow::Key::Line;
        row.keyAt = QPointF(legendLeft_, rowMiddle);
        row.colour = colour;
        row.lineWidth = width;
        row.lineStyle = style;
        row.text = text;
        row.textAt = QPointF(legendLeft_ + kKeyToText, centre(rowMiddle));
        return row;
    }

    const FigureInput& input_;
    const std::int64_t highestBand_;
    FigurePlan plan_;
    int labelH_ = 0;
    int axisTitleH_ = 0;
    int rowH_ = 0;
    int legendLeft_ = 0;
    int legendBottom_ = 0;
    int barsRight_ = 0;
    int bottom_ = 0; // of the map's axes and the profile plot's, and of the profile legend
};

} // namespace

double colourBarMicrovolts(const ColourBar& bar, int row) {
    const int h = bar.rect.height();
    return kBandMicrovolts + (bar.topMicrovolts - kBandMicrovolts) * (h - row - 0.5) / h;
}

FigurePlan figurePlan(const FigureInput& input) {
    const MapsShown readings = readMaps(input);
    FigurePlan plan = Planner(input, readings, {}).plan();
    if (!input.title.trimmed().isEmpty()) {
        // A long title is broken into lines as wide as the figure, whose width the title
        // leaves alone.
        const int width = plan.layout.size.width() - 2 * kMargin;
        plan = Planner(input, readings, wrapWords(input.title, plan.fonts.title, width)).plan();
    }
    placeFlightPlot(plan, input);
    return plan;
}

FigureLayout figureLayout(const FigureInput& input) {
    if (input.map.isNull() || input.metresPerPixel < 1) {
        return {};
    }
    return figurePlan(input).layout;
}

QRect figureMapRect(const FigureInput& input) {
    return figureLayout(input).map;
}

} // namespace tamvela
