#include "model/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace tamvela;

// Levels at a 50 ohm input, as docs/model.md's reference values give them: 1 mW is about
// 223,607 uV, so 0 dBm is 107 dBuV.
TEST(Units, LevelsConvertBothWaysAtFiftyOhm) {
    struct Case {
        double microvolts;
        double dbuv;
        double dbm;
    };
    const Case cases[] = {
        {1.0, 0.0, -107.0},
        {10.0, 20.0, -87.0},
        {1000.0, 60.0, -47.0},
        {3.9810717055349722, 12.0, -95.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(dbuvOfMicrovolts(c.microvolts), c.dbuv, 1e-12) << c.microvolts;
        EXPECT_NEAR(dbmOfMicrovolts(c.microvolts), c.dbm, 1e-12) << c.microvolts;
        EXPECT_NEAR(microvoltsOfDbuv(c.dbuv), c.microvolts, 1e-12 * c.microvolts) << c.dbuv;
        EXPECT_NEAR(microvoltsOfDbm(c.dbm), c.microvolts, 1e-12 * c.microvolts) << c.dbm;
    }
    EXPECT_EQ(dbuvOfMicrovolts(0.0), -std::numeric_limits<double>::infinity());
}

TEST(Units, NumberTexts) {
    EXPECT_EQ(shortestNumberText(0.1), "0.1");
    EXPECT_EQ(shortestNumberText(-1), "-1");
    EXPECT_EQ(shortestNumberText(2.5e-3), "0.0025");
    EXPECT_EQ(shortestNumberText(1e300), "1e+300");
    EXPECT_EQ(significantNumberText(53.3333, 4), "53.33");
    EXPECT_EQ(significantNumberText(1234567.0, 4), "1.235e+06");
    struct Case {
        double value;
        const char* text;
    };
    // A tenth at least, every digit the value has beyond it.
    const Case decimals[] = {{1.0, "1.0"},       {0.25, "0.25"}, {2.125, "2.125"},
                             {10000, "10000.0"}, {0.2, "0.2"},   {-0.05, "-0.05"}};
    for (const Case& c : decimals) {
        EXPECT_EQ(decimalsNumberText(c.value, 1), c.text) << c.value;
    }
}

// A reading never names the other side of a limit it lies beside, in either direction, and
// keeps its digits where no limit is near.
TEST(Units, ReadingsKeepTheSideOfEveryLimit) {
    struct Case {
        double value;
        std::vector<double> limits;
        const char* text;
    };
    const double threshold = 3.9810717055349722; // -95 dBm
    const Case cases[] = {
        {9.99996, {2, 10, 10}, "9.99996"},       // would read "10", the weak side's top
        {1.99993, {2, 10, 10}, "1.9999"},        // would read "2"
        {12.3456, {2, 10, 10}, "12.35"},         // no limit near: four digits
        {10.0, {2, 10, 10}, "10"},               // on the limit is on its upper side
        {3.98108, {2, 10, threshold}, "3.9811"}, // above the threshold would read below it
        {3.98106, {2, 10, threshold}, "3.981"},  // below it, and so is 3.981
        {19.99997, {6.0206, 20}, "19.99997"},    // the same rule in dBuV
        {0.0, {2, 10}, "0"},
    };
    for (const Case& c : cases) {
        const std::string text = readingText(c.value, kReadingDigits, c.limits);
        EXPECT_EQ(text, c.text) << c.value;
        const double shown = std::stod(text);
        for (const double limit : c.limits) {
            EXPECT_EQ(c.value < limit, shown < limit) << c.value << " against " << limit;
        }
    }
}

// The window's readout below 10 uV: fixed decimals, two significant digits, more only where
// two would round onto a colour step, an exponent where the decimals would not fit.
TEST(Units, FixedReadingsAsTheReadoutShowsThem) {
    const double steps[] = {2, 10};
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{0.303, "0.30"},     {9.97, "9.97"},           {0.9989, "1.0"},
                          {1.2e-7, "1.2e-07"}, {1.99999999, "1.999999"}, {5.0, "5.0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(readingText(c.value, 2, steps, ReadingNotation::fixed), c.text) << c.value;
    }
}

TEST(Units, MicroSignWhereTheToolWritesUv) {
    EXPECT_EQ(withMicroSign("10 uV"), "10 \u00B5V");
    EXPECT_EQ(withMicroSign("20 dBuV"), "20 dB\u00B5V");
    EXPECT_EQ(withMicroSign("-95 dBm"), "-95 dBm");
    EXPECT_EQ(withMicroSign("u"), "u");
}

// The margin over the sensitivity: its side in words, whole dB from 1 dB on, tenths below, and
// never said to be on the sensitivity when it lies below it.
TEST(Units, MarginSaysTheSideAndHowFar) {
    struct Case {
        double microvolts;
        double sensitivity;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {50, 10, "Reserve +14 dB", "margin +14 dB"},
        {1, 3.981, "fehlen 12 dB", "12 dB short"},
        {10, 10, "Reserve +0,0 dB", "margin +0.0 dB"},
        {10.6, 10, "Reserve +0,5 dB", "margin +0.5 dB"},
        {0.99, 1, "fehlen 0,1 dB", "0.1 dB short"},
        {0.9999, 1, "fehlen < 0,1 dB", "< 0.1 dB short"},
        {0.5, 0.5 * 1.1, "fehlen 0,8 dB", "0.8 dB short"},
        {0, 10, "", ""}, // no level at 0 uV
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marginText(c.microvolts, c.sensitivity, Language::german), c.german)
            << c.microvolts;
        EXPECT_EQ(marginText(c.microvolts, c.sensitivity, Language::english), c.english)
            << c.microvolts;
    }
    EXPECT_DOUBLE_EQ(marginDb(50, 10), 20 * std::log10(5.0));
}

} // namespace
