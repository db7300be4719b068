/*
 * Tests figures from the choice of axis ticks up to finished PNG, SVG and PDF output. The larger
 * tests build a FigureInput, ask figureLayout or figurePlan where things should lie, render the
 * same input and read the pixels at those places, so planning and painting are held against each
 * other. PNG output is decoded in the process, while SVG and PDF files are written to a temporary
 * directory and handed to xmllint, rsvg-convert, pdfimages and pdftoppm, which must run for those
 * tests to pass. The remaining tests cover inputs that must be refused with a reason and the row
 * counts reported while writing.
 */
#include "figure_test_support.h"

#include "figure/figure.h"
#include "figure/figure_painter.h"
#include "figure/geometry/threshold_contour.h"

#include "figure/figure_file.h"
#include "figure/figure_layout.h"
#include "figure/geometry/profile_geometry.h"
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
    // Strips the factors of ten so that just the leading digits are left: 2000 becomes 2 and
    // passes, 2500 becomes 25 and fails. The step must not be 0, which stays divisible by ten.
    while (step % 10 == 0) {
        step /= 10;
    }
    return step == 1 || step == 2 || step == 5;
}

// The expected step is the smallest of the 1, 2, 5 series whose ticks lie at least minSpacingPx
// apart. For 15000 m over 300 pixels, 1000 m would be 20 pixels, less than the 27 wanted, so 2000
// m with 40 pixels is taken.
TEST(AxisTicks, RoundValuesInsideTheAxisForEveryMapExtent) {
    struct Case {
        std::int64_t extentM;
        double lengthPx;
        // Least distance between neighbouring ticks. Reaching it exactly is enough: 100 m of 1000
        // m on 500 pixels are just the 50 pixels asked for.
        double minSpacingPx;
        std::int64_t step;
        bool kilometres;
    };
    // In these cases kilometres go with steps of 1000 m and more, whatever the extent: 25 km over
    // 5000 pixels has steps of 500 m and so keeps its labels in metres. In the last case 100 m
    // would be 33 pixels, so the step grows to 200 m, beyond the 75 m axis, and 0 is the single
    // tick.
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
        // Fatal, because front() and back() below must not be called on an empty vector.
        ASSERT_FALSE(ticks.valuesM.empty());
        EXPECT_EQ(ticks.valuesM.front(), 0);
        for (std::size_t i = 0; i < ticks.valuesM.size(); ++i) {
            const std::int64_t v = ticks.valuesM[i];
            // Tying each value to its index rules out gaps, duplicates and a wrong order in one
            // check.
            EXPECT_EQ(v, static_cast<std::int64_t>(i) * ticks.stepM);
            EXPECT_LE(v, c.extentM) << "a label outside the axis";
            const QString label = tickLabel(v, ticks.kilometres);
            // toLongLong gives 0 for text that is not a plain whole number, so a unit or a
            // thousands separator in a label would show up here at the ticks beyond 0.
            EXPECT_EQ(label.toLongLong(), ticks.kilometres ? v / 1000 : v);
            if (ticks.kilometres) {
                // The division by 1000 above cuts off the rest, so a tick at 1500 m labelled 1
                // would pass it. The remainder has to be checked on its own.
                EXPECT_EQ(v % 1000, 0) << "a kilometre label that is not whole";
            }
        }
        // No round value is left out at the end, and neighbours are far enough apart.
        EXPECT_GT(ticks.valuesM.back() + ticks.stepM, c.extentM);
        // Both operands are converted first, as an integer division of step by extent would give 0
        // for 100 / 1000. As doubles, 100 / 1000 x 500 gives the 50 pixels.
        EXPECT_GE(static_cast<double>(ticks.stepM) / static_cast<double>(c.extentM) * c.lengthPx,
                  c.minSpacingPx);
    }
}

// An axis without extent or without length yields no ticks at all, not even the one at 0, so a
// caller has to expect an empty list.
TEST(AxisTicks, NoTicksOnAnEmptyAxis) {
    EXPECT_TRUE(chooseAxisTicks(0, 500, 50).valuesM.empty());
    EXPECT_TRUE(chooseAxisTicks(1000, 0, 50).valuesM.empty());
}

// Only what follows the last dot of the file name counts: a dot in a directory name does not
// matter, "e.png.txt" is a txt file, and a bare "png" has no extension. Unknown extensions give an
// empty optional instead of a default format.
TEST(FigureFormat, ComesFromTheExtensionInAnyCase) {
    EXPECT_EQ(figureFormatForPath("a.png"), FigureFormat::Png);
    EXPECT_EQ(figureFormatForPath("dir.x/B.SVG"), FigureFormat::Svg);
    EXPECT_EQ(figureFormatForPath("c.Pdf"), FigureFormat::Pdf);
    EXPECT_EQ(figureFormatForPath("d.jpg"), std::nullopt);
    EXPECT_EQ(figureFormatForPath("png"), std::nullopt);
    EXPECT_EQ(figureFormatForPath("e.png.txt"), std::nullopt);
}

// --- Whole figures ------------------------------------------------------------------------

struct SizeCase {
    int width;
    int height;
    // Lets maps of one pixel size cover different ground: 500 pixels are 1 km at 2 m per pixel and
    // 25 km at 50 m.
    std::int32_t metresPerPixel;
};

// Gives each format's test its own input, layout and directory for one map size. Since every test
// gets a fresh fixture, they can reuse short file names without meeting each other's files.
class FigureFiles : public ::testing::TestWithParam<SizeCase> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // directory to write to.
        ASSERT_TRUE(dir.isValid());
        const SizeCase c = GetParam();
        input = figureInput(Scenario{}, c.width, c.height, c.metresPerPixel, {10, 50});
        // Taken from the finished input. A test that changed the input afterwards would have to
        // compute the layout again, or it would look in the wrong places.
        layout = figureLayout(input);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Removes the directory with all its files when the fixture is destroyed, so the files a test
    // writes last just as long as that test.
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
    // Zero differing pixels means that the map is copied one to one, without scaling, blending or
    // a shift by a pixel, and that neither axes nor contours are painted over it in this scene.
    EXPECT_EQ(differingPixels(figure.copy(at), input.map), 0);
    // The encoded file and the image rendered in memory must agree over the whole figure, not just
    // on the map.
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
    // Each arg() call fills the lowest numbered marker left, so the order of the calls is x, y,
    // width, height. The attributes must appear in the SVG in that order too. [^>]* keeps the
    // match inside one tag, and the single capture group takes the base64 text up to its closing
    // quote.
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

    // The output size is requested here, so the equal size below shows that another renderer could
    // read the file and write a loadable image.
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
    // Extracts the images as they are embedded, without rendering the page, so that a lossy or
    // rescaled map would be noticed. The files are named img- and a number.
    ASSERT_EQ(run("pdfimages", {"-png", path("f.pdf"), path("img")}, &messages), 0)
        << messages.data();
    bool found = false;
    for (const QString& name : QDir(dir.path()).entryList({"img-*.png"})) {
        const QImage embedded(dir.filePath(name));
        // The PDF may hold other images, so the map is recognised by its size. Each image of that
        // size must match it exactly, and found makes sure that there was at least one.
        if (embedded.size() == input.map.size()) {
            found = true;
            EXPECT_EQ(differingPixels(embedded, input.map), 0) << name.toStdString();
        }
    }
    EXPECT_TRUE(found) << "no image of the map's size in the PDF";

    // A PDF measures in points, 72 to the inch. A figure 600 units wide must therefore be 450
    // points, or 6.25 inches, to give 600 pixels at 96 dpi. With -singlefile the output is
    // page.png, without a page number.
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

    // Cuts one pixel off each side, so that a swatch's outline is not compared with its fill.
    const auto inside = [&](const QRect& r) { return figure.copy(r.adjusted(1, 1, -1, -1)); };
    const QImage yellow = inside(layout.yellowSwatch);
    const QImage white = inside(layout.whiteSwatch);
    for (int y = 0; y < yellow.height(); ++y) {
        for (int x = 0; x < yellow.width(); ++x) {
            // The mask drops the alpha byte and leaves just red, green and blue to compare. The
            // white swatch is read at the yellow one's coordinates, so the two must be of the same
            // size.
            EXPECT_EQ(yellow.pixel(x, y) & 0xFFFFFFU, displayRgb(pixelColour(1.0)) & 0xFFFFFFU);
            EXPECT_EQ(white.pixel(x, y) & 0xFFFFFFU, displayRgb(pixelColour(5.0)) & 0xFFFFFFU);
        }
    }

    const std::int64_t band = *input.highestBand;
    EXPECT_GT(band, 10);
    // Band b ends at (b + 1) x 100 uV, so a highest band of 41 puts the top of the bar at 4200 uV.
    EXPECT_EQ(layout.colourBar.topMicrovolts, static_cast<double>(band + 1) * 100);
    ASSERT_FALSE(layout.detailBar.rect.isEmpty());
    for (const ColourBar* bar : {&layout.detailBar, &layout.colourBar}) {
        // The middle column stays clear of whatever is drawn along the bar's sides. Going down it
        // row by row compares the painted colour with that of the voltage the row stands for.
        const int x = bar->rect.center().x();
        for (int row = 0; row < bar->rect.height(); ++row) {
            EXPECT_EQ(figure.pixel(x, bar->rect.top() + row) & 0xFFFFFFU,
                      mapPixelRgb(colourBarMicrovolts(*bar, row)) & 0xFFFFFFU)
                << "row " << row;
        }
        // The last row stands for about 10 uV, the lower end of both bars. The tolerance is one
        // band of 100 uV, since a single row can span many microvolts.
        EXPECT_NEAR(colourBarMicrovolts(*bar, bar->rect.height() - 1), 10, 100);
    }
    // The detail bar has room for a label at every multiple of 100 uV.
    EXPECT_EQ(layout.detailBar.labelEvery, 1);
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
    // Looks for pure white from the figure's left edge to 30 pixels before the map, which leaves
    // out the height labels next to it.
    const auto blankRow = [&](int y) {
        for (int x = 0; x < layout.map.left() - 30; ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                return false;
            }
        }
        return true;
    };
    // Walks down from the title to the first blank row. If the axis title touches the figure's
    // title, that row comes too late or the loop stops at the map's bottom, and the check below
    // fails in both cases.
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
    // Compared with the same figure without this title, so a layout that grew to fit the long word
    // would be noticed.
    EXPECT_EQ(layout.size.width(), plain.size.width()) << "the title leaves the width alone";
    EXPECT_LE(layout.title.right(), layout.size.width() - 1);
    // More than 51 pixels, that is more than three lines of 17, which takes breaks inside the
    // word, as it has no spaces.
    EXPECT_GT(layout.title.height(), 3 * 17) << "120 wide letters take several lines";
}

TEST(Figure, AnInputThatCannotBeDrawnSaysWhy) {
    struct Case {
        const char* what;
        QImage map;
        std::int32_t metresPerPixel;
        FigureFailure failure;
    };
    // The sizes sit right at the limits: 99 x 60 and 100 x 59 are refused, while 100 x 60 draws at
    // the end of this test.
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
        // The reason must not depend on the format, and a refused input must leave no partial
        // bytes behind.
        for (const auto format : {FigureFormat::Png, FigureFormat::Svg, FigureFormat::Pdf}) {
            const FigureFile file = renderFigure(input, format);
            EXPECT_TRUE(file.bytes.isEmpty());
            EXPECT_EQ(file.failure, c.failure);
        }
        // The image function has no way to give a reason, so a null image is its sign of failure.
        EXPECT_TRUE(renderFigureImage(input).isNull());
    }
    // The same input with a usable map draws.
    FigureInput input;
    // The scale keeps its default here, which therefore has to be at least 1 m per pixel for the
    // figure to be drawn.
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
    // A set keeps equal texts once, so its size matches the number of failures only if all
    // wordings differ. A new failure has to be added to the list above to be covered.
    std::set<std::string> texts;
    for (const auto failure : failures) {
        texts.insert(figureFailureText(failure));
    }
    EXPECT_EQ(texts.size(), std::size(failures));
    EXPECT_STREQ(figureFailureText(FigureFailure::TooLarge), "it would be too large");
}

} // namespace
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
            // Flipped left to right, the second map has the first one's size but its own content.
            versus.map = input.map.mirrored(true, false);
            versus.txHeightM = c.versusHeightM;
            versus.firstName = QStringLiteral("left");
            versus.secondName = QStringLiteral("right");
            input.versus = versus;
        }
        const FigurePlan plan = figurePlan(input);
        // Fatal, because the loop below dereferences the arrows wherever the case expects one.
        ASSERT_EQ(plan.transmitterArrow.has_value(), c.firstArrow);
        ASSERT_EQ(plan.versusTransmitterArrow.has_value(), c.secondArrow);
        const QImage figure = renderFigureImage(input);
        ASSERT_FALSE(figure.isNull());
        const auto blueIn = [&](const QRect& area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor p = figure.pixelColor(x, y);
                    // The comparison chain binds tighter than ?:, so each pixel adds 1 or 0. The
                    // thresholds accept softened edges of the blue strokes and reject grey, black
                    // and white.
                    count += p.blue() > 200 && p.red() < 120 && p.green() < 120 ? 1 : 0;
                }
            }
            return count;
        };
        // Holds pointers to the plan's own optionals, not copies, because the address is compared
        // further down to tell which map's height the text must show.
        const std::pair<const std::optional<EdgeArrow>*, QRect> maps[] = {
            {&plan.transmitterArrow, plan.layout.map},
            {&plan.versusTransmitterArrow, plan.layout.versusMap}};
        for (const auto& [arrow, map] : maps) {
            // Without a second map its rectangle is empty and there is nothing to look at.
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
            // The height is expected with one decimal, so 3000 m must read 3000.0 in the text.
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
        // The spaces are taken out on both sides because a line may also break inside a word too
        // wide for the map. What is left must be the whole name, with no character lost or added.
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
        // The names stand side by side, so the one with more lines sets the height: three lines
        // beside two take three.
        const int lines =
            static_cast<int>(std::max(plan.firstNameLines.size(), plan.secondNameLines.size()));
        const int namesBottom = plan.panelNameTop + lines * lineHeight(plan.fonts.heading);
        EXPECT_LT(namesBottom, first.top());
        int outside = 0;
        int inside = 0;
        for (int y = plan.panelNameTop; y < namesBottom; ++y) {
            for (int x = 0; x < figure.width(); ++x) {
                // Skips the background and faint edge pixels, so that just clearly dark text is
                // counted.
                if (qGray(figure.pixel(x, y)) > 160) {
                    continue;
                }
                const bool above = (x >= first.left() && x <= first.right()) ||
                                   (x >= second.left() && x <= second.right());
                (above ? inside : outside) += 1;
            }
        }
        // Guards the check after it, as a figure without names would have no dark pixel outside
        // the maps either.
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
    // The counter is atomic, so several threads may advance it at once. The vectors and finished
    // have no such protection, so start and finish must not run at the same time as each other.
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
    // Taken after the second map is set, since the layout depends on it.
    const int figureRows = figureLayout(input).size.height();
    struct Case {
        FigureFormat format;
        std::int64_t rows; // a PNG file's rows are the figure's; a vector file's its maps'
    };
    // The vector formats count two maps of 1200 rows, which makes 2400. The PNG count also takes
    // in the rows of title, axes and caption.
    for (const Case& c : {Case{FigureFormat::Png, figureRows}, Case{FigureFormat::Svg, 2400},
                          Case{FigureFormat::Pdf, 2400}}) {
        // A new recorder for each format, so that the counts start at zero.
        RecordedProgress progress;
        // The sink accepts every piece and drops it, since this test looks at the progress and not
        // at the bytes.
        const auto failure = writeFigure(
            input, c.format, [](std::string_view) { return true; }, &progress, 2);
        ASSERT_FALSE(failure.has_value());
        // Exactly one stage for the whole figure. start fills both vectors together, so this also
        // ensures that totals has a first element to read.
        ASSERT_EQ(progress.stages, std::vector<std::string>{"figure"});
        EXPECT_EQ(progress.totals.front(), c.rows);
        EXPECT_EQ(progress.done, c.rows);
        EXPECT_EQ(progress.finished, 1);
    }
}

} // namespace tamvela
