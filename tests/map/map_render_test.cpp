/*
 * Checks the plain renderer, renderMap and renderMapRows, which evaluates a voltage per pixel and
 * colours it. The fixture SmallMap supplies an image filled with a marker colour and a log of
 * evaluations, so a test can tell which pixels were written, in what order, and how far a render
 * got before an error. Further tests cover row ranges, threads and images whose pixels are shared,
 * borrowed, missing or in another format. The last one renders the real model and draws the
 * antenna line over it.
 */
#include "map/map_render.h"
#include "map_render_reference.h"

#include "map/antenna_line.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace tamvela {
namespace {

constexpr int kWidth = 50;
constexpr int kHeight = 30;
constexpr std::int32_t kMetresPerPixel = 20;
// Magenta is a colour value of about 6.5 million uV, which no test voltage comes near.
const QRgb kUntouched = qRgb(255, 0, 255);

// A voltage that differs from pixel to pixel and covers all three colour classes.
double tableVoltage(std::int32_t a, std::int32_t b) {
    // The arguments are exact multiples of the scale, so the division recovers the column and the
    // rows up without loss. A column adds 37 and the 30 rows span less than 15, so no two pixels
    // share a voltage.
    const std::int32_t x = a / kMetresPerPixel;
    const std::int32_t rowsUp = b / kMetresPerPixel;
    return x * 37.0 + rowsUp * 0.5;
}

// A small map whose evaluations are recorded in the order they happen.
class SmallMap : public ::testing::Test {
protected:
    SmallMap() : image(kWidth, kHeight, QImage::Format_RGB32) { image.fill(kUntouched); }

    // The call with zero-based index throwAt throws before it is logged, which leaves calls.size()
    // equal to throwAt. The default is out of reach, so nothing is thrown. The lambda holds a
    // pointer to the fixture and must not outlive it.
    auto recordingEval(std::size_t throwAt = SIZE_MAX) {
        return [this, throwAt](std::int32_t a, std::int32_t b) {
            if (calls.size() == throwAt) {
                throw Error(kOverflowMessage);
            }
            calls.emplace_back(a, b);
            return tableVoltage(a, b);
        };
    }
    // Applies the colour rule directly to the pixel's voltage, independently of the render loop.
    // Row y lies kHeight - y pixels up, so the bottom row is at one pixel's height, not at zero.
    static QRgb expectedAt(int x, int y) {
        return displayRgb(
            pixelColour(tableVoltage(x * kMetresPerPixel, (kHeight - y) * kMetresPerPixel)));
    }
    // Pixels in the order the render visits them: columns from the left, rows bottom-up.
    static std::vector<QPoint> visitOrder(int rowBegin = 0, int rowEnd = kHeight) {
        std::vector<QPoint> order;
        for (int x = 0; x < kWidth; ++x) {
            for (int y = rowEnd - 1; y >= rowBegin; --y) {
                order.emplace_back(x, y);
            }
        }
        return order;
    }

    QImage image;
    // Distance and height in metres, in call order. Nothing locks this vector, so an evaluation
    // that logs here must stay on one thread.
    std::vector<std::pair<std::int32_t, std::int32_t>> calls;
};

TEST_F(SmallMap, EvaluatesColumnByColumnFromTheLeftAndBottomUp) {
    renderMap(image, kMetresPerPixel, recordingEval());
    const auto order = visitOrder();
    // Has to stop the test on a mismatch, because the loop below indexes calls by the length of
    // order.
    ASSERT_EQ(calls.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const QPoint p = order[i];
        ASSERT_EQ(calls[i],
                  std::make_pair(p.x() * kMetresPerPixel, (kHeight - p.y()) * kMetresPerPixel))
            << "evaluation " << i;
        EXPECT_EQ(image.pixel(p), expectedAt(p.x(), p.y())) << p.x() << "," << p.y();
    }
    // All three colour classes occur, so the comparison above checked each of them.
    EXPECT_EQ(image.pixel(0, 29), qRgb(255, 255, 0));   // 0.5 uV, yellow
    EXPECT_EQ(image.pixel(0, 20), qRgb(255, 255, 255)); // 5 uV, white
    EXPECT_EQ(image.pixel(3, 29), qRgb(29, 1, 0));      // 111.5 uV: c = 285 = 0x11D
}

TEST_F(SmallMap, AnErrorMidRenderKeepsEarlierPixelsAndTouchesNoLaterOne) {
    // Column 20, row 10 is the 20 * 30 + 20th evaluation.
    const std::size_t failing = 20 * kHeight + (kHeight - 1 - 10);
    try {
        renderMap(image, kMetresPerPixel, recordingEval(failing));
        FAIL() << "the error did not leave the render";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kOverflowMessage);
    }
    EXPECT_EQ(calls.size(), failing);
    const auto order = visitOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const QPoint p = order[i];
        // Visit order and evaluation order agree, so the index alone tells whether a pixel was set
        // before the error.
        const QRgb expected = i < failing ? expectedAt(p.x(), p.y()) : kUntouched;
        ASSERT_EQ(image.pixel(p), expected) << "pixel " << p.x() << "," << p.y();
    }
}

TEST_F(SmallMap, AColourValueThatDoesNotFitLeavesTheRenderToo) {
    const auto eval = [this](std::int32_t a, std::int32_t b) {
        calls.emplace_back(a, b);
        // Column 2, bottom row. The evaluation itself succeeds; 1e19 * 2.56 exceeds 64 bits, so
        // the colour rule is what throws.
        return a == 2 * kMetresPerPixel && b == kMetresPerPixel ? 1e19 : 50.0;
    };
    try {
        renderMap(image, kMetresPerPixel, eval);
        FAIL() << "the error did not leave the render";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kInvalidOperationMessage);
    }
    // Two full columns of 30 plus the failing pixel, whose evaluation was logged before its colour
    // was refused.
    EXPECT_EQ(calls.size(), 2U * kHeight + 1);
    EXPECT_EQ(image.pixel(1, 0), qRgb(128, 0, 0));
    EXPECT_EQ(image.pixel(2, kHeight - 1), kUntouched);
    EXPECT_EQ(image.pixel(3, kHeight - 1), kUntouched);
}

TEST_F(SmallMap, AHeightBeyondThirtyTwoBitsFailsAtItsOwnPixel) {
    // Rows 29 to 10 lie 1 to 20 pixels up and fit; row 9, 21 pixels up, does not.
    const std::int32_t metresPerPixel = std::numeric_limits<std::int32_t>::max() / 21 + 1;
    try {
        renderMap(image, metresPerPixel, [this](std::int32_t a, std::int32_t b) {
            calls.emplace_back(a, b);
            return 50.0;
        });
        FAIL() << "the overflow did not leave the render";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kOverflowMessage);
    }
    // The height is computed before the evaluation is called, so the overflowing row 9 leaves no
    // entry.
    ASSERT_EQ(calls.size(), 20U);
    EXPECT_EQ(calls.back().second, 20 * metresPerPixel);
    EXPECT_EQ(image.pixel(0, 10), qRgb(128, 0, 0));
    EXPECT_EQ(image.pixel(0, 9), kUntouched);
}

TEST_F(SmallMap, RowRangeRendersOnlyItsRowsInTheSameOrder) {
    renderMapRows(image, kMetresPerPixel, recordingEval(), 10, 20);
    const auto order = visitOrder(10, 20);
    ASSERT_EQ(calls.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(calls[i].second, (kHeight - order[i].y()) * kMetresPerPixel) << i;
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb expected = y >= 10 && y < 20 ? expectedAt(x, y) : kUntouched;
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }
    // Ranges beyond the image are clamped to it.
    calls.clear();
    // The range becomes rows 0 to 1, a single row with one evaluation per column.
    renderMapRows(image, kMetresPerPixel, recordingEval(), -100, 1);
    EXPECT_EQ(calls.size(), static_cast<std::size_t>(kWidth));
    calls.clear();
    // An end before the beginning is raised to it, giving an empty range; 40 to 100 below
    // collapses to 30 to 30.
    renderMapRows(image, kMetresPerPixel, recordingEval(), 25, 5);
    renderMapRows(image, kMetresPerPixel, recordingEval(), 40, 100);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SmallMap, ThreadsRenderingSeparateRowsGiveTheSinglePassPicture) {
    renderMap(image, kMetresPerPixel, tableVoltage);
    const QImage single = image.copy();
    QImage threaded(kWidth, kHeight, QImage::Format_RGB32);
    threaded.fill(kUntouched);
    // Must come before the threads start: renderMapRows relies on the pixels already being in a
    // 32-bit format and unshared. Each thread then writes rows of its own, and tableVoltage keeps
    // no state.
    prepareMapImage(threaded);
    std::thread upper([&] { renderMapRows(threaded, kMetresPerPixel, tableVoltage, 0, 15); });
    std::thread lower([&] { renderMapRows(threaded, kMetresPerPixel, tableVoltage, 15, kHeight); });
    upper.join();
    lower.join();
    EXPECT_EQ(threaded, single);
}

TEST_F(SmallMap, AnImageOfAnotherFormatIsConvertedBeforeItIsWritten) {
    // This format has three bytes per pixel, while the render writes whole 32-bit values.
    QImage narrow(kWidth, kHeight, QImage::Format_RGB888);
    renderMap(narrow, kMetresPerPixel, tableVoltage);
    EXPECT_EQ(narrow.format(), QImage::Format_RGB32);
    EXPECT_EQ(narrow.pixel(3, 29), expectedAt(3, 29));
    EXPECT_EQ(narrow.pixel(49, 0), expectedAt(49, 0));
}

TEST_F(SmallMap, RenderingDoesNotWriteIntoACopySharingThePixels) {
    renderMap(image, kMetresPerPixel, tableVoltage);
    const QImage shown = image; // the window's copy of the previous picture
    // QImage copies share their pixels until one is written to, so this second render must detach
    // image first or shown would turn yellow too.
    renderMap(image, kMetresPerPixel, [](std::int32_t, std::int32_t) { return 0.0; });
    EXPECT_EQ(shown.pixel(3, 29), expectedAt(3, 29));
    EXPECT_EQ(image.pixel(3, 29), qRgb(255, 255, 0));
}

TEST_F(SmallMap, AnImageOnAReadOnlyBufferIsCopiedBeforeItIsWritten) {
    const std::vector<QRgb> buffer(static_cast<std::size_t>(kWidth * kHeight), kUntouched);
    // A QImage built on const data is read-only and copies the pixels when write access is
    // requested. The buffer must outlive borrowed for as long as it is still in use.
    QImage borrowed(reinterpret_cast<const uchar*>(buffer.data()), kWidth, kHeight,
                    QImage::Format_RGB32);
    renderMap(borrowed, kMetresPerPixel, tableVoltage);
    EXPECT_EQ(borrowed.pixel(3, 29), expectedAt(3, 29));
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), kUntouched),
              static_cast<std::ptrdiff_t>(buffer.size()));
}

TEST(EmptyMap, NothingIsEvaluatedForANullImage) {
    int evaluations = 0;
    const auto eval = [&](std::int32_t, std::int32_t) {
        ++evaluations;
        return 0.0;
    };
    QImage none;
    renderMap(none, kMetresPerPixel, eval);
    // A null image has height 0, so the range 0 to 10 is clamped to nothing before any pixel is
    // touched.
    renderMapRows(none, kMetresPerPixel, eval, 0, 10);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(evaluations, 0);
}

// The picture the program shows at start-up: 500 by 300 pixels, 2 m per pixel.
TEST(StartMap, MatchesTheColourRuleAppliedToTheModel) {
    const Scenario scenario;
    QImage image(500, 300, QImage::Format_RGB32);
    image.fill(kUntouched);
    renderMap(image, kStartMetresPerPixel,
              [&](std::int32_t a, std::int32_t b) { return pointVoltage(scenario, a, b); });

    int yellow = 0;
    int white = 0;
    int banded = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // The literals 2 and 300 repeat the start scale and the image height, and have to
            // change along with them.
            const double u = pointVoltage(scenario, x * 2, (300 - y) * 2);
            ASSERT_EQ(image.pixel(x, y), displayRgb(pixelColour(u))) << x << "," << y;
            // These limits repeat the colour classes: yellow below 2 uV, white below 10 uV, bands
            // from there on. The counts then prove that the comparison met all three.
            yellow += u < 2 ? 1 : 0;
            white += u >= 2 && u < 10 ? 1 : 0;
            banded += u >= 10 ? 1 : 0;
        }
    }
    // Column 0, straight above the antenna, has the model's limit there: near the antenna a
    // strong signal, not the yellow of no voltage.
    EXPECT_NE(image.pixel(0, 299), qRgb(255, 255, 0));
    EXPECT_GT(yellow, 0);
    EXPECT_GT(white, 0);
    EXPECT_GT(banded, 0);
    // Two points from the model's own reference table: 500 m, 300 m and 1000 m, 600 m away.
    EXPECT_EQ(image.pixel(250, 150), displayRgb(pixelColour(pointVoltage(scenario, 500, 300))));

    // The antenna line then runs up column 0 from row 300 at a 30 degree tilt.
    drawAntennaLine(image, antennaLine(scenario.txHeight, scenario.tiltDeg, kStartMetresPerPixel,
                                       image.height()));
    // (0, 300) lies below the picture.
    EXPECT_EQ(image.pixel(0, 299), displayRgb(pixelColour(pointVoltage(scenario, 0, 2))));
    // The line climbs tan 60° = 1.732 rows per column, as the 30 degrees are measured from the
    // vertical. Column 1 gives 300 - 1.7 = 298.3, row 298; column 149 gives 300 - 258.1 = 41.9,
    // row 41.
    EXPECT_EQ(image.pixel(1, 298), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(149, 41), qRgb(0, 0, 255));
}

} // namespace
} // namespace tamvela
