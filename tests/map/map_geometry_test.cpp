/*
 * Checks how map pixels become metres: distance is the column times the scale, and height is the
 * image height less the row, times the scale. One test covers ordinary, outside and zero-scale
 * positions, the other the edge of the 32-bit result, where an Error has to replace a wrapped
 * value.
 */
#include "map/map_geometry.h"

#include "model/error.h"

#include <gtest/gtest.h>

#include <limits>

namespace tamvela {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(MapGeometry, MapsPixelsToMetres) {
    struct Case {
        int x;
        int y;
        int height;
        std::int32_t metresPerPixel;
        std::int32_t distance;
        std::int32_t heightM;
    };
    // Positions outside the image are not clamped: row 310 of 300 gives (300 - 310) * 2 = -20.
    const Case cases[] = {
        {0, 0, 300, 2, 0, 600},       // top left: the top edge's height
        {0, 299, 300, 2, 0, 2},       // bottom row: one pixel above the ground
        {250, 150, 300, 2, 500, 300}, // middle of the start map
        {499, 0, 300, 50, 24950, 15000},
        {-10, 310, 300, 2, -20, -20}, // cursor held outside the image
        {-5, -5, 300, 20, -100, 6100},
        {kMax, kMin, kMax, 0, 0, 0}, // (H - y) beyond 32 bits, but times 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(distanceAtColumn(c.x, c.metresPerPixel), c.distance)
            << c.x << " at " << c.metresPerPixel;
        EXPECT_EQ(heightAtRow(c.y, c.height, c.metresPerPixel), c.heightM)
            << c.y << " of " << c.height << " at " << c.metresPerPixel;
    }
}

TEST(MapGeometry, RaisesOverflowInsteadOfWrapping) {
    const auto expectOverflow = [](auto&& f, const char* what) {
        try {
            f();
            ADD_FAILURE() << "no error for " << what;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), kOverflowMessage) << what;
        }
    };
    expectOverflow([] { distanceAtColumn(kMax, 2); }, "x = INT_MAX at 2 m");
    // The product is 2^31, one more than the largest 32-bit value.
    expectOverflow([] { distanceAtColumn(kMin, -1); }, "x = INT_MIN at -1 m");
    expectOverflow([] { distanceAtColumn(1 << 30, 50); }, "x = 2^30 at 50 m");
    // H - y is 2^32 - 1 here. The same difference passes at scale 0 above, so the check concerns
    // the product and not the difference.
    expectOverflow([] { heightAtRow(kMin, kMax, 1); }, "H - y beyond 32 bits");
    expectOverflow([] { heightAtRow(-(1 << 30), 300, 2); }, "row far above the map");
    // (2^32 - 1) * -2^31 is -2^63 + 2^31, which still fits a signed 64-bit intermediate.
    expectOverflow([] { heightAtRow(kMin, kMax, kMin); }, "the most extreme product");
    // The last values that still fit.
    EXPECT_EQ(distanceAtColumn(kMax, 1), kMax);
    EXPECT_EQ(distanceAtColumn(kMin, 1), kMin);
    EXPECT_EQ(heightAtRow(0, kMax, 1), kMax);
}

} // namespace
} // namespace tamvela
