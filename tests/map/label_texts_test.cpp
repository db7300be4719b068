/*
 * Compares the strings built for the map's axes, sliders and cursor readouts with exact expected
 * texts. The fixture GermanLocale makes German the default in both Qt and the C library, so a
 * formatter that followed either would show a decimal comma or grouped digits and fail. The axis
 * and overflow tests run without it.
 */
#include "map/label_texts.h"

#include "model/error.h"
#include "model/scenario.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace tamvela {
namespace {

TEST(AxisTexts, NameTheExtentOfTheMap) {
    struct Case {
        std::int32_t metresPerPixel;
        const char* distance;
        const char* height;
    };
    // Each extent is the pixel count times the scale: 500 * 20 = 10000 and 300 * 20 = 6000. A
    // negative scale keeps its sign, so 500 * -3 = -1500.
    const Case cases[] = {
        {2, "1000 m", "600 m"},
        {20, "10000 m", "6000 m"},
        {50, "25000 m", "15000 m"},
        {-3, "-1500 m", "-900 m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(distanceAxisText(500, c.metresPerPixel), QString::fromUtf8(c.distance));
        EXPECT_EQ(heightAxisText(300, c.metresPerPixel), QString::fromUtf8(c.height));
    }
    // An absurd scale shows its true extent rather than a wrapped 32-bit one.
    EXPECT_EQ(distanceAxisText(500, std::numeric_limits<std::int32_t>::max()),
              QStringLiteral("1073741823500 m"));
}

// The texts must not follow the user's locale, which a Qt program adopts at start-up.
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override {
        previousDefault = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Qt's default locale does not reach the C library's own formatting, which is therefore
        // switched separately.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(previousDefault);
    }
    // Saved before the switch and put back afterwards, because the default locale is process-wide
    // and later tests would otherwise inherit German.
    QLocale previousDefault;
};

TEST_F(GermanLocale, HeightSliderTextHasOneDecimalAndAPoint) {
    struct Case {
        double height;
        const char* text;
    };
    const Case cases[] = {
        {1.0, "1.0m"}, {0.2, "0.2m"},   {5.0, "5.0m"},    {0.0, "0.0m"},  {3.2, "3.2m"},
        {4.8, "4.8m"}, {-1.0, "-1.0m"}, {12.34, "12.3m"}, {0.06, "0.1m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(heightSliderText(c.height), QString::fromUtf8(c.text)) << c.height;
    }
    // Every position of the height slider gives a three-character number.
    for (int position = 0; position <= 25; ++position) {
        const QString text = heightSliderText(txHeightFromSlider(25, position));
        EXPECT_EQ(text.size(), 4) << text.toStdString();
        EXPECT_EQ(text.at(1), QLatin1Char('.')) << text.toStdString();
    }
}

TEST_F(GermanLocale, IntegerTextsCarryTheirUnitsAndSigns) {
    struct Case {
        QString actual;
        const char* expected;
    };
    // The texts are built here, while the German locale is in force; digit grouping would turn the
    // last one into 1.000.000.
    const Case cases[] = {
        {tiltText(30), "30°"},
        {tiltText(-100), "-100°"},
        {tiltText(0), "0°"},
        {reflectivityText(100), "100%"},
        {reflectivityText(50), "50%"},
        {distanceReadoutText(500), "R: 500m"},
        {distanceReadoutText(0), "R: 0m"},
        {distanceReadoutText(-20), "R: -20m"},
        {heightReadoutText(600), "h: 600m"},
        {heightReadoutText(-20), "h: -20m"},
        {distanceReadoutText(1000000), "R: 1000000m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
    }
}

TEST_F(GermanLocale, VoltageReadoutRoundsTiesToEven) {
    struct Case {
        double voltage;
        const char* text;
    };
    // Ties go to the even neighbour: 12.5 gives 12 but 13.5 gives 14. 0.0 and -2.5 lie below 10
    // and still print as whole numbers, so the two-digit form for weak voltages does not extend to
    // them.
    const Case cases[] = {
        {0.0, "0 uV"},
        {12.5, "12 uV"},
        {13.5, "14 uV"},
        {464.4, "464 uV"},
        {11.49999, "11 uV"},
        {12345678.5, "12345678 uV"},
        {9.2e18, "9200000000000000000 uV"},
        {-2.5, "-2 uV"},
        {10.0, "10 uV"},
        {10.5, "10 uV"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(voltageReadoutText(c.voltage), QString::fromUtf8(c.text)) << c.voltage;
    }
}

// Below 10 uV, where the colours are yellow and white, two significant digits, and a text
// that never names a stronger colour than the pixel's.
TEST_F(GermanLocale, WeakVoltagesReadToTwoDigits) {
    struct Case {
        double voltage;
        const char* text;
    };
    // Two digits would turn 1.97 into 2.0, the first white value, and 9.97 into 10, the first
    // banded one, so these keep more digits; 9.99999999 is cut to 9.999999 for the same reason.
    // 0.9989 may become 1.0 because no colour changes there. 0.00009996 and 0.0001 round alike,
    // but the value before rounding decides between exponent and plain form.
    const Case cases[] = {
        {1.514, "1.5 uV"},           {9.738, "9.7 uV"},
        {0.303, "0.30 uV"},          {0.0042, "0.0042 uV"},
        {0.00423, "0.0042 uV"},      {5.0, "5.0 uV"},
        {9.97, "9.97 uV"},           {2.5, "2.5 uV"},
        {0.9989, "1.0 uV"},          {0.0999, "0.10 uV"},
        {1.49999, "1.5 uV"},         {9.99996, "9.99996 uV"},
        {1.97, "1.97 uV"},           {2.0, "2.0 uV"},
        {1.2e-7, "1.2e-07 uV"},      {4.9e-324, "4.9e-324 uV"},
        {9.99999999, "9.999999 uV"}, {0.0001, "0.00010 uV"},
        {0.00009996, "1.0e-04 uV"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(voltageReadoutText(c.voltage), QString::fromUtf8(c.text)) << c.voltage;
    }
}

TEST_F(GermanLocale, VoltageLevelAsTheMapToolGivesIt) {
    // The level is 20 * log10(U), so 1000 uV is 60 dBuV, and 107 less gives -47 dBm at 50 Ohm.
    // Zero has no logarithm and gets words instead.
    EXPECT_EQ(voltageLevelText(1000.0), QStringLiteral("60 dBuV, -47 dBm (50 Ohm)"));
    EXPECT_EQ(voltageLevelText(0.303), QStringLiteral("-10.37 dBuV, -117.4 dBm (50 Ohm)"));
    EXPECT_EQ(voltageLevelText(0.0), QStringLiteral("kein Signal"));
}

TEST(VoltageReadout, RaisesInvalidOperationBeyondSixtyFourBits) {
    // The limit is 2^63, about 9.223e18: 9.2e18 still prints, 9.3e18 does not.
    for (const double u : {9.3e18, 1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        try {
            voltageReadoutText(u);
            ADD_FAILURE() << "no error for " << u;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), kInvalidOperationMessage) << u;
        }
    }
}

} // namespace
} // namespace tamvela
