/*
 * Checks how an antenna's height and tilt become a pixel line on the map picture, and how that
 * line is painted. antennaLine scales the height to a start point in column 0, with rows counted
 * downwards, and adds an offset 300 pixels long turned by the tilt. The first tests compare these
 * points and the errors raised for unusable input. The DrawnLine tests hand such lines, or
 * hand-made ones, to drawAntennaLine and read the pixels back. Painting includes the start point
 * but not the end point, so the expected counts depend on both that rule and the clipping at the
 * picture's edges.
 */
#include "map/antenna_line.h"

#include "model/error.h"
#include "model/scenario.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tamvela {
namespace {

// Positions count down from the greatest height in steps of 0.2 m: 0 is 5 m, 9 is 3.2 m and 25 is
// 0 m.
constexpr int kHeightSliderMax = 25;

TEST(AntennaLine, StartRowRoundsTiesToEvenAtTwoMetresPerPixel) {
    struct Case {
        int sliderPosition;
        int y0;
        const char* what;
    };
    const Case cases[] = {
        {9, 298, "3.2 m: 298.4"},
        {20, 300, "1 m: 299.5 goes to 300, below the picture"},
        {10, 298, "3 m: 298.5 goes to 298"},
        {0, 298, "5 m: 297.5 goes to 298"},
        {25, 300, "0 m: on the ground row below the picture"},
    };
    for (const auto& c : cases) {
        const double height = txHeightFromSlider(kHeightSliderMax, c.sliderPosition);
        const AntennaLine line = antennaLine(height, 30, 2, 300);
        EXPECT_EQ(line.start, QPoint(0, c.y0)) << c.what;
    }
}

// Even 5 m is only a quarter of a pixel at 20 m per pixel, so 299.75 rounds to row 300, one below
// the last row.
TEST(AntennaLine, EveryHeightStartsBelowThePictureAtCoarseScales) {
    for (const std::int32_t metresPerPixel : {20, 50}) {
        for (int position = 0; position <= kHeightSliderMax; ++position) {
            const double height = txHeightFromSlider(kHeightSliderMax, position);
            EXPECT_EQ(antennaLine(height, 30, metresPerPixel, 300).start, QPoint(0, 300))
                << height << " m at " << metresPerPixel << " m per pixel";
        }
    }
}

// The offset is (300 sin tilt, -300 cos tilt), rounded on its own and added to the rounded start.
// The height 3.2 m shows this: at 30 degrees, rounding 298.4 - 259.8 as a whole would give row 39,
// an offset of -259 instead of -260.
TEST(AntennaLine, EndPointFollowsTheTilt) {
    struct Case {
        std::int32_t tilt;
        QPoint offset; // end point minus start point
    };
    const Case cases[] = {
        {0, {0, -300}},   {30, {150, -260}},   {90, {300, 0}},
        {100, {295, 52}}, {-30, {-150, -260}}, {-100, {-295, 52}},
        {-90, {-300, 0}}, {180, {0, 300}},     {45, {212, -212}},
    };
    for (const double height : {1.0, 3.2}) {
        for (const auto& c : cases) {
            const AntennaLine line = antennaLine(height, c.tilt, 2, 300);
            EXPECT_EQ(line.end - line.start, c.offset) << "tilt " << c.tilt << ", " << height;
        }
    }
}

TEST(AntennaLine, BadScaleOrHugeHeightRaisesInsteadOfWrapping) {
    struct Case {
        double height;
        std::int32_t metresPerPixel;
        const char* message;
    };
    // The kind of error depends on the quotient: 1 / 0 is a division by zero, while 0 / 0 has no
    // value and counts as an invalid operation, as do heights that are not finite.
    const Case cases[] = {
        {1.0, 0, kDivisionByZeroMessage},
        {0.0, 0, kInvalidOperationMessage},
        {std::numeric_limits<double>::quiet_NaN(), 2, kInvalidOperationMessage},
        {std::numeric_limits<double>::infinity(), 2, kInvalidOperationMessage},
        {1e300, 2, kInvalidOperationMessage}, // beyond 64 bits
        {1e12, 2, kOverflowMessage},          // fits 64 bits, not an int
    };
    for (const auto& c : cases) {
        try {
            antennaLine(c.height, 30, c.metresPerPixel, 300);
            // Reached only when nothing was thrown. It records the failure without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.height << " at " << c.metresPerPixel;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.height << " at " << c.metresPerPixel;
        }
    }
    // Any tilt gives a line of 300 pixels' reach.
    for (const std::int32_t tilt :
         {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        const AntennaLine line = antennaLine(1.0, tilt, 2, 300);
        const QPoint offset = line.end - line.start;
        EXPECT_LE(std::abs(offset.x()), 300) << tilt;
        EXPECT_LE(std::abs(offset.y()), 300) << tilt;
        // Rounding moves each coordinate by up to half a pixel, which changes the length by at
        // most about 0.71, so a tolerance of 1 is enough.
        EXPECT_NEAR(std::hypot(offset.x(), offset.y()), 300.0, 1.0) << tilt;
    }
    // A negative scale is odd but well defined: the antenna's height counts downwards.
    EXPECT_EQ(antennaLine(4.0, 0, -2, 300).start, QPoint(0, 302));
}

// Draws a line over a white picture and lists the pixels it turned blue.
class DrawnLine : public ::testing::Test {
protected:
    // Each call replaces the image member, so isBlue and later reads see only the latest drawing.
    // The points come back row by row from the top, not in the order they were painted, which lets
    // two results be compared directly.
    std::vector<QPoint> draw(const AntennaLine& line, int width = 500, int height = 300) {
        image = QImage(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        drawAntennaLine(image, line);
        std::vector<QPoint> blue;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p == qRgb(0, 0, 255)) {
                    blue.emplace_back(x, y);
                } else {
                    // Blending at the line's edges would show up here, since a pixel may only be
                    // pure blue or untouched white.
                    EXPECT_EQ(p, qRgb(255, 255, 255)) << "stray colour at " << x << "," << y;
                }
            }
        }
        return blue;
    }
    // The coordinates must lie inside the picture, as QImage::pixel needs a valid position.
    bool isBlue(int x, int y) const { return image.pixel(x, y) == qRgb(0, 0, 255); }

    QImage image;
};

TEST_F(DrawnLine, TiltZeroRunsUpColumnZeroAndLeavesTheEndPointOut) {
    // 3.2 m at 2 m per pixel: from (0, 298) up to (0, -2), which lies above the picture.
    const auto blue = draw(antennaLine(3.2, 0, 2, 300));
    // Rows 298 down to 0 make 299 pixels; the two rows above the picture are clipped.
    EXPECT_EQ(blue.size(), 299U);
    for (const QPoint& p : blue) {
        EXPECT_EQ(p.x(), 0);
    }
    EXPECT_TRUE(isBlue(0, 298));
    EXPECT_TRUE(isBlue(0, 0));
    EXPECT_FALSE(isBlue(0, 299));

    // A line that ends inside the picture: the end point is not set.
    draw({QPoint(0, 298), QPoint(0, 100)});
    EXPECT_TRUE(isBlue(0, 101));
    EXPECT_FALSE(isBlue(0, 100));
}

TEST_F(DrawnLine, ThirtyDegreesStepsOnePixelPerRow) {
    const AntennaLine line = antennaLine(3.2, 30, 2, 300); // (0, 298) to (150, 38)
    const auto blue = draw(line);
    ASSERT_EQ(blue.size(), 260U);
    // One counter for each picture row. With 260 pixels in total, a count of one in each of rows
    // 39 to 298 leaves none for other rows.
    std::vector<int> perRow(300, 0);
    for (const QPoint& p : blue) {
        ++perRow[static_cast<std::size_t>(p.y())];
    }
    for (int y = 39; y <= 298; ++y) {
        EXPECT_EQ(perRow[static_cast<std::size_t>(y)], 1) << "row " << y;
    }
    EXPECT_TRUE(isBlue(0, 298));
    EXPECT_TRUE(isBlue(149, 39));
    EXPECT_FALSE(isBlue(150, 38));
    // 13 rows up the line is exactly 7.5 columns across; the half goes away from the start.
    EXPECT_TRUE(isBlue(8, 285));
    EXPECT_FALSE(isBlue(7, 285));
}

TEST_F(DrawnLine, HorizontalLineIsSeenOnlyWhenItsRowIsInside) {
    EXPECT_EQ(draw(antennaLine(3.2, 90, 2, 300)).size(), 300U); // row 298, x = 0 to 299
    EXPECT_TRUE(isBlue(299, 298));
    EXPECT_FALSE(isBlue(300, 298));
    // The start 299.5 rounds to row 300, and a level line never comes back into the picture.
    EXPECT_TRUE(draw(antennaLine(1.0, 90, 2, 300)).empty()); // row 300 lies below
}

TEST_F(DrawnLine, OnlyTheVisiblePieceOfALineLeavingThePictureIsDrawn) {
    struct Case {
        double height;
        std::int32_t tilt;
        std::size_t pixels;
        const char* what;
    };
    // Both upright lines give 299 pixels for different reasons: from row 298 the line covers rows
    // 298 to 0, while from row 300 it covers 299 to 1, because its end point (0, 0) is left out.
    const Case cases[] = {
        // (0, 298) to (295, 350): rows 298 and 299 hold columns 0 to 8.
        {3.2, 100, 9, "tilt 100 runs down out of the picture"},
        {1.0, 100, 0, "tilt 100 from below the picture"},
        // A negative tilt leaves to the left after the start point.
        {3.2, -30, 1, "tilt -30"},
        {3.2, -100, 1, "tilt -100"},
        {1.0, -30, 0, "tilt -30 from below the picture"},
        {3.2, 0, 299, "tilt 0"},
        {1.0, 0, 299, "tilt 0 from row 300"},
        {1.0, 30, 259, "tilt 30 from row 300"},
    };
    for (const auto& c : cases) {
        const auto blue = draw(antennaLine(c.height, c.tilt, 2, 300));
        EXPECT_EQ(blue.size(), c.pixels) << c.what;
        for (const QPoint& p : blue) {
            if (c.tilt == 100) {
                EXPECT_GE(p.y(), 298) << c.what;
                EXPECT_LE(p.x(), 8) << c.what;
            }
            if (c.tilt < 0) {
                EXPECT_EQ(p, QPoint(0, 298)) << c.what;
            }
        }
    }
}

// The span from kMin to kMax is 4294967295, too large for an int, and stepping through it pixel by
// pixel would take billions of steps.
TEST_F(DrawnLine, ExtremeEndPointsAreClippedWithoutWalkingTheWholeLine) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const auto diagonal = draw({QPoint(kMin, kMin), QPoint(kMax, kMax)}, 50, 30);
    // The diagonal passes through (0, 0), so in a picture of 50 by 30 it stays visible until row
    // 29.
    ASSERT_EQ(diagonal.size(), 30U);
    for (const QPoint& p : diagonal) {
        EXPECT_EQ(p.x(), p.y());
    }
    EXPECT_EQ(draw({QPoint(kMax, 10), QPoint(kMin, 10)}, 50, 30).size(), 50U);
    EXPECT_TRUE(draw({QPoint(kMax, kMax), QPoint(kMax, kMin)}, 50, 30).empty());
    // Where start and end coincide, leaving out the end point leaves nothing to paint.
    EXPECT_TRUE(draw({QPoint(5, 5), QPoint(5, 5)}, 50, 30).empty());
}

TEST_F(DrawnLine, SteepLineIsGapFreeAndTheSameEveryTime) {
    // 2.4 m, 70 degrees: (0, 299) to (282, 196), one pixel in each column 0 to 281.
    const AntennaLine line = antennaLine(2.4, 70, 2, 300);
    // Stops the test if the end differs, since the 282 columns below rest on it.
    ASSERT_EQ(line.end, QPoint(282, 196));
    const auto first = draw(line);
    // This copy keeps its pixels, because the next draw assigns a new image to the member instead
    // of painting over this one.
    const QImage firstImage = image;
    ASSERT_EQ(first.size(), 282U);
    std::vector<int> rowOfColumn(282, -1);
    for (const QPoint& p : first) {
        ASSERT_LT(p.x(), 282);
        // -1 marks a column not yet met. As 282 pixels fall in 282 columns with no column used
        // twice, none can be empty.
        EXPECT_EQ(rowOfColumn[static_cast<std::size_t>(p.x())], -1) << "column " << p.x();
        rowOfColumn[static_cast<std::size_t>(p.x())] = p.y();
    }
    EXPECT_EQ(rowOfColumn.front(), 299);
    for (std::size_t x = 1; x < rowOfColumn.size(); ++x) {
        // The line climbs 103 rows over 282 columns, less than one row per column, so a larger
        // step would be a gap and a negative one a turn downwards.
        const int step = rowOfColumn[x - 1] - rowOfColumn[x];
        EXPECT_TRUE(step == 0 || step == 1) << "column " << x;
    }
    EXPECT_EQ(draw(line), first);
    EXPECT_EQ(image, firstImage);
}

// A null image has no pixels to paint on; drawing must return without failing and without giving
// it a size.
TEST(DrawAntennaLine, LeavesANullImageAlone) {
    QImage image;
    drawAntennaLine(image, antennaLine(3.2, 30, 2, 300));
    EXPECT_TRUE(image.isNull());
}

} // namespace
} // namespace tamvela
