/*
 * Samples point voltages over a set of scenarios and checks that none exceeds the upper bound
 * given for its region: beyond a distance at a fixed height, or above a height at a fixed
 * distance. The last test covers what sampling cannot show, namely that the bounds fall with
 * distance and height, come close to the real voltage for a lone direct ray, and turn infinite
 * where no finite bound exists.
 */
#include "model/point_voltage.h"
#include "model/scenario.h"
#include "model/voltage_bound.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tamvela {
namespace {

// The name goes into the trace, so a failure deep in the loops tells which scenario it came from.
struct Named {
    const char* name;
    Scenario scenario;
};

// Each variant copies its base at that moment, so the order counts: half and seaWater inherit the
// isotropic flag, and friis inherits the wavelength, height and tilt of band433.
std::vector<Named> scenarios() {
    const Scenario start;
    Scenario isotropic = start;
    isotropic.isotropic = true;
    Scenario band433 = start;
    band433.lambda = 0.693;
    band433.txHeight = 5;
    band433.tiltDeg = 0;
    Scenario echo = start;
    echo.echoOnly = true;
    Scenario noGround = start;
    noGround.groundOn = false;
    Scenario half = isotropic;
    half.reflectivityPct = 50;
    Scenario high = start;
    high.txHeight = 9000;
    high.tiltDeg = -100;
    Scenario seaWater = isotropic;
    seaWater.groundKind = GroundKind::Fresnel;
    seaWater.groundPermittivity = 70;
    seaWater.groundConductivitySPerM = 5;
    seaWater.polarisation = Polarisation::Horizontal;
    Scenario friis = band433;
    friis.receiverKind = ReceiverKind::Friis;
    friis.rxGainDbi = 12;
    friis.rxLossesDb = 1;
    return {{"start", start},         {"isotropic", isotropic}, {"433 MHz at 5 m", band433},
            {"echo only", echo},      {"no ground", noGround},  {"reflectivity 50", half},
            {"antenna at 9 km", high}, {"sea water", seaWater}, {"Friis' receiver", friis}};
}

TEST(VoltageBound, NoPointBeyondIsStronger) {
    for (const Named& n : scenarios()) {
        SCOPED_TRACE(n.name);
        for (const std::int32_t h : {0, 1, 10, 300, 9000}) {
            for (const std::int32_t from : {1, 7, 100, 1000, 20000}) {
                // The height comes before the distance here, while pointVoltage takes the distance
                // first.
                const double bound = voltageBoundBeyond(n.scenario, h, from);
                // Every third metre is sampled: from 1 this gives 1, 4 and so on to 2998, a
                // thousand distances per bound.
                for (std::int32_t a = from; a < from + 3000; a += 3) {
                    ASSERT_LE(pointVoltage(n.scenario, a, h), bound) << h << " m, " << a << " m";
                    // One bound has to cover both sides of the transmitter, so the mirrored
                    // distance is held against it too.
                    ASSERT_LE(pointVoltage(n.scenario, -a, h), bound) << h << " m, " << -a << " m";
                }
            }
        }
    }
}

TEST(VoltageBound, NoPointAboveIsStronger) {
    for (const Named& n : scenarios()) {
        SCOPED_TRACE(n.name);
        for (const std::int32_t a : {-800, 1, 10, 800, 20000}) {
            // Starting at 8990, the samples include 8999 and 9002, on either side of the 9000 set
            // as txHeight in one scenario.
            for (const std::int32_t from : {0, 1, 5, 100, 8990}) {
                const double bound = voltageBoundAbove(n.scenario, a, from);
                for (std::int32_t b = from; b < from + 3000; b += 3) {
                    ASSERT_LE(pointVoltage(n.scenario, a, b), bound) << a << " m, " << b << " m";
                }
            }
        }
    }
}

TEST(VoltageBound, FallsWithDistanceAndHeightAndIsTightFarAway) {
    const Scenario start;
    EXPECT_GT(voltageBoundBeyond(start, 50, 1000), voltageBoundBeyond(start, 50, 2000));
    EXPECT_GT(voltageBoundAbove(start, 800, 100), voltageBoundAbove(start, 800, 200));
    // Straight above the transmitter the bound holds too, and the antenna itself leaves none.
    EXPECT_GE(voltageBoundBeyond(start, 50, 0), pointVoltage(start, 0, 50));
    EXPECT_GE(voltageBoundAbove(start, 0, 20), pointVoltage(start, 0, 20));
    // Infinity is still a valid upper bound, since no voltage compares greater.
    EXPECT_EQ(voltageBoundAbove(start, 0, 0), std::numeric_limits<double>::infinity());
    // The direct ray alone, isotropic and without ground, is the bound itself.
    Scenario direct = start;
    direct.isotropic = true;
    direct.groundOn = false;
    // The tolerance is scaled by the voltage, so it is a relative one of 1e-8 whatever the level.
    EXPECT_NEAR(voltageBoundBeyond(direct, 1, 100), pointVoltage(direct, 100, 1),
                pointVoltage(direct, 100, 1) * 1e-8);
    // So it is with Friis' receiver, whose rays are 16.2 dB and the gain less the losses stronger.
    direct.receiverKind = ReceiverKind::Friis;
    direct.rxGainDbi = 6;
    EXPECT_NEAR(voltageBoundBeyond(direct, 1, 100), pointVoltage(direct, 100, 1),
                pointVoltage(direct, 100, 1) * 1e-8);
    // Gain and losses the receiver refuses leave no bound rather than raise.
    direct.rxGainDbi = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(voltageBoundBeyond(direct, 1, 100), std::numeric_limits<double>::infinity());
}

} // namespace
} // namespace tamvela
