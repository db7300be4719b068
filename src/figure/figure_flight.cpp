/*
 * Paints a recorded flight into a figure: dots on the first map and, below the rest, a plot of
 * measured and predicted levels. The plan carries the state between two steps. placeFlightPlot
 * reserves the plot's rectangle and enlarges the figure, and paintFlight later draws into that
 * rectangle, or draws nothing while it is empty. The level range and end time are worked out once
 * per painting and handed to the axes, so ticks and curves share one scale.
 */
#include "figure_flight.h"

#include "figure/geometry/axis_ticks.h"
#include "figure_input.h"
#include "figure_layout.h"
#include "figure_style.h"
#include "map/colour_rule.h"
#include "model/error.h"
#include "model/units.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tamvela {

namespace {

// As the rest of the figure: its margin, and sizes in multiples of 12 units.
constexpr int kMargin = 16;
constexpr int kSizeStep = 12;
constexpr int kPlotHeight = 180;
// Least distance in figure units between two time ticks, which keeps their labels apart.
constexpr int kMinTickSpacing = 60;
constexpr double kTrackDotRadius = 2.5;

enum class FlightWord { heading, time, row, measured, predicted };

QString flightWord(FlightWord word, Language language) {
    const bool de = language == Language::german;
    switch (word) {
    case FlightWord::heading:
        return de ? QStringLiteral("Pegel im Flug (dBm)")
                  : QStringLiteral("Level during the flight (dBm)");
    case FlightWord::time:
        return de ? QStringLiteral("Zeit (s)") : QStringLiteral("Time (s)");
    case FlightWord::row:
        return de ? QStringLiteral("Zeile des Logs") : QStringLiteral("Row of the log");
    case FlightWord::measured:
        return de ? QStringLiteral("gemessen") : QStringLiteral("measured");
    case FlightWord::predicted:
        return de ? QStringLiteral("vorhergesagt") : QStringLiteral("predicted");
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new word lacks its text.
    return {};
}

const QColor kPredictedColour(0, 0, 255);
const QColor kMeasuredColour(200, 0, 0);

// The dB range the plot spans: the levels' range widened to whole tens.
struct LevelRange {
    // These defaults serve a flight without a single level, whose axes are still drawn, from -100
    // to -50.
    double lo = -100;
    double hi = -50;
};

LevelRange levelRange(const FigureFlight& flight) {
    double lo = 0;
    double hi = 0;
    // The first level found sets both ends. Starting from the zeros instead would stretch a range
    // of negative levels up to 0 dBm.
    bool any = false;
    for (const FlightSample& s : flight.levels) {
        for (const auto& level : {s.measuredDbm, s.predictedDbm}) {
            if (level) {
                lo = any ? std::min(lo, *level) : *level;
                hi = any ? std::max(hi, *level) : *level;
                any = true;
            }
        }
    }
    if (!any) {
        return {};
    }
    // Levels from -87.3 to -52.1 give -90 to -50. If every level is exactly -70, both ends come
    // out as -70 and the top moves to -60, because the painting divides by hi - lo.
    LevelRange range{std::floor(lo / 10) * 10, std::ceil(hi / 10) * 10};
    if (range.hi <= range.lo) {
        range.hi = range.lo + 10;
    }
    return range;
}

// The time axis runs from 0 to this value. It is a divisor too, so a flight with no samples, or
// none later than 0, gets an axis of length 1.
double lastTime(const FigureFlight& flight) {
    double last = 0;
    for (const FlightSample& s : flight.levels) {
        last = std::max(last, s.timeS);
    }
    return last > 0 ? last : 1;
}

int labelHeight(const FigurePlan& plan) {
    return lineHeight(plan.fonts.label);
}

// The map's colour of a level in dBm, as a pixel of that voltage shows it.
QColor levelColour(double dbm) {
    try {
        return QColor::fromRgb(displayRgb(pixelColour(microvoltsOfDbm(dbm))));
    } catch (const Error&) {
        // An Error thrown on the way costs this one dot its colour and does not stop the painting.
        return Qt::black;
    }
}

// Dereferences input.flight unchecked, as the functions below do; paintFlight has tested it
// before.
void paintTrack(QPainter& p, const FigurePlan& plan, const FigureInput& input) {
    paintTrackDots(p, plan.layout.map, input.metresPerPixel, input.flight->track);
}

void paintAxes(QPainter& p, const FigurePlan& plan, const FigureInput& input,
               const LevelRange& range, double tEnd) {
    const QRect& plot = plan.layout.flightPlot;
    const int labelH = labelHeight(plan);
    p.setPen(kFigureInkColour);
    p.setFont(plan.fonts.heading);
    p.drawText(QRectF(plot.left(), plot.top() - labelH - 6, plot.width(), labelH),
               Qt::AlignLeft | Qt::AlignVCenter, flightWord(FlightWord::heading, input.language));
    p.setFont(plan.fonts.label);
    p.setPen(QPen(kFigureFrameColour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(
        QRectF(centre(plot.left()), centre(plot.top()), plot.width() - 1, plot.height() - 1));
    // Ticks count up from range.lo: -90 to -50 is marked every 10 dB, while -130 to -60 spans 70
    // and is marked at -130, -110, -90 and -70.
    const double dbStep = range.hi - range.lo > 60 ? 20 : 10;
    for (double db = range.lo; db <= range.hi + 1e-9; db += dbStep) {
        // QRect::bottom() is top + height - 1, so the factor height - 1 puts range.lo on the
        // plot's last row and range.hi on its first.
        const double y =
            plot.bottom() - (db - range.lo) / (range.hi - range.lo) * (plot.height() - 1);
        p.drawLine(QPointF(plot.left() - kFigureTickLength, centre(y)),
                   QPointF(plot.left(), centre(y)));
        p.drawText(QRectF(plot.left() - 60, y - labelH / 2.0, 60 - kFigureTickLength - 3, labelH),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(db, 'f', 0));
    }
    // The argument is the time that kMinTickSpacing units cover: 300 s across 900 units make it
    // 20. The step must be positive, or the loop below would not end.
    const auto step =
        static_cast<double>(roundStepAtLeast(tEnd * kMinTickSpacing / std::max(1, plot.width())));
    // The slack of 1e-9 admits a tick that falls on tEnd itself despite rounding.
    for (double t = 0; t <= tEnd + 1e-9; t += step) {
        const double x = plot.left() + t / tEnd * (plot.width() - 1);
        p.drawLine(QPointF(centre(x), plot.bottom() + 1),
                   QPointF(centre(x), plot.bottom() + 1 + kFigureTickLength));
        p.drawText(QRectF(x - 40, plot.bottom() + kFigureTickLength + 2, 80, labelH),
                   Qt::AlignHCenter | Qt::AlignTop, QString::number(t, 'f', 0));
    }
    p.setFont(plan.fonts.axisTitle);
    p.drawText(
        QRectF(plot.left(), plot.bottom() + kFigureTickLength + 2 + labelH, plot.width(),
               lineHeight(plan.fonts.axisTitle)),
        Qt::AlignHCenter | Qt::AlignTop,
        flightWord(input.flight->timed ? FlightWord::time : FlightWord::row, input.language));
}

void paintLegend(QPainter& p, const FigurePlan& plan, const FigureInput& input) {
    const QRect& plot = plan.layout.flightPlot;
    const int labelH = labelHeight(plan);
    // Adds up the same heights as bottom in placeFlightPlot, which reserves the room for this
    // line; change the two together.
    const double middle = plot.bottom() + kFigureTickLength + 8 + labelH +
                          lineHeight(plan.fonts.axisTitle) + labelH / 2.0;
    p.setFont(plan.fonts.label);
    double x = plot.left();
    p.setPen(Qt::NoPen);
    p.setBrush(kMeasuredColour);
    p.drawEllipse(QPointF(x + kFigureSwatchWidth / 2.0, middle), 2, 2);
    p.setPen(kFigureInkColour);
    const QString measured = flightWord(FlightWord::measured, input.language);
    p.drawText(QPointF(x + kFigureSwatchWidth + 6, middle + labelH / 3.0), measured);
    // The second entry starts after the measured width of the first word, which differs between
    // the languages.
    x += kFigureSwatchWidth + 6 + textWidth(plan.fonts.label, measured) + 24;
    p.setPen(QPen(kPredictedColour, 1.5));
    p.drawLine(QPointF(x, middle), QPointF(x + kFigureSwatchWidth, middle));
    p.setPen(kFigureInkColour);
    p.drawText(QPointF(x + kFigureSwatchWidth + 6, middle + labelH / 3.0),
               flightWord(FlightWord::predicted, input.language));
}

void paintLevels(QPainter& p, const FigurePlan& plan, const FigureInput& input) {
    const QRect& plot = plan.layout.flightPlot;
    const FigureFlight& flight = *input.flight;
    const LevelRange range = levelRange(flight);
    const double tEnd = lastTime(flight);
    paintAxes(p, plan, input, range, tEnd);
    paintLegend(p, plan, input);
    // Must stay the same mapping as in paintAxes, or the curves no longer match the ticks.
    const auto at = [&](double t, double db) {
        return QPointF(plot.left() + t / tEnd * (plot.width() - 1),
                       plot.bottom() -
                           (db - range.lo) / (range.hi - range.lo) * (plot.height() - 1));
    };
    // The clip comes after the axes and legend, which lie partly or wholly outside the plot, and
    // restore() lifts it again.
    p.save();
    p.setClipRect(plot);
    // The prediction as a line, broken where a row has none.
    QPainterPath predicted;
    // True while the previous row had a prediction. With rows 1, 2 and 4 predicted, the path moves
    // to 1, draws to 2, then moves to 4, leaving a gap at 3.
    bool drawing = false;
    for (const FlightSample& s : flight.levels) {
        if (!s.predictedDbm) {
            drawing = false;
            continue;
        }
        drawing ? predicted.lineTo(at(s.timeS, *s.predictedDbm))
                : predicted.moveTo(at(s.timeS, *s.predictedDbm));
        drawing = true;
    }
    // drawPath also fills, and paintLegend leaves the brush in the measured colour, so without
    // this the curve would be drawn as a filled area.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPredictedColour, 1));
    p.drawPath(predicted);
    p.setPen(Qt::NoPen);
    p.setBrush(kMeasuredColour);
    for (const FlightSample& s : flight.levels) {
        if (s.measuredDbm) {
            p.drawEllipse(at(s.timeS, *s.measuredDbm), 1.6, 1.6);
        }
    }
    p.restore();
}

} // namespace

void paintTrackDots(QPainter& p, const QRect& map, double metresPerPixel,
                    const std::vector<FlightDot>& track) {
    // Column c stands for distance c x M, row r for height (rows - r) x M.
    const auto centreOf = [&](const FlightDot& dot) {
        // The 0.5 aims at the pixel's centre. At 10 m per pixel on a map of 60 rows, a dot at 250
        // m distance and 100 m height lands 25.5 right of and 50.5 below the map's top left
        // corner. Height 0 lies half a unit below the last row, so the clip cuts that dot.
        return QPointF(map.left() + dot.distanceM / metresPerPixel + 0.5,
                       map.top() + map.height() - dot.heightM / metresPerPixel + 0.5);
    };
    p.save();
    p.setClipRect(map);
    p.setPen(Qt::NoPen);
    // Every dot's rim first and then every dot's colour, so that where a dense track's dots
    // overlap their colours show, and the rims only at the track's edge.
    p.setBrush(kFigureInkColour);
    for (const FlightDot& dot : track) {
        p.drawEllipse(centreOf(dot), kTrackDotRadius + 0.7, kTrackDotRadius + 0.7);
    }
    for (const FlightDot& dot : track) {
        // A lost link is a ring: no level has a colour of the map's.
        p.setBrush(dot.measuredDbm ? levelColour(*dot.measuredDbm) : QColor(Qt::white));
        // Over the rim of radius 3.2, a coloured dot leaves 0.7 of ink showing, and the smaller
        // white one leaves 1.9, which reads as a ring.
        const double radius = dot.measuredDbm ? kTrackDotRadius : kTrackDotRadius - 1.2;
        p.drawEllipse(centreOf(dot), radius, radius);
    }
    p.restore();
}

// Builds on the height the layout has so far, so it belongs after whatever else sets that height,
// and once only: a second call would add the room again.
void placeFlightPlot(FigurePlan& plan, const FigureInput& input) {
    if (!input.flight) {
        return;
    }
    FigureLayout& layout = plan.layout;
    const int labelH = labelHeight(plan);
    // The labelH + 6 above the plot is where paintAxes writes the heading.
    const int top = layout.size.height() + labelH + 6;
    const int left = layout.map.left();
    layout.flightPlot = QRect(left, top, layout.size.width() - left - kMargin, kPlotHeight);
    const int bottom = top + kPlotHeight + kFigureTickLength + 8 + labelH +
                       lineHeight(plan.fonts.axisTitle) + labelH + kMargin;
    // Rounds up to the next multiple of kSizeStep: 1001 becomes 1008, and 1008 stays.
    layout.size.setHeight((bottom + kSizeStep - 1) / kSizeStep * kSizeStep);
}

void paintFlight(QPainter& p, const FigurePlan& plan, const FigureInput& input) {
    // Where no plot was placed, the track's dots are left out as well.
    if (!input.flight || plan.layout.flightPlot.isEmpty()) {
        return;
    }
    paintTrack(p, plan, input);
    paintLevels(p, plan, input);
}

} // namespace tamvela
