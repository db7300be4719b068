#include "model/scenario.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

using namespace tamvela;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

TEST(Scenario, StartValues) {
    const Scenario s;
    EXPECT_EQ(s.lambda, 8.57);
    EXPECT_EQ(s.P, 0.1);
    EXPECT_EQ(s.Gt, 0.3);
    EXPECT_EQ(s.Z0, 377.0);
    EXPECT_EQ(s.txHeight, 1.0);
    EXPECT_EQ(s.tiltDeg, 30);
    EXPECT_EQ(s.reflectivityPct, 100);
    EXPECT_TRUE(s.groundOn);
    EXPECT_FALSE(s.echoOnly);
    EXPECT_FALSE(s.isotropic);
    EXPECT_EQ(kStartMetresPerPixel, 2);
}

// The start values are those the controls give in their start positions: height slider at
// 20 of 25, tilt at 3, reflectivity at 0, "35 MHz", "1 km" on the 500-pixel image.
TEST(Scenario, StartValuesMatchTheControlsStartPositions) {
    const Scenario s;
    EXPECT_EQ(txHeightFromSlider(25, 20), s.txHeight);
    EXPECT_EQ(tiltDegFromSlider(3), s.tiltDeg);
    EXPECT_EQ(reflectivityPctFromSlider(0), s.reflectivityPct);
    EXPECT_EQ(bandWavelength(1), s.lambda);
    EXPECT_EQ(metresPerPixelForScale(0, 500), kStartMetresPerPixel);
}

TEST(Scenario, HeightSliderGivesTheDoubleNearestTheFifth) {
    struct Case {
        int maximum;
        int position;
        double heightM;
    };
    const Case cases[] = {
        {25, 25, 0.0}, // bottom end: antenna on the ground
        {25, 0, 5.0},  // top end
        {25, 24, 0.2}, // the double nearest 0.2, not 0.2 plus rounding noise
        {25, 20, 1.0},
        {25, 23, 0.4},
        {25, 22, 0.6},
        {25, 1, 4.8},
        {30, 0, 6.0}, // the maximum comes from the slider, not a fixed 25
        {10, 7, 0.6},
        {25, 26, -0.2},
        {kIntMax, kIntMin, (static_cast<double>(kIntMax) - kIntMin) / 5}, // no overflow
        {kIntMin, kIntMax, (static_cast<double>(kIntMin) - kIntMax) / 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(txHeightFromSlider(c.maximum, c.position), c.heightM)
            << "maximum " << c.maximum << " position " << c.position;
    }
}

TEST(Scenario, TiltAndReflectivitySliders) {
    struct Case {
        int position;
        std::int32_t tiltDeg;
        std::int32_t reflectivityPct;
    };
    const Case cases[] = {
        {-10, -100, 110},
        {-1, -10, 101},
        {0, 0, 100},
        {3, 30, 97},
        {10, 100, 90},
        {50, 500, 50},
        // Out-of-range positions saturate instead of wrapping around.
        {kIntMax, kInt32Max, kInt32Min + 101},
        {kIntMin, kInt32Min, kInt32Max},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiltDegFromSlider(c.position), c.tiltDeg) << "position " << c.position;
        EXPECT_EQ(reflectivityPctFromSlider(c.position), c.reflectivityPct)
            << "position " << c.position;
    }
}

TEST(Scenario, BandTable) {
    struct Case {
        int itemIndex;
        std::optional<double> lambdaM;
    };
    const Case cases[] = {
        {0, 11.1},
        {1, 8.57},
        {2, 7.5},
        {3, 0.693},
        {-1, std::nullopt}, // no item selected: the wavelength stays
        {4, std::nullopt},
        {kIntMin, std::nullopt},
        {kIntMax, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bandWavelength(c.itemIndex), c.lambdaM) << "item " << c.itemIndex;
    }
}

TEST(Scenario, ScaleRuleRoundsTiesToEven) {
    struct Case {
        int itemIndex;
        int widthPx;
        std::optional<std::int32_t> metresPerPixel;
    };
    const Case cases[] = {
        {0, 500, 2},
        {1, 500, 20},
        {2, 500, 50},
        {0, 400, 2},   // 2.5
        {2, 400, 62},  // 62.5
        {2, 16, 1562}, // 1562.5
        {1, 16, 625},
        {0, 2000, 0}, // 0.5
        {0, 600, 2},  // 1.67: rounded, not cut off
        {1, 300, 33}, // 33.3
        {2, 300, 83}, // 83.3
        {2, 1, 25000},
        {2, kIntMax, 0},
        {-1, 500, std::nullopt},
        {3, 500, std::nullopt},
        {kIntMin, 500, std::nullopt},
        {0, 0, std::nullopt}, // an image without width has no scale
        {0, -500, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(metresPerPixelForScale(c.itemIndex, c.widthPx), c.metresPerPixel)
            << "item " << c.itemIndex << " width " << c.widthPx;
    }
}

} // namespace
