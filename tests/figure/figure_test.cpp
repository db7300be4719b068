#include "figure/figure.h"
#include "figure/figure_painter.h"
#include "figure/threshold_contour.h"

#include "figure/figure_file.h"
#include "figure/figure_layout.h"
#include "figure/profile_geometry.h"
#include "figure/vector/pdf_image_splice.h"
#include "map/antenna_line.h"
#include "map/colour_rule.h"
#include "map/map_render.h"
#include "map/map_render_voltage.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace tamvela {
namespace {

// --- Tick choice -------------------------------------------------------------------------

bool isRoundStep(std::int64_t step) {
    while (step % 10 == 0) {
        step /= 10;
    }
    return step == 1 || step == 2 || step == 5;
}

TEST(AxisTicks, RoundValuesInsideTheAxisForEveryMapExtent) {
    struct Case {
        std::int64_t extentM;
        double lengthPx;
        double minSpacingPx;
        std::int64_t step;
        bool kilometres;
    };
    const Case cases[] = {
        {1000, 500, 50, 100, false},   // start map, distance
        {600, 300, 27, 100, false},    // start map, height
        {10000, 500, 50, 1000, true},  // 10 km
        {6000, 300, 27, 1000, true},   //
        {25000, 500, 50, 5000, true},  // 25 km
        {15000, 300, 27, 2000, true},  //
        {999, 333, 50, 200, false},    // 333 pixels at 3 m
        {1020, 60, 50, 1000, true},    // a tiny map: 0 and 1 km only
        {25000, 5000, 50, 500, false}, // a large map at 5 m
        {75, 25, 50, 200, false},      // too short for a second tick
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.extentM) + " m over " + std::to_string(c.lengthPx) + " px");
        const AxisTicks ticks = chooseAxisTicks(c.extentM, c.lengthPx, c.minSpacingPx);
        EXPECT_EQ(ticks.stepM, c.step);
        EXPECT_TRUE(isRoundStep(ticks.stepM));
        EXPECT_EQ(ticks.kilometres, c.kilometres);
        ASSERT_FALSE(ticks.valuesM.empty());
        EXPECT_EQ(ticks.valuesM.front(), 0);
        for (std::size_t i = 0; i < ticks.valuesM.size(); ++i) {
            const std::int64_t v = ticks.valuesM[i];
            EXPECT_EQ(v, static_cast<std::int64_t>(i) * ticks.stepM);
            EXPECT_LE(v, c.extentM) << "a label outside the axis";
            const QString label = tickLabel(v, ticks.kilometres);
            EXPECT_EQ(label.toLongLong(), ticks.kilometres ? v / 1000 : v);
            if (ticks.kilometres) {
                EXPECT_EQ(v % 1000, 0) << "a kilometre label that is not whole";
            }
        }
        // No round value is left out at the end, and neighbours are far enough apart.
        EXPECT_GT(ticks.valuesM.back() + ticks.stepM, c.extentM);
        EXPECT_GE(static_cast<double>(ticks.stepM) / static_cast<double>(c.extentM) * c.lengthPx,
                  c.minSpacingPx);
    }
}

TEST(AxisTicks, NoTicksOnAnEmptyAxis) {
    EXPECT_TRUE(chooseAxisTicks(0, 500, 50).valuesM.empty());
    EXPECT_TRUE(chooseAxisTicks(1000, 0, 50).valuesM.empty());
}

TEST(FigureFormat, ComesFromTheExtensionInAnyCase) {
    EXPECT_EQ(figureFormatForPath("a.png"), FigureFormat::Png);
    EXPECT_EQ(figureFormatForPath("dir.x/B.SVG"), FigureFormat::Svg);
    EXPECT_EQ(figureFormatForPath("c.Pdf"), FigureFormat::Pdf);
    EXPECT_EQ(figureFormatForPath("d.jpg"), std::nullopt);
    EXPECT_EQ(figureFormatForPath("png"), std::nullopt);
    EXPECT_EQ(figureFormatForPath("e.png.txt"), std::nullopt);
}

// A map of one voltage throughout.
QImage mapOfVoltages(int w, int h, double microvolts) {
    QImage map(w, h, QImage::Format_RGB32);
    map.fill(mapPixelRgb(microvolts));
    return map;
}

// --- Whole figures ------------------------------------------------------------------------

// The map of these settings as the map tool draws it: every pixel, then the antenna line.
FigureInput figureInput(const Scenario& s, int w, int h, std::int32_t metresPerPixel,
                        const std::vector<std::int32_t>& profileHeights) {
    FigureInput input;
    input.map = QImage(w, h, QImage::Format_RGB32);
    MapReadings readings;
    if (!s.isotropic) {
        readings.leftOut =
            antennaLinePixels(antennaLine(s.txHeight, s.tiltDeg, metresPerPixel, h), QSize(w, h));
    }
    renderVoltageMapInRowBlocks(input.map, metresPerPixel, s, 0, {}, &readings);
    input.highestBand = highestBand(readings);
    if (!s.isotropic) {
        drawAntennaLine(input.map, antennaLine(s.txHeight, s.tiltDeg, metresPerPixel, h));
    }
    input.metresPerPixel = metresPerPixel;
    input.txHeightM = s.txHeight;
    input.tiltDeg = s.tiltDeg;
    input.isotropic = s.isotropic;
    input.caption = {QStringLiteral("band 35 MHz"), QStringLiteral("power 0.1 W"),
                     QStringLiteral("tilt 30\u00B0")};
    input.title = QStringLiteral("A test figure");
    for (const auto height : profileHeights) {
        ProfileCurve curve{height, {}};
        for (std::int32_t d = 0; d <= w * metresPerPixel; ++d) {
            curve.microvolts.push_back(pointVoltage(s, d, height));
        }
        input.profiles.push_back(std::move(curve));
    }
    return input;
}

QImage decodePng(const QByteArray& bytes) {
    QImage image;
    image.loadFromData(bytes, "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

// Counts the pixels where two images differ; -1 when their sizes differ.
long long differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    long long count = 0;
    for (int r = 0; r < x.height(); ++r) {
        for (int c = 0; c < x.width(); ++c) {
            count += (x.pixel(c, r) & 0xFFFFFFU) != (y.pixel(c, r) & 0xFFFFFFU) ? 1 : 0;
        }
    }
    return count;
}

// Runs a program; its exit status, or -1 when it cannot run.
int run(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is missing; scripts/setup.sh installs it";
        return -1;
    }
    QProcess process;
    process.start(path, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    if (output != nullptr) {
        *output = process.readAllStandardOutput() + process.readAllStandardError();
    }
    return process.exitCode();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct SizeCase {
    int width;
    int height;
    std::int32_t metresPerPixel;
};

class FigureFiles : public ::testing::TestWithParam<SizeCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const SizeCase c = GetParam();
        input = figureInput(Scenario{}, c.width, c.height, c.metresPerPixel, {10, 50});
        layout = figureLayout(input);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    FigureInput input;
    FigureLayout layout;
};

TEST_P(FigureFiles, PngHoldsTheMapPixelForPixel) {
    const QImage figure = decodePng(renderFigure(input, FigureFormat::Png).bytes);
    ASSERT_EQ(figure.size(), layout.size);
    const QRect at = figureMapRect(input);
    EXPECT_EQ(at.size(), input.map.size());
    EXPECT_TRUE(QRect(QPoint(0, 0), figure.size()).contains(at));
    EXPECT_EQ(differingPixels(figure.copy(at), input.map), 0);
    EXPECT_EQ(differingPixels(renderFigureImage(input), figure), 0);
}

TEST_P(FigureFiles, SvgIsWellFormedEmbedsTheMapAndRendersElsewhere) {
    const QByteArray svg = renderFigure(input, FigureFormat::Svg).bytes;
    ASSERT_FALSE(svg.isEmpty());
    ASSERT_TRUE(writeFile(path("f.svg"), svg));
    QByteArray messages;
    EXPECT_EQ(run("xmllint", {"--noout", path("f.svg")}, &messages), 0) << messages.data();

    // The image placed at the map's rectangle, at its own size, holds the map's pixels.
    const QRect at = layout.map;
    const QRegularExpression image(
        QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"[^>]*"
                       "xlink:href=\"data:image/png;base64,([^\"]*)\"")
            .arg(at.x())
            .arg(at.y())
            .arg(at.width())
            .arg(at.height()));
    const auto match = image.match(QString::fromUtf8(svg));
    ASSERT_TRUE(match.hasMatch()) << "no image at the map's place";
    const QImage embedded = decodePng(QByteArray::fromBase64(match.captured(1).toLatin1()));
    EXPECT_EQ(differingPixels(embedded, input.map), 0);
    // Drawn as is: no smoothing asked of the viewer.
    EXPECT_TRUE(match.captured(0).contains(QStringLiteral("image-rendering=\"optimizeSpeed\"")));

    ASSERT_EQ(run("rsvg-convert",
                  {"-w", QString::number(layout.size.width()), "-h",
                   QString::number(layout.size.height()), "-o", path("svg.png"), path("f.svg")},
                  &messages),
              0)
        << messages.data();
    const QImage rendered(path("svg.png"));
    EXPECT_EQ(rendered.size(), layout.size);
}

TEST_P(FigureFiles, PdfEmbedsTheMapLosslesslyAndRenders) {
    const QByteArray pdf = renderFigure(input, FigureFormat::Pdf).bytes;
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    ASSERT_TRUE(writeFile(path("f.pdf"), pdf));
    QByteArray messages;
    ASSERT_EQ(run("pdfimages", {"-png", path("f.pdf"), path("img")}, &messages), 0)
        << messages.data();
    bool found = false;
    for (const QString& name : QDir(dir.path()).entryList({"img-*.png"})) {
        const QImage embedded(dir.filePath(name));
        if (embedded.size() == input.map.size()) {
            found = true;
            EXPECT_EQ(differingPixels(embedded, input.map), 0) << name.toStdString();
        }
    }
    EXPECT_TRUE(found) << "no image of the map's size in the PDF";

    ASSERT_EQ(run("pdftoppm", {"-png", "-r", "96", "-singlefile", path("f.pdf"), path("page")},
                  &messages),
              0)
        << messages.data();
    const QImage page(path("page.png"));
    EXPECT_EQ(page.size(), layout.size) << "one figure unit is one pixel at 96 dpi";
}

// A tall map makes a PNG figure of several strips, painted apart.
INSTANTIATE_TEST_SUITE_P(Maps, FigureFiles,
                         ::testing::Values(SizeCase{500, 300, 2}, SizeCase{500, 300, 50},
                                           SizeCase{100, 60, 17}, SizeCase{300, 1400, 5}));

TEST(FigureLegend, SwatchesAndBarsHaveTheColourRulesColours) {
    // At 433 MHz and 3 m the start map shows bands up to about 4200 uV: two bars.
    Scenario s;
    s.lambda = *bandWavelength(3);
    s.txHeight = 3;
    s.tiltDeg = 0;
    const FigureInput input = figureInput(s, 500, 300, 2, {});
    const FigureLayout layout = figureLayout(input);
    const QImage figure = decodePng(renderFigure(input, FigureFormat::Png).bytes);
    ASSERT_FALSE(figure.isNull());

    const auto inside = [&](const QRect& r) { return figure.copy(r.adjusted(1, 1, -1, -1)); };
    const QImage yellow = inside(layout.yellowSwatch);
    const QImage white = inside(layout.whiteSwatch);
    for (int y = 0; y < yellow.height(); ++y) {
        for (int x = 0; x < yellow.width(); ++x) {
            EXPECT_EQ(yellow.pixel(x, y) & 0xFFFFFFU, displayRgb(pixelColour(1.0)) & 0xFFFFFFU);
            EXPECT_EQ(white.pixel(x, y) & 0xFFFFFFU, displayRgb(pixelColour(5.0)) & 0xFFFFFFU);
        }
    }

    const std::int64_t band = *input.highestBand;
    EXPECT_GT(band, 10);
    EXPECT_EQ(layout.colourBar.topMicrovolts, static_cast<double>(band + 1) * 100);
    ASSERT_FALSE(layout.detailBar.rect.isEmpty());
    for (const ColourBar* bar : {&layout.detailBar, &layout.colourBar}) {
        const int x = bar->rect.center().x();
        for (int row = 0; row < bar->rect.height(); ++row) {
            EXPECT_EQ(figure.pixel(x, bar->rect.top() + row) & 0xFFFFFFU,
                      mapPixelRgb(colourBarMicrovolts(*bar, row)) & 0xFFFFFFU)
                << "row " << row;
        }
        EXPECT_NEAR(colourBarMicrovolts(*bar, bar->rect.height() - 1), 10, 100);
    }
    // The detail bar has room for a label at every multiple of 100 uV.
    EXPECT_EQ(layout.detailBar.labelEvery, 1);
}

TEST(FigureProfile, ANullOneMetreWideShowsAt25Kilometres) {
    FigureInput input = figureInput(Scenario{}, 500, 300, 50, {});
    ProfileCurve curve{10, std::vector<double>(25001, 1000.0)}; // 60 dBuV
    constexpr int kNull = 12345;
    curve.microvolts[kNull] = 0.0; // no dB value: drawn at the axis bottom
    input.profiles.push_back(curve);
    const FigureLayout layout = figureLayout(input);
    const QImage figure = decodePng(renderFigure(input, FigureFormat::Png).bytes);
    ASSERT_FALSE(figure.isNull());
    const QRect& plot = layout.profilePlot;
    // The curve's colour reaches the plot's lower quarter only in the null's pixel column.
    const auto curveReachesBottom = [&](int column) {
        for (int y = plot.bottom() - plot.height() / 4; y <= plot.bottom(); ++y) {
            const QColor c = figure.pixelColor(column, y);
            if (c.blue() > c.red() + 60) { // the first curve is blue
                return true;
            }
        }
        return false;
    };
    const int nullColumn = plot.left() + kNull / 50;
    EXPECT_TRUE(curveReachesBottom(nullColumn) || curveReachesBottom(nullColumn + 1));
    EXPECT_FALSE(curveReachesBottom(plot.left() + 100));
}

TEST(FigureProfile, ACurveBelowTheAxisLeavesThePlotAtItsFrame) {
    // 40 dBuV for the first 500 m, then 180 dB lower: far below what the axis shows, which
    // must not flatten the fall onto the bottom of the plot.
    FigureInput input = figureInput(Scenario{}, 500, 300, 2, {});
    ProfileCurve curve{10, std::vector<double>(1001, 100.0)};
    for (std::size_t d = 500; d < curve.microvolts.size(); ++d) {
        curve.microvolts[d] = 1e-7;
    }
    input.profiles.push_back(curve);
    const FigurePlan plan = figurePlan(input);
    ASSERT_GT(plan.db.lo, -140.0) << "the case's fall lies below the axis";
    EXPECT_LE(plan.db.lo, 0.0) << "the levels stay in sight";
    const QImage figure = renderFigureImage(input);
    ASSERT_FALSE(figure.isNull());
    const QRect& plot = plan.layout.profilePlot;
    const auto curveIn = [&](int top, int bottom, int left, int right) {
        int count = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const QColor c = figure.pixelColor(x, y);
                count += c.blue() > c.red() + 60 ? 1 : 0; // the first curve is blue
            }
        }
        return count;
    };
    // Along its level in the first half; on the plot's lowest rows only where it falls.
    const int level = static_cast<int>(plot.top() + plot.height() * (plan.db.hi - 40) /
                                                        (plan.db.hi - plan.db.lo));
    EXPECT_GT(curveIn(level - 1, level + 1, plot.left() + 10, plot.left() + 240), 200);
    EXPECT_LT(curveIn(plot.bottom() - 2, plot.bottom(), plot.left(), plot.right()), 12);
    EXPECT_EQ(curveIn(plot.top(), plot.bottom(), plot.left() + 255, plot.right()), 0)
        << "the curve is drawn on the plot where it is below it";
}

TEST(FigureProfile, ValuesWithoutAPlaceOnTheScaleStillDraw) {
    FigureInput input = figureInput(Scenario{}, 100, 60, 2, {});
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    input.profiles.push_back({5, {0.0, nan, -3.0, inf, 1e300, 1e-300, 42.0}});
    input.profiles.push_back({-7, {}});
    for (const auto format : {FigureFormat::Png, FigureFormat::Svg, FigureFormat::Pdf}) {
        EXPECT_FALSE(renderFigure(input, format).bytes.isEmpty());
    }
}

TEST(Figure, ALongTitleWrapsAndClearsTheHeightAxisOfASmallMap) {
    FigureInput input = figureInput(Scenario{}, 100, 60, 20, {});
    input.title = QStringLiteral("Club field, transmitter on the hangar roof, test of 12 May with "
                                 "the new antenna and 100 mW");
    const FigureLayout layout = figureLayout(input);
    EXPECT_LE(layout.title.right(), layout.size.width() - 1);
    EXPECT_GT(layout.title.height(), 30) << "a title this long takes more than one line";
    EXPECT_LT(layout.title.bottom(), layout.map.top());

    // Left of the height labels only the vertical axis title is drawn: a blank row must part
    // it from the figure's title.
    const QImage image = renderFigureImage(input);
    ASSERT_FALSE(image.isNull());
    const auto blankRow = [&](int y) {
        for (int x = 0; x < layout.map.left() - 30; ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                return false;
            }
        }
        return true;
    };
    int y = layout.title.bottom() + 1;
    while (y < layout.map.bottom() && !blankRow(y)) {
        ++y;
    }
    EXPECT_LT(y, layout.map.top()) << "the axis title runs into the figure's title";
}

TEST(Figure, AWordWiderThanTheFigureBreaksWhereItMust) {
    FigureInput input = figureInput(Scenario{}, 100, 60, 20, {});
    input.title = QStringLiteral("Club ") + QString(120, QLatin1Char('W')) + QStringLiteral(" end");
    const FigureLayout plain = figureLayout(figureInput(Scenario{}, 100, 60, 20, {}));
    const FigureLayout layout = figureLayout(input);
    EXPECT_EQ(layout.size.width(), plain.size.width()) << "the title leaves the width alone";
    EXPECT_LE(layout.title.right(), layout.size.width() - 1);
    EXPECT_GT(layout.title.height(), 3 * 17) << "120 wide letters take several lines";
}

// --- Profiles and the threshold ---------------------------------------------------------------

// The map of the start settings with the threshold's pixels worked out from the model.
FigureInput thresholdInput(double microvolts, const std::vector<std::int32_t>& profileHeights) {
    const Scenario s;
    FigureInput input = figureInput(s, 500, 300, 2, profileHeights);
    FigureThreshold threshold{microvolts, QStringLiteral("%1 \u00B5V").arg(microvolts), {}};
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 500; ++x) {
            threshold.holds.push_back(pointVoltage(s, x * 2, (300 - y) * 2) >= microvolts ? 1 : 0);
        }
    }
    input.threshold = threshold;
    return input;
}

TEST(FigureThreshold, ContourOnlyWhereNeighboursLieOnBothSides) {
    const FigureInput input = thresholdInput(20, {});
    const FigurePlan plan = figurePlan(input);
    const QImage figure = decodePng(renderFigure(input, FigureFormat::Png).bytes);
    ASSERT_FALSE(figure.isNull());
    const QImage inside = figure.copy(plan.layout.map);
    const QImage map = input.map.convertToFormat(QImage::Format_RGB32);
    const QRgb contour = plan.thresholdColour.rgb() & 0xFFFFFFU;
    const auto holds = [&](int x, int y) { return input.threshold->holds[y * 500 + x] != 0; };
    long long contourPixels = 0;
    int nearDistanceZero = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 500; ++x) {
            // Column 0 is distance 0, always 0 uV: it is no edge and borders none.
            const bool edge = x > 0 && holds(x, y) &&
                              ((x > 1 && !holds(x - 1, y)) || (x < 499 && !holds(x + 1, y)) ||
                               (y > 0 && !holds(x, y - 1)) || (y < 299 && !holds(x, y + 1)));
            const QRgb original = map.pixel(x, y) & 0xFFFFFFU;
            const bool antenna = original == (kFigureAntennaColour.rgb() & 0xFFFFFFU);
            const QRgb expected = edge && !antenna ? contour : original;
            ASSERT_EQ(inside.pixel(x, y) & 0xFFFFFFU, expected) << x << "," << y;
            EXPECT_NE(original, contour) << "the map shows the contour's colour itself";
            contourPixels += edge && !antenna ? 1 : 0;
            nearDistanceZero += x <= 1 && (inside.pixel(x, y) & 0xFFFFFFU) == contour ? 1 : 0;
        }
    }
    EXPECT_GT(contourPixels, 300) << "the case shows a contour";
    // The link holds in column 1 almost all the way up; no contour runs down the left edge.
    int holdingInColumnOne = 0;
    for (int y = 0; y < 300; ++y) {
        holdingInColumnOne += holds(1, y) ? 1 : 0;
    }
    EXPECT_GT(holdingInColumnOne, 100) << "the case has the link at distance 2 m";
    EXPECT_LT(nearDistanceZero, 5);
}

TEST(FigureThreshold, LevelLineAtItsPlaceOnTheProfilePlot) {
    const double threshold = 20; // 26.0 dBuV
    const FigureInput input = thresholdInput(threshold, {10, 50});
    const FigurePlan plan = figurePlan(input);
    const QImage figure = renderFigureImage(input);
    ASSERT_FALSE(figure.isNull());
    const QRect& plot = plan.layout.profilePlot;
    const double y =
        plot.top() + plot.height() * (plan.db.hi - decibels(threshold)) / (plan.db.hi - plan.db.lo);
    const QRgb colour = plan.thresholdColour.rgb() & 0xFFFFFFU;
    const auto inRow = [&](int row) {
        int count = 0;
        for (int x = plot.left(); x <= plot.right(); ++x) {
            count += (figure.pixel(x, row) & 0xFFFFFFU) == colour ? 1 : 0;
        }
        return count;
    };
    const int row = static_cast<int>(std::floor(y));
    EXPECT_GT(inRow(row), plot.width() / 3) << "a dash-dotted line along the row";
    // Only the label's letters, in the line's colour, lie in the rows around it.
    for (const int off : {-4, -3, 3, 4}) {
        EXPECT_LT(inRow(row + off), inRow(row) / 8) << off;
    }
}

TEST(FigureProfile, StartsAtOneMetreAndLabelsLevelsWhereNoCurveRuns) {
    // A flat curve just above the 10 uV level, across the whole plot: its label goes below.
    FigureInput input = figureInput(Scenario{}, 500, 300, 2, {});
    ProfileCurve curve{10, std::vector<double>(1001, 11.5)}; // 21.2 dBuV
    curve.microvolts[0] = 0.0;                               // distance 0: no voltage
    input.profiles.push_back(curve);
    const FigurePlan plan = figurePlan(input);
    const QImage figure = renderFigureImage(input);
    ASSERT_FALSE(figure.isNull());
    const QRect& plot = plan.layout.profilePlot;
    const auto rowOf = [&](double d) {
        return static_cast<int>(
            std::floor(plot.top() + plot.height() * (plan.db.hi - d) / (plan.db.hi - plan.db.lo)));
    };
    const auto inkIn = [&](int top, int bottom) {
        int count = 0;
        for (int y = std::max(top, plot.top()); y <= std::min(bottom, plot.bottom()); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QColor c = figure.pixelColor(x, y);
                count += c.red() < 110 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
            }
        }
        return count;
    };
    const int level = rowOf(20);
    EXPECT_EQ(inkIn(level - 16, level - 2), 0) << "the label sits on the curve";
    EXPECT_GT(inkIn(level + 2, level + 16), 20) << "the label is below its line";
    // No curve from the bottom up at distance 0.
    const QColor blue(31, 119, 180);
    for (int y = rowOf(10); y <= plot.bottom(); ++y) {
        EXPECT_NE(figure.pixelColor(plot.left(), y), blue) << y;
    }
}

TEST(Figure, AnInputThatCannotBeDrawnSaysWhy) {
    struct Case {
        const char* what;
        QImage map;
        std::int32_t metresPerPixel;
        FigureFailure failure;
    };
    const Case cases[] = {
        {"no map", QImage(), 2, FigureFailure::NoMap},
        {"no scale", mapOfVoltages(100, 60, 150), 0, FigureFailure::ScaleBelowOneMetre},
        {"a map wider than any figure", mapOfVoltages(32001, 60, 150), 1, FigureFailure::TooLarge},
        // The map fits, but not with its axes and legend beside it.
        {"a figure wider than the limit", mapOfVoltages(32000, 60, 150), 1,
         FigureFailure::TooLarge},
        // Too small for the axes' labels and titles to stand clear of each other.
        {"a map too narrow", mapOfVoltages(99, 60, 150), 2, FigureFailure::MapTooSmall},
        {"a map too low", mapOfVoltages(100, 59, 150), 2, FigureFailure::MapTooSmall},
        {"a map of one pixel", mapOfVoltages(1, 1, 150), 2, FigureFailure::MapTooSmall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FigureInput input;
        input.isotropic = true;
        input.map = c.map;
        input.metresPerPixel = c.metresPerPixel;
        for (const auto format : {FigureFormat::Png, FigureFormat::Svg, FigureFormat::Pdf}) {
            const FigureFile file = renderFigure(input, format);
            EXPECT_TRUE(file.bytes.isEmpty());
            EXPECT_EQ(file.failure, c.failure);
        }
        EXPECT_TRUE(renderFigureImage(input).isNull());
    }
    // The same input with a usable map draws.
    FigureInput input;
    input.map = mapOfVoltages(100, 60, 150);
    const FigureFile file = renderFigure(input, FigureFormat::Pdf);
    EXPECT_FALSE(file.bytes.isEmpty());
    EXPECT_EQ(file.failure, std::nullopt);
}

TEST(Figure, EachFailureHasAWordingOfItsOwn) {
    const FigureFailure failures[] = {
        FigureFailure::NoApplication,      FigureFailure::NoMap,
        FigureFailure::ScaleBelowOneMetre, FigureFailure::TooLarge,
        FigureFailure::ImageNotAllocated,  FigureFailure::PngNotEncoded,
        FigureFailure::PainterNotStarted,  FigureFailure::FileNotFinished,
        FigureFailure::MapTooSmall};
    std::set<std::string> texts;
    for (const auto failure : failures) {
        texts.insert(figureFailureText(failure));
    }
    EXPECT_EQ(texts.size(), std::size(failures));
    EXPECT_STREQ(figureFailureText(FigureFailure::TooLarge), "it would be too large");
}

} // namespace
// --- Maps put into PDF files -----------------------------------------------------------------

// Every object the cross-reference table lists starts where the table says, and the table is
// where the file's last lines say; empty when so, else what is wrong.
std::string crossReferenceProblems(const QByteArray& pdf) {
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    if (start < 0) {
        return "no startxref";
    }
    const qsizetype table = pdf.mid(start + 10).split('\n').first().trimmed().toLongLong();
    if (!pdf.mid(table).startsWith("xref\n")) {
        return "startxref does not point at the table";
    }
    const QList<QByteArray> lines = pdf.mid(table).split('\n');
    const QList<QByteArray> range = lines[1].split(' ');
    const int first = range[0].toInt();
    const int count = range[1].toInt();
    std::string problems;
    for (int i = 0; i < count; ++i) {
        const QList<QByteArray> entry = lines[2 + i].split(' ');
        if (entry.size() >= 3 && entry[2] == "n" &&
            !pdf.mid(entry[0].toLongLong()).startsWith(QByteArray::number(first + i) + " 0 obj")) {
            problems += "object " + std::to_string(first + i) + " is not at its offset; ";
        }
    }
    return problems;
}

// The file Qt's writer makes of two stand-ins with a text between them; lossless as the figure
// asks, or not.
QByteArray writerFile(PdfImageSplice& splice, const QImage& first, const QImage& second,
                      bool lossless = true) {
    QByteArray original;
    QBuffer buffer(&original);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter p(&writer);
    p.setRenderHint(QPainter::LosslessImageRendering, lossless);
    p.drawImage(QRect(10, 10, 300, 200), splice.standIn(first));
    p.drawText(20, 240, QStringLiteral("between the maps"));
    p.drawImage(QRect(10, 260, 300, 200), splice.standIn(second));
    p.end();
    return original;
}

void feed(PdfImageSplice& splice, const QByteArray& bytes, qsizetype piece) {
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const QByteArray part = bytes.mid(at, piece);
        splice.write(std::string_view(part.constData(), static_cast<std::size_t>(part.size())));
    }
}

// Where the writer's image objects keep their length, in the order of the file: the text of
// the value after /Length.
QList<QByteArray> imageLengths(const QByteArray& pdf) {
    QList<QByteArray> lengths;
    for (qsizetype at = pdf.indexOf("/Subtype /Image"); at >= 0;
         at = pdf.indexOf("/Subtype /Image", at + 1)) {
        const qsizetype key = pdf.indexOf("/Length ", at) + 8;
        lengths.append(pdf.mid(key, pdf.indexOf('\n', key) - key));
    }
    return lengths;
}

// The writer's file with each image's length written inline, in place of the reference to its
// own object, padded so that every offset stays as it was.
QByteArray withInlineLengths(QByteArray pdf) {
    for (const QByteArray& reference : imageLengths(pdf)) {
        const QByteArray object = reference.split(' ').first();
        const qsizetype holder = pdf.indexOf("\n" + object + " 0 obj\n") + object.size() + 8;
        const QByteArray bytes = pdf.mid(holder, pdf.indexOf('\n', holder) - holder);
        const QByteArray key = "/Length " + reference;
        pdf.replace(key, ("/Length " + bytes).leftJustified(key.size(), ' '));
    }
    return pdf;
}

TEST(PdfImageSplice, MapsReplaceTheirStandInsWhereverTheWritesSplitThemAndHoweverLong) {
    const FigureInput first = figureInput(Scenario{}, 300, 200, 2, {});
    const QImage second = first.map.mirrored(true, false);
    struct Case {
        const char* name;
        qsizetype piece;
        bool inlineLengths;
    };
    for (const Case& c : {Case{"a byte at a time", 1, false}, Case{"seven bytes", 7, false},
                          Case{"whole", qsizetype{1} << 20, false},
                          Case{"lengths inline", qsizetype{1} << 20, true}}) {
        QByteArray spliced;
        PdfImageSplice splice(appendingTo(spliced));
        QByteArray original = writerFile(splice, first.map, second);
        if (c.inlineLengths) {
            original = withInlineLengths(original);
            ASSERT_FALSE(imageLengths(original).first().contains(" R")) << c.name;
        }
        feed(splice, original, c.piece);
        ASSERT_EQ(splice.finish(), PdfImageSplice::Result::Written) << c.name;
        EXPECT_EQ(crossReferenceProblems(spliced), "") << c.name;
        EXPECT_TRUE(spliced.endsWith("%%EOF\n")) << c.name;

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("s.pdf"));
        ASSERT_TRUE(writeFile(path, spliced));
        QByteArray messages;
        // pdfinfo reads the file through its cross-reference table and complains of a broken
        // one; pdfimages reads every image's data through its /Length.
        ASSERT_EQ(run("pdfinfo", {path}, &messages), 0) << messages.data();
        EXPECT_FALSE(messages.contains("rror")) << c.name << messages.data();
        ASSERT_EQ(run("pdfimages", {"-png", path, dir.filePath(QStringLiteral("img"))}, &messages),
                  0)
            << messages.data();
        EXPECT_FALSE(messages.contains("rror")) << c.name << messages.data();
        EXPECT_EQ(differingPixels(QImage(dir.filePath(QStringLiteral("img-000.png"))), first.map),
                  0)
            << c.name;
        EXPECT_EQ(differingPixels(QImage(dir.filePath(QStringLiteral("img-001.png"))), second), 0)
            << c.name;
    }
}

// Files of a writer that writes otherwise than this one are left to be drawn the plain way,
// and not one byte of them reaches the sink.
TEST(PdfImageSplice, AFileNotAsExpectedIsLeftWholeWithNothingWritten) {
    const QImage map(10, 10, QImage::Format_RGB32);
    struct Case {
        const char* name;
        bool lossless;
        std::function<void(QByteArray&)> change;
    };
    const auto replaceLast = [](QByteArray& pdf, const QByteArray& from, const QByteArray& to) {
        pdf.replace(pdf.lastIndexOf(from), from.size(), to);
    };
    const Case cases[] = {
        {"stand-ins stored lossily", false, [](QByteArray&) {}},
        {"a cross-reference stream, no table", true,
         [&](QByteArray& pdf) { replaceLast(pdf, "\nxref\n", "\nXREF\n"); }},
        {"an updated file", true,
         [&](QByteArray& pdf) { replaceLast(pdf, "trailer\n<<", "trailer\n<< /Prev 9"); }},
        {"a table entry that points at no object", true,
         [&](QByteArray& pdf) {
             const qsizetype entry = pdf.indexOf(" 00000 n", pdf.lastIndexOf("\nxref\n"));
             pdf[entry - 1] = pdf[entry - 1] == '9' ? '8' : '9';
         }},
        {"no end of the file", true,
         [](QByteArray& pdf) { pdf.truncate(pdf.lastIndexOf("startxref")); }},
        {"a stand-in that never comes", true,
         [](QByteArray& pdf) { pdf.replace("/Width 1\n", "/Width 2\n"); }},
    };
    for (const Case& c : cases) {
        std::size_t written = 0;
        PdfImageSplice splice([&written](std::string_view bytes) {
            written += bytes.size();
            return true;
        });
        QByteArray original = writerFile(splice, map, map, c.lossless);
        c.change(original);
        feed(splice, original, original.size());
        EXPECT_EQ(splice.finish(), PdfImageSplice::Result::NotUnderstood) << c.name;
        EXPECT_EQ(written, 0u) << c.name;
    }
}

TEST(PdfImageSplice, ASinkThatFailsIsReported) {
    const QImage map(10, 10, QImage::Format_RGB32);
    PdfImageSplice splice([](std::string_view) { return false; });
    feed(splice, writerFile(splice, map, map), 1 << 20);
    EXPECT_EQ(splice.finish(), PdfImageSplice::Result::SinkFailed);
}

// The plain way, which a file the splice cannot read falls back to: the maps drawn by Qt's
// writer show the same page, losslessly.
TEST(FigurePdf, MapsDrawnByTheWriterShowTheSamePageAsSplicedOnes) {
    FigureInput input = figureInput(Scenario{}, 300, 200, 2, {});
    FigureVersus versus;
    versus.map = input.map.mirrored(true, false);
    versus.firstName = QStringLiteral("left");
    versus.secondName = QStringLiteral("right");
    input.versus = versus;
    const FigurePlan plan = figurePlan(input);
    const ShownMaps maps{input.map.convertToFormat(QImage::Format_RGB32),
                         versus.map.convertToFormat(QImage::Format_RGB32)};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage pages[2];
    for (const PdfMaps how : {PdfMaps::Spliced, PdfMaps::Drawn}) {
        const int i = how == PdfMaps::Drawn ? 1 : 0;
        QByteArray pdf;
        ASSERT_EQ(writeFigureFile(plan, input, maps, FigureFormat::Pdf, appendingTo(pdf), nullptr,
                                  0, how),
                  std::nullopt);
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        const QString name = dir.filePath(QString::number(i));
        ASSERT_TRUE(writeFile(name + ".pdf", pdf));
        QByteArray messages;
        ASSERT_EQ(run("pdfimages", {"-png", name + ".pdf", name + "-img"}, &messages), 0)
            << messages.data();
        EXPECT_EQ(differingPixels(QImage(name + "-img-000.png"), maps.map), 0) << i;
        EXPECT_EQ(differingPixels(QImage(name + "-img-001.png"), maps.versusMap), 0) << i;
        ASSERT_EQ(
            run("pdftoppm", {"-png", "-r", "96", "-singlefile", name + ".pdf", name}, &messages), 0)
            << messages.data();
        pages[i] = QImage(name + ".png");
        ASSERT_EQ(pages[i].size(), plan.layout.size) << i;
    }
    EXPECT_EQ(differingPixels(pages[0], pages[1]), 0);
}

TEST(FigurePdf, CrossReferencesHoldWithTwoMapsAndAThreshold) {
    FigureInput input = figureInput(Scenario{}, 500, 300, 2, {20});
    FigureVersus versus;
    versus.map = input.map.mirrored(true, false);
    versus.firstName = QStringLiteral("left");
    versus.secondName = QStringLiteral("right");
    input.versus = versus;
    const QByteArray pdf = renderFigure(input, FigureFormat::Pdf).bytes;
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(crossReferenceProblems(pdf), "");
}

TEST(FigureProfile, LevelLabelsNeverOverlap) {
    // Thresholds on, near and between the 2 and 10 uV levels, on a large and a small plot, with
    // a curve along the levels and one far above them.
    struct Case {
        int width;
        double thresholdMicrovolts;
        double curveMicrovolts;
    };
    std::vector<Case> cases;
    for (const int width : {500, 100}) {
        for (const double threshold : {10.0, 9.5, 11.0, 2.0, 2.2, 1.9, 4.47, 100.0}) {
            for (const double curve : {10.0, 1e5}) {
                cases.push_back({width, threshold, curve});
            }
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px, threshold " +
                     std::to_string(c.thresholdMicrovolts) + " uV, curve " +
                     std::to_string(c.curveMicrovolts) + " uV");
        FigureInput input = figureInput(Scenario{}, c.width, 60, 2, {});
        input.profiles.push_back({10, std::vector<double>(static_cast<std::size_t>(c.width) * 2 + 1,
                                                          c.curveMicrovolts)});
        const QString text = QStringLiteral("%1 dBm").arg(decibels(c.thresholdMicrovolts) - 107);
        input.threshold = FigureThreshold{c.thresholdMicrovolts, text, {}};
        const FigurePlan plan = figurePlan(input);
        const std::vector<LevelLabel> labels = levelLabels(plan, input);
        ASSERT_FALSE(labels.empty());
        QString all;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            all += labels[i].text + QLatin1Char(';');
            EXPECT_TRUE(
                QRectF(plan.layout.profilePlot).adjusted(0, 0, 1, 1).contains(labels[i].box))
                << labels[i].text.toStdString();
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                EXPECT_FALSE(labels[i].box.intersects(labels[j].box))
                    << labels[i].text.toStdString() << " on " << labels[j].text.toStdString();
            }
        }
        // On the large plot every level keeps a label, alone or merged.
        if (c.width == 500) {
            for (const QString& level :
                 {QStringLiteral("10 \u00B5V"), QStringLiteral("2 \u00B5V"), text}) {
                EXPECT_TRUE(all.contains(level))
                    << level.toStdString() << " in " << all.toStdString();
            }
        }
    }
}

TEST(Figure, ATransmitterAboveTheMapGetsAnArrowWithItsHeight) {
    struct Case {
        const char* what;
        double txHeightM;     // the first map's transmitter
        double versusHeightM; // the second's; below 0: no second map
        bool firstArrow;
        bool secondArrow;
    };
    // The map is 300 pixels of 2 m high: 600 m.
    const Case cases[] = {
        {"far above", 3000, -1, true, false},
        {"just above", 601, -1, true, false},
        {"at the top edge", 600, -1, false, false},
        {"inside", 1, -1, false, false},
        {"the second map's above", 1, 10000, false, true},
        {"both above", 5000, 700, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s;
        s.txHeight = c.txHeightM;
        FigureInput input = figureInput(s, 500, 300, 2, {});
        if (c.versusHeightM >= 0) {
            FigureVersus versus;
            versus.map = input.map.mirrored(true, false);
            versus.txHeightM = c.versusHeightM;
            versus.firstName = QStringLiteral("left");
            versus.secondName = QStringLiteral("right");
            input.versus = versus;
        }
        const FigurePlan plan = figurePlan(input);
        ASSERT_EQ(plan.transmitterArrow.has_value(), c.firstArrow);
        ASSERT_EQ(plan.versusTransmitterArrow.has_value(), c.secondArrow);
        const QImage figure = renderFigureImage(input);
        ASSERT_FALSE(figure.isNull());
        const auto blueIn = [&](const QRect& area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor p = figure.pixelColor(x, y);
                    count += p.blue() > 200 && p.red() < 120 && p.green() < 120 ? 1 : 0;
                }
            }
            return count;
        };
        const std::pair<const std::optional<EdgeArrow>*, QRect> maps[] = {
            {&plan.transmitterArrow, plan.layout.map},
            {&plan.versusTransmitterArrow, plan.layout.versusMap}};
        for (const auto& [arrow, map] : maps) {
            if (map.isEmpty()) {
                continue;
            }
            // The strip over the map's top edge, from the tick zone across the map, clear of
            // a marker at the edge itself.
            const QRect above(map.left() - 10, map.top() - 22, map.width() / 2, 15);
            if (!arrow->has_value()) {
                EXPECT_EQ(blueIn(above), 0) << "no arrow where the transmitter is on the map";
                continue;
            }
            const EdgeArrow& a = **arrow;
            EXPECT_LT(a.tip.y(), map.top() - 8.0);
            EXPECT_LT(a.tip.x(), map.left());
            // The arrow's shaft and head in the transmitter's colour, and its height as text.
            EXPECT_GT(
                blueIn(QRect(QPoint(static_cast<int>(a.tip.x()) - 4, static_cast<int>(a.tip.y())),
                             QPoint(static_cast<int>(a.base.x()) + 4, map.top() - 1))),
                20);
            EXPECT_GT(blueIn(QRect(map.left() + 2, map.top() - 22, map.width() / 2, 21)), 20)
                << "the text";
            EXPECT_TRUE(a.text.contains(QString::number(
                arrow == &plan.transmitterArrow ? c.txHeightM : c.versusHeightM, 'f', 1)))
                << a.text.toStdString();
            // Not marked at the top edge as if it stood there.
            EXPECT_EQ(blueIn(QRect(map.left() - 10, map.top() + 1, 9, 6)), 0);
        }
    }
}

TEST(FigureVersus, EachMapsNameStaysWithinItsMapsWidth) {
    struct Case {
        const char* what;
        int width;
        int height;
        QString firstName;
        QString secondName;
    };
    const Case cases[] = {
        {"many settings differ", 500, 300,
         QString::fromUtf8("band 35 MHz (wavelength 8.57 m), antenna height 1 m, tilt 30°, "
                           "reflectivity 100 %"),
         QString::fromUtf8("band 433 MHz (wavelength 0.693 m), antenna height 3 m, tilt 0°, "
                           "reflectivity 50 %")},
        {"a small map", 120, 80,
         QString::fromUtf8("band 35 MHz (wavelength 8.57 m), tilt 30°, ground on, isotropic no"),
         QString::fromUtf8("band 868 MHz (wavelength 0.345392 m), ground off, isotropic yes")},
        {"a setting wider than the map", 100, 60, QStringLiteral("frequency 1234.56789 MHz"),
         QStringLiteral("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FigureInput input = figureInput(Scenario{}, c.width, c.height, 10, {});
        FigureVersus versus;
        versus.map = input.map.mirrored(true, false);
        versus.firstName = c.firstName;
        versus.secondName = c.secondName;
        input.versus = versus;
        const FigurePlan plan = figurePlan(input);
        const QRect& first = plan.layout.map;
        const QRect& second = plan.layout.versusMap;
        // Every word is there, each line within its map's width.
        EXPECT_EQ(plan.firstNameLines.join(QLatin1Char(' ')).simplified().remove(QLatin1Char(' ')),
                  QString(c.firstName).remove(QLatin1Char(' ')));
        for (const QStringList* lines : {&plan.firstNameLines, &plan.secondNameLines}) {
            for (const QString& line : *lines) {
                EXPECT_LE(textWidth(plan.fonts.heading, line), c.width) << line.toStdString();
            }
        }
        // Painted: every dark pixel of the names' rows lies above one of the maps, and the
        // names end above the maps.
        const QImage figure = renderFigureImage(input);
        ASSERT_FALSE(figure.isNull());
        const int lines =
            static_cast<int>(std::max(plan.firstNameLines.size(), plan.secondNameLines.size()));
        const int namesBottom = plan.panelNameTop + lines * lineHeight(plan.fonts.heading);
        EXPECT_LT(namesBottom, first.top());
        int outside = 0;
        int inside = 0;
        for (int y = plan.panelNameTop; y < namesBottom; ++y) {
            for (int x = 0; x < figure.width(); ++x) {
                if (qGray(figure.pixel(x, y)) > 160) {
                    continue;
                }
                const bool above = (x >= first.left() && x <= first.right()) ||
                                   (x >= second.left() && x <= second.right());
                (above ? inside : outside) += 1;
            }
        }
        EXPECT_GT(inside, 50) << "the names are drawn";
        EXPECT_EQ(outside, 0);
    }
}

// What a figure tells of its progress.
class RecordedProgress : public WorkProgress {
public:
    void start(std::string what, std::int64_t total) override {
        stages.push_back(what);
        totals.push_back(total);
    }
    void advance(std::int64_t units) override { done += units; }
    void finish() override { ++finished; }

    std::vector<std::string> stages;
    std::vector<std::int64_t> totals;
    std::atomic<std::int64_t> done{0};
    int finished = 0;
};

TEST(FigureProgress, EveryFormatCountsItsRowsUpToTheTotal) {
    FigureInput input = figureInput(Scenario{}, 400, 1200, 5, {10});
    FigureVersus versus;
    versus.map = input.map.mirrored(true, false);
    input.versus = versus;
    const int figureRows = figureLayout(input).size.height();
    struct Case {
        FigureFormat format;
        std::int64_t rows; // a PNG file's rows are the figure's; a vector file's its maps'
    };
    for (const Case& c : {Case{FigureFormat::Png, figureRows}, Case{FigureFormat::Svg, 2400},
                          Case{FigureFormat::Pdf, 2400}}) {
        RecordedProgress progress;
        const auto failure = writeFigure(
            input, c.format, [](std::string_view) { return true; }, &progress, 2);
        ASSERT_FALSE(failure.has_value());
        ASSERT_EQ(progress.stages, std::vector<std::string>{"figure"});
        EXPECT_EQ(progress.totals.front(), c.rows);
        EXPECT_EQ(progress.done, c.rows);
        EXPECT_EQ(progress.finished, 1);
    }
}

} // namespace tamvela

int main(int argc, char** argv) {
    // Texts need the fonts a GUI application loads; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
