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
