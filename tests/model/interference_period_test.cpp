#include "model/interference_period.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamvela;

TEST(InterferencePeriod, FinestPeriodNextToTheAntenna) {
    // 2.4 GHz, 1 m antenna, 2 m per pixel: at (2 m, 2 m) the rays from 1 m and -1 m differ by
    // atan(1.5) - atan(0.5) = 29.74 degrees.
    Scenario s;
    s.lambda = 299.792458 / 2400;
    EXPECT_NEAR(*finestInterferencePeriodM(s, 2), 0.12491 / (2 * std::sin(0.25950)), 1e-4);
    // A coarser map meets the pattern farther out, where it is wider.
    EXPECT_GT(*finestInterferencePeriodM(s, 50), *finestInterferencePeriodM(s, 2));
}

TEST(InterferencePeriod, NoPeriodWithoutTwoRaysOrForABadScale) {
    struct Case {
        const char* name;
        void (*change)(Scenario&);
        std::int32_t metresPerPixel;
    };
    const Case cases[] = {
        {"no ground", [](Scenario& s) { s.groundOn = false; }, 2},
        {"echo only", [](Scenario& s) { s.echoOnly = true; }, 2},
        {"no reflectivity", [](Scenario& s) { s.reflectivityPct = 0; }, 2},
        {"antenna on the ground", [](Scenario& s) { s.txHeight = 0; }, 2},
        {"antenna below the ground", [](Scenario& s) { s.txHeight = -1; }, 2},
        {"NaN height", [](Scenario& s) { s.txHeight = std::nan(""); }, 2},
        {"0 m per pixel", [](Scenario&) {}, 0},
        {"negative scale", [](Scenario&) {}, -2},
    };
    for (const Case& c : cases) {
        Scenario s;
        c.change(s);
        EXPECT_FALSE(finestInterferencePeriodM(s, c.metresPerPixel)) << c.name;
    }
    EXPECT_TRUE(finestInterferencePeriodM(Scenario{}, 2));
}

TEST(InterferencePeriod, UndersampledBelowTwoPixelsAPeriod) {
    // 40 MHz, antenna at 3000 m, not tilted: about 3.9 m a period next to the antenna at 2 m per
    // pixel, which aliases into false bands although it is wider than one pixel.
    Scenario high;
    high.lambda = 7.5;
    high.txHeight = 3000;
    high.tiltDeg = 0;
    high.isotropic = true;
    struct Case {
        const char* name;
        Scenario scenario;
        std::int32_t metresPerPixel;
        bool undersampled;
    };
    Scenario start;
    Scenario band2400;
    band2400.lambda = 299.792458 / 2400;
    const Case cases[] = {
        {"40 MHz at 3000 m, 2 m per pixel", high, 2, true},
        {"start settings, 2 m per pixel", start, 2, false},
        {"2.4 GHz, 2 m per pixel", band2400, 2, true},
    };
    for (const Case& c : cases) {
        const auto finest = finestInterferencePeriodM(c.scenario, c.metresPerPixel);
        ASSERT_TRUE(finest) << c.name;
        const auto under = undersampledInterferencePeriodM(c.scenario, c.metresPerPixel);
        EXPECT_EQ(under.has_value(), c.undersampled) << c.name << ": period " << *finest;
        EXPECT_EQ(*finest < 2.0 * c.metresPerPixel, c.undersampled) << c.name;
        if (under) {
            EXPECT_EQ(*under, *finest) << c.name;
        }
    }
    EXPECT_GT(*finestInterferencePeriodM(high, 2), 2.0); // wider than one pixel, yet aliased
    EXPECT_FALSE(undersampledInterferencePeriodM(Scenario{}, 0));
    Scenario noGround;
    noGround.groundOn = false;
    EXPECT_FALSE(undersampledInterferencePeriodM(noGround, 2));
}
