#include "model/bands.h"
#include "model/scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace tamvela;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr int kWindowMapWidthPx = 500;

int scaleIndex(std::string_view label) {
    for (std::size_t i = 0; i < kMapScales.size(); ++i) {
        if (kMapScales[i].label == label) {
            return static_cast<int>(i);
        }
    }
    ADD_FAILURE() << "no map scale labelled " << label;
    return -1;
}

// The start values are those the controls give in their start positions: height slider at
// 20 of 25, tilt at 3, reflectivity at 0, the start band and the start scale on the
// window's map.
TEST(Scenario, StartValuesAreWhatTheControlsGiveInTheirStartPositions) {
    Scenario fromControls;
    fromControls.txHeight = txHeightFromSlider(25, 20);
    fromControls.tiltDeg = tiltDegFromSlider(3);
    fromControls.reflectivityPct = reflectivityPctFromSlider(0);
    fromControls.lambda = bandWavelength(kStartBandIndex).value_or(0.0);
    EXPECT_EQ(fromControls, Scenario{});
    EXPECT_EQ(metresPerPixelForScale(kStartScaleIndex, kWindowMapWidthPx), kStartMetresPerPixel);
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

TEST(Scenario, EveryWindowBandGivesItsTableWavelength) {
    ASSERT_LE(kWindowBandCount, static_cast<int>(kBands.size()));
    for (int i = 0; i < kWindowBandCount; ++i) {
        EXPECT_EQ(bandWavelength(i), kBands[static_cast<std::size_t>(i)].wavelengthM)
            << kBands[static_cast<std::size_t>(i)].label;
    }
    // No item selected (-1), a band only the map tool offers, or any other index: the
    // wavelength stays as it was.
    for (int outside : {-1, kWindowBandCount, static_cast<int>(kBands.size()), kIntMin, kIntMax}) {
        EXPECT_EQ(bandWavelength(outside), std::nullopt) << "item " << outside;
    }
}

// A caption, a command line and a wavelength that disagree would show one band and compute
// another. The window's bands keep their rounded wavelengths, a few per mille from the
// free-space ones; the others are exact.
TEST(Scenario, EveryBandsNameAndWavelengthAgree) {
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        const Band& band = kBands[i];
        EXPECT_EQ(band.label, std::string(band.toolName) + " MHz");
        const double freeSpace = wavelengthForMegahertz(std::stod(std::string(band.toolName)));
        if (static_cast<int>(i) < kWindowBandCount) {
            EXPECT_NEAR(band.wavelengthM, freeSpace, freeSpace * 0.005) << band.label;
        } else {
            EXPECT_EQ(band.wavelengthM, freeSpace) << band.label;
        }
    }
}

TEST(Scenario, EveryScaleIsItsNameInKilometres) {
    for (std::size_t i = 0; i < kMapScales.size(); ++i) {
        const MapScale& scale = kMapScales[i];
        EXPECT_EQ(scale.label, std::string(scale.toolName) + " km");
        EXPECT_EQ(scaleWidthM(static_cast<int>(i)), std::stoi(std::string(scale.toolName)) * 1000)
            << scale.label;
    }
    for (int outside : {-1, static_cast<int>(kMapScales.size()), kIntMin, kIntMax}) {
        EXPECT_EQ(scaleWidthM(outside), std::nullopt) << "item " << outside;
    }
}

TEST(Scenario, ScaleRuleRoundsTiesToEven) {
    struct Case {
        std::string_view scale;
        int widthPx;
        std::int32_t metresPerPixel;
    };
    const Case cases[] = {
        {"1 km", 500, 2},    {"10 km", 500, 20},    {"25 km", 500, 50}, {"1 km", 400, 2}, // 2.5
        {"25 km", 400, 62},                                                               // 62.5
        {"25 km", 16, 1562},                                                              // 1562.5
        {"10 km", 16, 625},  {"1 km", 2000, 0},                                           // 0.5
        {"1 km", 600, 2},   // 1.67: rounded, not cut off
        {"10 km", 300, 33}, // 33.3
        {"25 km", 300, 83}, // 83.3
        {"25 km", 1, 25000}, {"25 km", kIntMax, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(metresPerPixelForScale(scaleIndex(c.scale), c.widthPx), c.metresPerPixel)
            << c.scale << " over " << c.widthPx << " px";
    }
}

TEST(Scenario, NoScaleForAnUnknownItemOrAMapWithoutWidth) {
    struct Case {
        int itemIndex;
        int widthPx;
    };
    const Case cases[] = {
        {-1, kWindowMapWidthPx},      {static_cast<int>(kMapScales.size()), kWindowMapWidthPx},
        {kIntMin, kWindowMapWidthPx}, {kStartScaleIndex, 0},
        {kStartScaleIndex, -500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(metresPerPixelForScale(c.itemIndex, c.widthPx), std::nullopt)
            << "item " << c.itemIndex << " width " << c.widthPx;
    }
}

} // namespace
