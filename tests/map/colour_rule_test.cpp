#include "map/colour_rule.h"
#include "pixel_band.h"

#include "model/checked_math.h"
#include "model/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace tamvela {
namespace {

struct ColourCase {
    double voltage;
    std::int32_t colour;
    const char* what;
};

TEST(PixelColour, FollowsTheColourTable) {
    const ColourCase cases[] = {
        {0.0, 0x00FFFF, "nothing at all is yellow"},
        {1.9999999999999998, 0x00FFFF, "just below 2 uV is still yellow"},
        {2.0, 0xFFFFFF, "exactly 2 uV is white"},
        {9.999999999999998, 0xFFFFFF, "just below 10 uV is still white"},
        {10.0, 26, "exactly 10 uV is very dark red"},
        {20.0, 51, "dark red"},
        {50.0, 128, "middle red"},
        {99.6, 255, "bright red"},
        {100.0, 0x000100, "exactly 100 uV is black"},
        {150.0, 0x000180, "middle red of the second band"},
        {200.0, 0x000200, "black"},
        {1000.0, 0x000A00, "nearly black"},
        {25500.0, 0x00FF00, "green"},
        {25600.0, 0x010000, "black with the first blue step"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixelColour(c.voltage), c.colour) << c.what << " (" << c.voltage << " uV)";
    }
}

TEST(ColourValue, IsTheRoundedScaledVoltageEvenBelowTheThresholds) {
    // The colour value itself ignores the classes; only the pixel colour replaces it.
    EXPECT_EQ(colourValue(0.0), 0);
    EXPECT_EQ(colourValue(1.0), 3);  // 2.56
    EXPECT_EQ(colourValue(5.0), 13); // 12.8
    EXPECT_EQ(colourValue(464.4), 1189);
}

TEST(ColourValue, RoundsTiesToEven) {
    struct TieCase {
        double voltage;
        long double exactScaled;
        std::int64_t rounded;
    };
    // 1 + 1/512 and 1 + 3/512 are exact binary fractions, so U / 100 * 256 is an exact half.
    const TieCase cases[] = {
        {100.1953125, 256.5L, 256},
        {100.5859375, 257.5L, 258},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(static_cast<long double>(c.voltage) / 100 * 256, c.exactScaled)
            << "not an exact tie in extended precision: " << c.voltage;
        EXPECT_EQ(colourValue(c.voltage), c.rounded) << c.voltage;
    }
}

// The definition the colour value must match bit for bit, however it is computed.
std::int64_t definedColourValue(double voltage) {
    return roundToInt64(static_cast<long double>(voltage) / 100 * 256);
}

TEST(ColourValue, MatchesTheExtendedDefinitionAtAndAroundEveryHalf) {
    // Voltages nearest to c + 1/2, and their neighbouring doubles, are where a shortcut
    // through double arithmetic would round the other way: small c, and large ones where the
    // double product's error reaches a quarter and more.
    std::vector<std::int64_t> halves;
    for (std::int64_t k = 0; k < 200'000; k += 7) {
        halves.push_back(k);
    }
    std::mt19937_64 pick(7);
    for (int bits = 40; bits <= 50; ++bits) {
        for (int i = 0; i < 2000; ++i) {
            halves.push_back(static_cast<std::int64_t>(pick() >> (64 - bits)));
        }
    }
    for (const std::int64_t k : halves) {
        const double nearHalf = (static_cast<double>(k) + 0.5) / 2.56;
        double u = nearHalf;
        for (int step = 0; step < 4; ++step) {
            u = std::nextafter(u, 0.0);
        }
        for (int step = 0; step < 9; ++step, u = std::nextafter(u, 1e300)) {
            ASSERT_EQ(colourValue(u), definedColourValue(u)) << std::setprecision(17) << u;
        }
    }
    // Voltages whose double product U * 2.56 lands on the far side of a half.
    for (const double u : {108393573060949.8, 101970154805232.61, 92179814286259.953}) {
        ASSERT_NE(static_cast<std::int64_t>(std::nearbyint(u * 2.56)), definedColourValue(u))
            << "no longer a case where double rounding differs: " << std::setprecision(17) << u;
        EXPECT_EQ(colourValue(u), definedColourValue(u)) << std::setprecision(17) << u;
    }
    // Exact halves at larger magnitudes: U = (2c + 1) * 100 / 512 is an exact double.
    for (std::int64_t c : {1LL, 1000LL, 123456789LL, 1LL << 40, (1LL << 52) + 1}) {
        const double u = static_cast<double>(2 * c + 1) * 100.0 / 512.0;
        EXPECT_EQ(colourValue(u), definedColourValue(u)) << std::setprecision(17) << u;
    }
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> exponent(-10.0, 18.5);
    for (int i = 0; i < 200'000; ++i) {
        const double u = std::pow(10.0, exponent(random));
        ASSERT_EQ(colourValue(u), definedColourValue(u)) << std::setprecision(17) << u;
    }
}

TEST(PixelColour, TakesTheLowThirtyTwoBitsOfLargeColourValues) {
    // 10^9 uV gives c = 2,560,000,000, beyond the signed 32-bit range.
    const std::int64_t c = colourValue(1e9);
    ASSERT_EQ(c, 2'560'000'000LL);
    EXPECT_EQ(pixelColour(1e9), static_cast<std::int32_t>(c - (std::int64_t{1} << 32)));
    // The largest voltages that still round into 64 bits keep working.
    EXPECT_NO_THROW(pixelColour(3.6e18));
}

TEST(PixelColour, RaisesInvalidOperationWhenTheColourValueDoesNotFit) {
    const double cases[] = {4e18, 1e300, std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double u : cases) {
        try {
            pixelColour(u);
            ADD_FAILURE() << "no error for " << u;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), kInvalidOperationMessage) << u;
        }
    }
}

TEST(DisplayRgb, MapsBgrValuesToScreenColours) {
    struct RgbCase {
        std::int32_t value;
        QRgb rgb;
    };
    const RgbCase cases[] = {
        {0x00FFFF, qRgb(255, 255, 0)},   // yellow
        {0xFFFFFF, qRgb(255, 255, 255)}, // white
        {0x0000FF, qRgb(255, 0, 0)},     // red
        {0xFF0000, qRgb(0, 0, 255)},     // blue
        {0x000180, qRgb(128, 1, 0)},
        {0x010000, qRgb(0, 0, 1)},
        // Beyond 24 bits only the low 24 count, so the bands just go on.
        {0x01000000, qRgb(0, 0, 0)},
        {0x7F123456, qRgb(0x56, 0x34, 0x12)},
        {static_cast<std::int32_t>(0xFF123456U), qRgb(0x56, 0x34, 0x12)},
        {std::numeric_limits<std::int32_t>::min(), qRgb(0, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayRgb(c.value), c.rgb) << std::hex << c.value;
        EXPECT_EQ(qAlpha(displayRgb(c.value)), 255);
    }
}

TEST(MapPixelBand, ReadsBackTheBandOfTheColourTheRuleGives) {
    struct BandCase {
        double voltage;
        std::optional<std::int64_t> band;
        const char* what;
    };
    const BandCase cases[] = {
        {0.0, std::nullopt, "yellow"},
        {1.9, std::nullopt, "yellow just below 2 uV"},
        {2.0, std::nullopt, "white"},
        {9.99, std::nullopt, "white just below 10 uV"},
        {10.0, 0, "the lowest colour of the first band"},
        {99.6, 0, "the brightest red of the first band"},
        {99.9, 1, "rounds up into the next band's black"},
        {150.0, 1, "middle of the second band"},
        {870.0, 8, "ninth band"},
        {25500.0, 255, "green byte full"},
        {25599.6, std::nullopt, "the colour value 0x00FFFF shows as yellow"},
        {30000.0, 300, "green byte wrapped, blue 1"},
        {1e6, 10000, "a million uV"},
        {6553600.0, std::nullopt, "past 24 bits the value wraps to black"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapPixelBand(mapPixelRgb(c.voltage)), c.band)
            << c.what << " (" << c.voltage << " uV)";
    }
}

TEST(MapPixelBand, RoundTripsEveryBandFromTenMicrovolts) {
    // Forward then backward: the band is the colour value's multiple of 256 wherever the
    // colour is not one of the two class colours.
    for (double u = 10.0; u < 70000.0; u += 0.37) {
        const std::int32_t colour = pixelColour(u);
        const auto band = mapPixelBand(mapPixelRgb(u));
        if (colour == 0x00FFFF || colour == 0xFFFFFF) {
            EXPECT_EQ(band, std::nullopt) << u;
        } else {
            ASSERT_EQ(band, colourValue(u) / 256) << std::setprecision(17) << u;
            EXPECT_LE(std::abs(static_cast<double>(*band) - u / 100), 1.0) << u;
        }
    }
    // Alpha does not count.
    EXPECT_EQ(mapPixelBand(mapPixelRgb(420.0) & 0xFFFFFFU), 4);
}

TEST(MapPixelBand, NothingForColoursNoBandVoltageGives) {
    // Below colour value 26, the value of 10 uV, only voltages of the yellow and white classes
    // fall, and those show their class colours.
    ASSERT_EQ(colourValue(kBandMicrovolts), 26);
    EXPECT_EQ(mapPixelBand(qRgb(25, 0, 0)), std::nullopt);
    EXPECT_EQ(mapPixelBand(qRgb(26, 0, 0)), 0);
    EXPECT_EQ(mapPixelBand(qRgb(0, 0, 0)), std::nullopt);
}

// Every text that explains the colours states the rule's own constants, in both languages.
TEST(ColourRuleTexts, MadeFromTheRulesConstants) {
    struct Case {
        ColourClass colourClass;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {ColourClass::noLink, "below 2 \u00B5V", "unter 2 \u00B5V"},
        {ColourClass::weak, "2 to 10 \u00B5V: weak", "2 bis 10 \u00B5V: schwach"},
        {ColourClass::bands, "from 10 \u00B5V: bands of 100 \u00B5V",
         "ab 10 \u00B5V: B\u00E4nder von 100 \u00B5V"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colourClassText(c.colourClass, Language::english), c.english);
        EXPECT_EQ(colourClassText(c.colourClass, Language::german), c.german);
    }
    EXPECT_EQ(colourStepText(kBandMicrovolts), "10 \u00B5V");
    EXPECT_EQ(colourStepLevelText(kBandMicrovolts), "10 \u00B5V = 20 dB\u00B5V");
    EXPECT_EQ(colourStepLevelText(kWeakMicrovolts), "2 \u00B5V = 6 dB\u00B5V");
    EXPECT_EQ(colourRuleHelp(),
              "Colours: yellow below 2 uV, white below 10 uV; above that the red part climbs\n"
              "from 0 to 255 within every 100 uV and the green part steps up by one every 100 uV,\n"
              "so the bands restart at each multiple of 100 uV.\n");
    EXPECT_EQ(withColourRuleValues("{weak} bis {band} µV, {bandWidth}, {weak}"),
              "2 bis 10 µV, 100, 2");
}

} // namespace
} // namespace tamvela
