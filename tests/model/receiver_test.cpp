/*
 * Checks the receiver's arithmetic against worked values: the factor from gain and losses in dB,
 * the power that arrives over a free path, and the input voltage that power gives. Bad inputs and
 * overflow must raise Error, whereas a factor too small for a double and a power of zero give
 * plain 0.
 */
#include "model/error.h"
#include "model/receiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using tamvela::Error;
using tamvela::friisReceivedPowerW;
using tamvela::receiverFactor;
using tamvela::receiverInputVolts;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The factor 1000 turns watts into milliwatts: 0.1 W is 100 mW, so 20 dBm.
double dBm(double watts) {
    return 10 * std::log10(watts * 1000);
}

TEST(Receiver, FactorOfGainAndLosses) {
    struct Case {
        double gainDbi;
        double lossesDb;
        double factor;
    };
    // The factor is 10^((gain - losses) / 10): 3 dBi less 3 dB gives 1, and 0 dBi less 20 dB gives
    // 10^-2.
    const Case cases[] = {
        {0, 0, 1.0}, {10, 0, 10.0}, {3, 3, 1.0}, {0, 20, 0.01}, {2.15, 0, 1.640590}, {-10, 0, 0.1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(receiverFactor(c.gainDbi, c.lossesDb), c.factor, 1e-6 * c.factor)
            << c.gainDbi << " dBi, " << c.lossesDb << " dB";
    }
    EXPECT_THROW(receiverFactor(5000, 0), Error); // beyond a double
    EXPECT_EQ(receiverFactor(-5000, 0), 0.0);      // vanishes, as a weak ray does
}

TEST(Receiver, BadGainsAndLossesAreInvalidOperations) {
    // Losses below 0 are refused, though a negative gain is valid, as the -10 dBi case above
    // shows.
    const double cases[][2] = {{kNaN, 0}, {kInf, 0}, {-kInf, 0}, {0, kNaN}, {0, kInf}, {0, -1}};
    for (const auto& c : cases) {
        EXPECT_THROW(receiverFactor(c[0], c[1]), Error) << c[0] << " " << c[1];
    }
}

// 20 dBm into an isotropic antenna, 0 dBi at the receiver, 2.4 GHz, 1 km: −80.05 dBm.
TEST(Receiver, FriisLevelWorkedInTheModelsPage) {
    // Metres per microsecond over megahertz gives metres, here about 0.1249.
    const double lambda = 299.792458 / 2400;
    const double pr = friisReceivedPowerW(0.1, 1.0, 0.0, 0.0, lambda, 1000.0);
    EXPECT_NEAR(dBm(pr), -80.0520, 5e-5);
    // Gain and losses add in dB; the power falls with the square of the distance.
    EXPECT_NEAR(dBm(friisReceivedPowerW(0.1, 1.0, 5.0, 2.0, lambda, 1000.0)), -77.0520, 5e-5);
    // Twice the distance costs 20 * log10(2) = 6.0206 dB, from -80.0520 down to -86.0726.
    EXPECT_NEAR(dBm(friisReceivedPowerW(0.1, 1.0, 0.0, 0.0, lambda, 2000.0)), -86.0726, 5e-5);
    // At 50 ohm that power is 22.2272 µV.
    EXPECT_NEAR(receiverInputVolts(pr) * 1e6, 22.2272, 5e-5);
}

TEST(Receiver, BadPowersAndPathsAreInvalidOperations) {
    EXPECT_THROW(friisReceivedPowerW(-0.1, 1.0, 0, 0, 1.0, 10.0), Error);
    EXPECT_THROW(friisReceivedPowerW(0.1, 1.0, 0, 0, 1.0, 0.0), Error);
    EXPECT_THROW(friisReceivedPowerW(0.1, 1.0, 0, 0, 1.0, kNaN), Error);
    EXPECT_THROW(friisReceivedPowerW(kInf, 1.0, 0, 0, 1.0, 10.0), Error);
    EXPECT_THROW(friisReceivedPowerW(0.1, 1.0, 0, 0, kNaN, 10.0), Error);
    EXPECT_THROW(friisReceivedPowerW(1e300, 1e300, 0, 0, 1.0, 1e-3), Error); // overflow
    // However small, a power below 0 is refused; 0 itself is the lowest one accepted.
    EXPECT_THROW(receiverInputVolts(-1e-20), Error);
    EXPECT_THROW(receiverInputVolts(kNaN), Error);
    EXPECT_EQ(receiverInputVolts(0.0), 0.0);
}

} // namespace
