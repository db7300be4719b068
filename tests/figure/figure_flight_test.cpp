// A flight drawn into a figure: its track's dots on the map in the map's colours, and the plot
// of its measured and predicted levels under the caption.

#include "figure/figure_layout.h"
#include "figure_test_support.h"
#include "model/units.h"

#include <QColor>

#include <cmath>

using namespace tamvela;

namespace {

constexpr QRgb kGrey = 0xFF808080;

// A 600 m x 400 m map at 2 m per pixel, all grey, so that every dot stands out on it.
FigureInput greyInput() {
    FigureInput input = figureInput(Scenario{}, 300, 200, 2, {});
    input.map.fill(kGrey);
    return input;
}

TEST(FigureFlight, TrackDotsTakeTheMapsColourOfTheirMeasuredLevel) {
    struct Case {
        const char* name;
        FlightDot dot;
        QRgb centre; // the pixel under the dot's middle
    };
    const auto colourOf = [](double dbm) {
        return 0xFF000000 | displayRgb(pixelColour(microvoltsOfDbm(dbm)));
    };
    const std::vector<Case> cases = {
        {"a strong level, in its band's colour", {100, 150, -60}, colourOf(-60)},
        {"a weak level, white as on the map", {400, 300, -95}, colourOf(-95)},
        {"below 2 uV, yellow", {520, 20, -110}, colourOf(-110)},
        {"the link lost: a ring", {200, 50, std::nullopt}, 0xFFFFFFFF},
    };
    FigureInput input = greyInput();
    input.flight = FigureFlight{};
    for (const Case& c : cases) {
        input.flight->track.push_back(c.dot);
    }
    const QImage figure = renderFigureImage(input);
    const QRect map = figureLayout(input).map;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Column c stands for distance c x 2 m, row r for height (200 - r) x 2 m.
        const QPoint at(map.left() + static_cast<int>(c.dot.distanceM / 2),
                        map.top() + 200 - static_cast<int>(c.dot.heightM / 2));
        EXPECT_EQ(QColor(figure.pixel(at)).name(), QColor(c.centre).name());
        // Its rim is drawn in ink, darker than the grey map around it.
        EXPECT_LT(QColor(figure.pixel(at + QPoint(0, 3))).value(), 100);
    }
    // Nothing is drawn where no dot lies.
    EXPECT_EQ(figure.pixel(map.topLeft() + QPoint(250, 10)), kGrey);
}

TEST(FigureFlight, PlotUnderTheCaptionShowsMeasuredAndPredictedLevels) {
    FigureInput input = greyInput();
    const QSize without = figureLayout(input).size;
    input.flight = FigureFlight{};
    for (int t = 0; t <= 10; ++t) {
        input.flight->levels.push_back({static_cast<double>(t), -72.0, -88.0});
    }
    const FigureLayout layout = figureLayout(input);
    const QRect plot = layout.flightPlot;
    ASSERT_FALSE(plot.isEmpty());
    EXPECT_EQ(layout.size.width(), without.width());
    EXPECT_GE(layout.size.height(), without.height() + plot.height());
    EXPECT_GT(plot.top(), layout.caption.bottom());
    EXPECT_TRUE(QRect(QPoint(0, 0), layout.size).contains(plot));
    const QImage figure = renderFigureImage(input);
    ASSERT_EQ(figure.size(), layout.size);
    // The levels span -90 to -70 dBm from the plot's bottom to its top.
    const auto rowOf = [&](double dbm) {
        return static_cast<int>(plot.bottom() - (dbm + 90) / 20 * (plot.height() - 1));
    };
    const int x = plot.left() + static_cast<int>(std::lround(0.5 * (plot.width() - 1)));
    const QColor measured(figure.pixel(x, rowOf(-72)));
    EXPECT_GT(measured.red(), 150);
    EXPECT_LT(measured.blue(), 100);
    const QColor predicted(figure.pixel(x + 7, rowOf(-88)));
    EXPECT_GT(predicted.blue(), 150);
    EXPECT_LT(predicted.red(), 150);
    EXPECT_EQ(QColor(figure.pixel(x + 7, rowOf(-80))), QColor(Qt::white));
}

TEST(FigureFlight, EveryFormatNamesThePlotInTheFiguresLanguage) {
    struct Case {
        Language language;
        QByteArray heading;
    };
    for (const Case& c : {Case{Language::english, "Level during the flight (dBm)"},
                          Case{Language::german, "Pegel im Flug (dBm)"}}) {
        FigureInput input = greyInput();
        input.language = c.language;
        input.flight = FigureFlight{{{100, 100, -70}}, {{0, -70, -75}, {3, -71, -76}}, true};
        const QByteArray svg = renderFigure(input, FigureFormat::Svg).bytes;
        EXPECT_TRUE(svg.contains(c.heading)) << c.heading.constData();
        EXPECT_FALSE(renderFigure(input, FigureFormat::Pdf).bytes.isEmpty());
    }
}

} // namespace
