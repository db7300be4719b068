/*
 * Checks the voltage of a default scenario at three distances out to 60,000, within absolute
 * tolerances, and the reading of two number texts.
 */
#include "model/point_voltage.h"
#include "model/text_to_number.h"

#include <gtest/gtest.h>

TEST(Smoke, StartScenario) {
    tamvela::Scenario s;
    EXPECT_NEAR(tamvela::pointVoltage(s, 100, 10), 464, 0.5);
    EXPECT_NEAR(tamvela::pointVoltage(s, 500, 50), 85.1, 0.05);
    EXPECT_NEAR(tamvela::pointVoltage(s, 60000, 1000), 0.130, 0.0005);
    EXPECT_DOUBLE_EQ(tamvela::textToNumber("1.5e2x"), 15);
    EXPECT_DOUBLE_EQ(tamvela::textToNumber(" 2.5"), 2.5);
}
