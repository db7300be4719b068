// The point model when the product of power and gain leaves the ordinary range: negative,
// zero, huge, tiny, and scaled by powers of two; point_voltage_test.cpp holds the model's
// reference values and geometry.
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/scenario.h"
#include "point_voltage_reference.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace tamvela::testing;
using tamvela::Error;
using tamvela::pointVoltage;
using tamvela::Scenario;

// The voltage grows with the square root of P x Gt, so scaling both by the same power of two
// scales the result by exactly that power. Products this far out of the ordinary range push
// the model onto its extended-precision path, which must agree with the ordinary one.
TEST(PointVoltage, ExtremeProductsScaleLikeOrdinaryOnes) {
    struct Scaling {
        int exponent; // P and Gt are each multiplied by 2^exponent
        const char* what;
    };
    const Scaling scalings[] = {{600, "huge"}, {-600, "tiny"}, {-800, "tinier"}};
    for (const Scaling& scaling : scalings) {
        for (const Scenario& s : variedScenarios()) {
            Scenario scaled = s;
            scaled.P = std::ldexp(s.P, scaling.exponent);
            scaled.Gt = std::ldexp(s.Gt, scaling.exponent);
            for (std::int32_t a : kDistances) {
                for (std::int32_t b : kHeights) {
                    const std::string where = std::string(scaling.what) + " " + describe(s, a, b);
                    const double ordinary = pointVoltage(s, a, b);
                    const double extreme = pointVoltage(scaled, a, b);
                    expectAgrees(extreme, reference(scaled, a, b), where);
                    // Both evaluations share the geometry; only the arithmetic of the ray
                    // amplitudes and of their sum differs.
                    expectClose(std::ldexp(extreme, -scaling.exponent), ordinary,
                                reference(s, a, b).scale, 0.0, where);
                }
            }
        }
    }
}

TEST(PointVoltage, NegativeProductOfPowerAndGainIsAnInvalidOperation) {
    const std::vector<Scenario> scenarios = {
        {.P = -0.1},
        {.Gt = -0.3},
        {.P = -0.1, .echoOnly = true},
        {.P = -0.1, .groundOn = false},
        {.P = -0.1, .groundOn = false, .echoOnly = true},
        {.P = -0.1, .groundOn = false, .echoOnly = true, .isotropic = true},
        {.Gt = -0.3, .txHeight = 0.0, .reflectivityPct = 50},
        {.P = -1e200, .Gt = 1e200},
        {.P = 1e-200, .Gt = -1e-200}, // the product is below the smallest double
        {.P = -kDenormMin, .Gt = kDenormMin},
        {.P = kDoubleMax, .Gt = -kDoubleMax},
    };
    for (const Scenario& s : scenarios) {
        for (std::int32_t a : {kIntMin, -100, 1, 100, 60000, kIntMax}) {
            for (std::int32_t b : {-10, 0, 10, 300}) {
                try {
                    const double u = pointVoltage(s, a, b);
                    ADD_FAILURE() << "gave " << u << " for " << describe(s, a, b);
                } catch (const Error& e) {
                    EXPECT_STREQ(e.what(), "Ungültige Gleitkommaoperation") << describe(s, a, b);
                }
            }
        }
        EXPECT_EQ(pointVoltage(s, 0, s.txHeight), 0.0); // the antenna itself
    }
}

TEST(PointVoltage, TwoNegativeFactorsGiveTheResultOfTheirMagnitudes) {
    const std::array<std::array<double, 2>, 3> pairs{
        {{0.1, 0.3}, {1e200, 1e200}, {1e-200, 1e-200}}};
    for (const auto& [power, gain] : pairs) {
        const Scenario positive{.P = power, .Gt = gain};
        const Scenario negative{.P = -power, .Gt = -gain};
        for (std::int32_t a : kDistances) {
            for (std::int32_t b : kHeights) {
                EXPECT_EQ(pointVoltage(negative, a, b), pointVoltage(positive, a, b))
                    << describe(negative, a, b);
            }
        }
    }
}

TEST(PointVoltage, ZeroProductGivesZeroEverywhere) {
    const std::vector<Scenario> scenarios = {
        {.P = 0.0},
        {.Gt = 0.0},
        {.P = 0.0, .Gt = -0.3}, // the product is -0, not negative
        {.P = -0.0, .Gt = 0.3},
        {.P = 0.0, .Gt = kDoubleMax},
        {.P = 1e200, .Gt = 1e200, .Z0 = 0.0},
        {.P = kDoubleMax, .Gt = kDoubleMax, .Z0 = 0.0, .echoOnly = true},
    };
    for (const Scenario& s : scenarios) {
        for (std::int32_t a : kDistances) {
            for (std::int32_t b : kHeights) {
                EXPECT_EQ(pointVoltage(s, a, b), 0.0) << describe(s, a, b);
            }
        }
    }
}

TEST(PointVoltage, HugeProductStaysFiniteUntilTheResultOverflows) {
    const Scenario huge{.P = 1e200, .Gt = 1e200};
    for (std::int32_t a : kDistances) {
        for (std::int32_t b : kHeights) {
            const double u = pointVoltage(huge, a, b);
            EXPECT_TRUE(std::isfinite(u)) << describe(huge, a, b);
            expectAgrees(u, reference(huge, a, b), describe(huge, a, b));
        }
    }
    // About 1e200 times the value for P = Gt = 1.
    EXPECT_NEAR(pointVoltage(huge, 100, 10) / 1e200,
                pointVoltage(Scenario{.P = 1.0, .Gt = 1.0}, 100, 10), 1e-9);

    const Scenario tooHuge{.P = 1e308, .Gt = 1e308};
    for (const auto& [a, b] : {std::array<std::int32_t, 2>{100, 10}, {-100, 10}, {1000, 300}}) {
        try {
            const double u = pointVoltage(tooHuge, a, b);
            ADD_FAILURE() << "gave " << u << " at a=" << a << " b=" << b;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Gleitkommaüberlauf");
        }
    }
}

TEST(PointVoltage, TinyProductUnderflowsWithoutError) {
    const std::vector<Scenario> scenarios = {
        {.P = 1e-200, .Gt = 1e-200},
        {.P = 1e-200, .Gt = 1e-200, .isotropic = true},
        {.P = 1e-200, .Gt = 1e-200, .echoOnly = true},
        {.P = kDenormMin, .Gt = kDenormMin, .Z0 = kDenormMin},
        {.P = 1e-124, .Gt = 1e-124, .tiltDeg = 90, .echoOnly = true}, // tiny rays squared
    };
    for (const Scenario& s : scenarios) {
        for (std::int32_t a : kDistances) {
            for (std::int32_t b : kHeights) {
                const double u = pointVoltage(s, a, b);
                EXPECT_TRUE(std::isfinite(u) && u >= 0.0) << describe(s, a, b);
                expectAgrees(u, reference(s, a, b), describe(s, a, b));
            }
        }
    }
    EXPECT_GT(pointVoltage(Scenario{.P = 1e-200, .Gt = 1e-200}, 100, 10), 0.0);
}

// The reflected ray alone, of a transmitter so weak and an antenna turned so far that the
// ray's square lies among the subnormal doubles: scaled up by 2^200 in P and in Gt, the same
// evaluation runs on normal numbers throughout and gives exactly 2^200 times the value, so
// any precision lost to the subnormals in the sum shows.
TEST(PointVoltage, TinyRaysKeepTheirPrecisionInTheSum) {
    const Scenario tiny{.lambda = 2e-9,
                        .P = 2e-126,
                        .Gt = 2e-126,
                        .txHeight = 1e-3,
                        .tiltDeg = 90,
                        .reflectivityPct = 1,
                        .echoOnly = true};
    Scenario scaled = tiny;
    scaled.P = std::ldexp(tiny.P, 200);
    scaled.Gt = std::ldexp(tiny.Gt, 200);
    for (std::int32_t a : {kIntMax, kIntMax - 7, 2'000'000'000, -2'000'000'000, -kIntMax}) {
        const double expected = std::ldexp(pointVoltage(scaled, a, 0), -200);
        ASSERT_GT(expected, 0.0);
        EXPECT_NEAR(pointVoltage(tiny, a, 0), expected, 1e-13 * expected) << describe(tiny, a, 0);
    }
}

} // namespace
