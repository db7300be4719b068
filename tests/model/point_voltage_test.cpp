// The point model with the model's curve and allowance: reference values, the geometry's edges,
// the phase turn, and any inputs at all; point_voltage_product_test.cpp holds the product of
// power and gain out of its ordinary range.
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/scenario.h"
#include "point_voltage_reference.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tamvela::testing;
using tamvela::Error;
using tamvela::pointVoltage;
using tamvela::Scenario;

// Half a unit of the third significant digit: the precision of the reference values that
// docs/model.md derives and lists.
double threeDigitTolerance(double value) {
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 2);
}

TEST(PointVoltage, ReferenceValuesToThreeSignificantDigits) {
    struct Case {
        const char* what;
        Scenario scenario;
        std::int32_t a;
        std::int32_t b;
        double microvolts;
    };
    const Case cases[] = {
        {"start", {}, 100, 10, 464},
        {"start", {}, 500, 50, 85.1},
        {"start", {}, 1000, 300, 79.3},
        {"start, grazing angle 27 degrees, upper formula", {}, 100, 50, 741},
        {"start, receiver on the ground", {}, 100, 0, 57.4},
        {"start, receiver on the ground", {}, 500, 0, 2.31},
        {"start, negative distance", {}, -100, 10, 647},
        {"start, negative height", {}, 100, -10, 570},
        {"start, far beyond the 25-km map", {}, 60000, 1000, 0.130},
        {"isotropic", {.isotropic = true}, 100, 10, 642},
        {"isotropic, negative distance", {.isotropic = true}, -100, 10, 642},
        {"isotropic", {.isotropic = true}, 500, 300, 247},
        {"echo only", {.echoOnly = true}, 100, 10, 605},
        {"ground off", {.groundOn = false}, 500, 50, 209},
        {"reflectivity 50 %", {.reflectivityPct = 50}, 500, 300, 121},
        {"433 MHz", {.lambda = 0.693}, 500, 50, 21.8},
    };
    for (const Case& c : cases) {
        const double u = pointVoltage(c.scenario, c.a, c.b);
        EXPECT_NEAR(u, c.microvolts, threeDigitTolerance(c.microvolts))
            << c.what << " at a=" << c.a << " b=" << c.b;
        expectAgrees(u, reference(c.scenario, c.a, c.b), c.what);
    }
}

TEST(PointVoltage, AgreesWithTheStepsEvaluatedInExtendedPrecision) {
    for (const Scenario& s : variedScenarios()) {
        for (std::int32_t a : kDistances) {
            for (std::int32_t b : kHeights) {
                expectAgrees(pointVoltage(s, a, b), reference(s, a, b), describe(s, a, b));
            }
        }
        // Between the metres, and beyond the whole metres' range on the extended path.
        for (const double a : {0.5, -12.5, 1e-3, 99.75, 3e9, -1e15}) {
            for (const double b : {0.0, 3.25, 0.1, 1e-9, 2.5e9}) {
                expectAgrees(pointVoltage(s, a, b), reference(s, a, b), describe(s, a, b));
            }
        }
    }
}

TEST(PointVoltage, ADistanceOrHeightThatIsNoNumberIsAnInvalidOperation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [a, b] : {std::pair{nan, 10.0}, {100.0, nan}, {inf, 10.0}, {0.0, -inf}}) {
        EXPECT_THROW(pointVoltage(Scenario{}, a, b), tamvela::Error) << a << "," << b;
    }
}

// Straight above the antenna the model takes its limit as the distance falls to 0: the
// elevations stand at +90 and -90 degrees. Only the antenna itself has no voltage.
TEST(PointVoltage, DistanceZeroIsTheLimitStraightUpOrDown) {
    const std::vector<Scenario> scenarios = {
        {},
        {.isotropic = true},
        {.lambda = 0.693, .txHeight = 5, .tiltDeg = -40},
        {.groundOn = false},
        {.echoOnly = true},
    };
    for (const Scenario& s : scenarios) {
        for (const double b : {0.0, 0.5, 7.0, 50.0, 300.0}) {
            if (b == s.txHeight) {
                continue;
            }
            const double atZero = pointVoltage(s, 0, b);
            EXPECT_GT(atZero, 0.0) << describe(s, 0, b);
            EXPECT_NEAR(atZero, pointVoltage(s, 1e-9, b), 1e-6 * atZero) << describe(s, 0, b);
        }
        EXPECT_EQ(pointVoltage(s, 0, s.txHeight), 0.0) << describe(s, 0, s.txHeight);
    }
    // Worked by hand at 100 m above the start antenna: the direct ray leaves at +90 degrees
    // (pattern |cos(120 degrees)| = 0.5) over 99 m, the reflected one at -90 (pattern 0.5,
    // reflection factor -0.000125 * 90^2 + 0.0199 * 90 - 0.348 = 0.4305, no half turn) over 101 m.
    const Scenario start;
    const double amplitude = std::sqrt(start.P * start.Gt * start.Z0 / 4 / std::numbers::pi) *
                             start.lambda / 2 / std::numbers::pi / 10;
    const double u1 = 0.5 * amplitude / 99;
    const double u2 = 0.5 * 0.4305 * amplitude / 101;
    const double phi = (99.0 - 101.0) / start.lambda * 2 * std::numbers::pi;
    EXPECT_NEAR(pointVoltage(start, 0, 100),
                std::sqrt(u1 * u1 + u2 * u2 + 2 * u1 * u2 * std::cos(phi)) * 1e6, 1e-9);
    // The model's errors are no longer hidden there.
    EXPECT_THROW(pointVoltage(Scenario{.P = -0.1}, 0, 50), Error);
}

// With the antenna on the ground both rays are alike in every respect; the reflection turns
// the reflected one by pi, so the two cancel exactly, not just nearly.
TEST(PointVoltage, AntennaOnTheGroundCancelsExactlyOnTheGround) {
    std::vector<std::int32_t> distances{kIntMin, -60000, kIntMax, 60000};
    for (std::int32_t a = -1500; a <= 1500; a += 1) {
        if (a != 0) {
            distances.push_back(a);
        }
    }
    const std::vector<Scenario> scenarios = {
        {.txHeight = 0.0},
        {.txHeight = 0.0, .isotropic = true},
        {.lambda = 0.693, .txHeight = 0.0, .tiltDeg = -70},
        {.lambda = 11.1, .P = 7.0, .Gt = 0.9, .txHeight = 0.0, .tiltDeg = 100},
        {.P = 1e200, .Gt = 1e200, .txHeight = 0.0},
        {.P = 1e-200, .Gt = 1e-200, .txHeight = 0.0},
    };
    for (const Scenario& s : scenarios) {
        for (std::int32_t a : distances) {
            ASSERT_EQ(pointVoltage(s, a, 0), 0.0) << describe(s, a, 0);
        }
    }
}

// A negative distance changes the sign of both elevation angles and nothing else: without a
// pattern the value is that of the magnitude; with one it is that of the mirrored tilt.
TEST(PointVoltage, NegativeDistanceMirrorsTheElevationAngles) {
    for (Scenario s : variedScenarios()) {
        for (std::int32_t a : kDistances) {
            if (a == kIntMin) {
                continue; // has no positive counterpart
            }
            for (std::int32_t b : kHeights) {
                const std::string where = describe(s, a, b);
                Scenario isotropic = s;
                isotropic.isotropic = true;
                EXPECT_EQ(pointVoltage(isotropic, -a, b), pointVoltage(isotropic, a, b)) << where;

                s.isotropic = false;
                Scenario mirrored = s;
                mirrored.tiltDeg = -s.tiltDeg;
                EXPECT_EQ(pointVoltage(s, -a, b), pointVoltage(mirrored, a, b)) << where;
            }
        }
    }
    // The pattern does make the sides differ.
    EXPECT_NE(pointVoltage(Scenario{}, -100, 10), pointVoltage(Scenario{}, 100, 10));
}

// With the receiver on the ground both paths have the same length, so the phase between the
// rays comes from the reflection alone: below 20 degrees they subtract, from 20 on they add.
TEST(PointVoltage, PhaseTurnsOnlyBelowTwentyDegrees) {
    const std::int32_t a = 100;
    for (double grazingDeg : {5.0, 19.0, 19.5, 19.9, 19.99, 20.01, 20.1, 20.5, 27.0, 60.0}) {
        for (bool isotropic : {true, false}) {
            const Scenario s{.txHeight = a * std::tan(grazingDeg * kPi / 180),
                             .tiltDeg = 0,
                             .isotropic = isotropic};
            const Expected right = reference(s, a, 0);
            const Expected wrong = reference(s, a, 0, true);
            const double u = pointVoltage(s, a, 0);
            const std::string where = "grazing angle " + std::to_string(grazingDeg);
            expectAgrees(u, right, where);
            // Far enough apart that agreeing with the one rules out the other.
            EXPECT_GT(std::fabs(u - wrong.voltage), 1000 * kRelativeTolerance * right.scale)
                << where;
        }
    }
}

// The reflection factor at a grazing angle of 20 degrees is 0 but for the last bits, and
// those bits tell the two formulas apart: the upper one leaves about 5.6e-17 in double
// arithmetic (4.3e-17 or 2.7e-20 in long double with the coefficients as doubles or as long
// doubles), the lower one 2.2e-16 (8.3e-17 or 1.1e-19). The phase turn cannot show there, as
// the reflected ray is all but gone; both sides of the boundary are checked above. Heights
// where the grazing angle rounds to exactly 20 are searched for.
TEST(PointVoltage, GrazingAngleOfExactlyTwentyDegreesTakesTheUpperFormula) {
    const long double g = 20;
    const std::array<double, 3> lowerValues{
        std::fabs(0.002 * 20.0 * 20.0 - 0.09 * 20.0 + 1.0),
        static_cast<double>(std::fabs(static_cast<long double>(0.002) * g * g -
                                      static_cast<long double>(0.09) * g + 1)),
        static_cast<double>(std::fabs(0.002L * g * g - 0.09L * g + 1))};
    const std::array<double, 3> upperValues{
        std::fabs(-0.000125 * 20.0 * 20.0 + 0.0199 * 20.0 - 0.348),
        static_cast<double>(std::fabs(static_cast<long double>(-0.000125) * g * g +
                                      static_cast<long double>(0.0199) * g -
                                      static_cast<long double>(0.348))),
        static_cast<double>(std::fabs(-0.000125L * g * g + 0.0199L * g - 0.348L))};

    // The receiver stands on the ground, so el2 = -atan(txHeight / a).
    const auto grazingInDouble = [](double h, std::int32_t a) {
        return std::fabs(-std::atan(h / a) / kPi * 180.0);
    };
    const auto grazingInLong = [](double h, std::int32_t a) {
        const double q = static_cast<double>(static_cast<long double>(h) / a);
        const double el2 = -std::atan(q);
        return static_cast<double>(std::fabs(el2 / kPiL * 180));
    };

    int found = 0;
    for (std::int32_t a = 100; a < 140 && found < 5; ++a) {
        double h = static_cast<double>(a * std::tan(20.0L * kPiL / 180));
        for (int i = 0; i < 64; ++i) {
            h = std::nextafter(h, 0.0);
        }
        for (int i = 0; i < 128; ++i, h = std::nextafter(h, kDoubleMax)) {
            if (grazingInDouble(h, a) != 20.0 || grazingInLong(h, a) != 20.0) {
                continue;
            }
            ++found;
            const Scenario s{.txHeight = h, .echoOnly = true, .isotropic = true};
            const double d2 = std::sqrt(h * h + double(a) * a);
            const double unreflected =
                std::sqrt(s.P * s.Gt * s.Z0 / 4 / kPi / d2 / d2) * s.lambda / 2 / kPi / 10 * 1e6;
            const double factor = pointVoltage(s, a, 0) / unreflected;
            const auto near = [&](double value) {
                return std::fabs(factor - value) <= 1e-6 * value;
            };
            EXPECT_TRUE(near(upperValues[0]) || near(upperValues[1]) || near(upperValues[2]))
                << "factor " << factor << " at a=" << a << " txHeight=" << h;
            EXPECT_FALSE(near(lowerValues[0]) || near(lowerValues[1]) || near(lowerValues[2]))
                << "factor " << factor << " at a=" << a << " txHeight=" << h;
            break;
        }
    }
    EXPECT_GT(found, 0) << "no height with a grazing angle of exactly 20 degrees was found";
}

// Any finite inputs, however extreme, give a finite voltage that is not negative, or one of
// the model's errors; the errors and the values are those of the plain evaluation.
TEST(PointVoltage, ExtremeScenariosGiveANumberOrAnError) {
    const std::array<double, 13> factors{0.0,   -0.0,  kDenormMin, 1e-300, 1e-124, 0.1,       1.0,
                                         377.0, 1e124, 1e200,      1e300,  1e308,  kDoubleMax};
    const std::array<double, 9> wavelengths{8.57, 0.693, 0.0,   kDenormMin, 1e-300,
                                            1e-9, 1e9,   1e300, kDoubleMax};
    const std::array<double, 9> heights{0.0,   1.0,        5.0,        0.2, 1e9,
                                        1e300, kDoubleMax, kDenormMin, 36.4};
    const std::array<std::int32_t, 8> angles{kIntMin, -100, 0, 30, 90, 100, 1'000'000, kIntMax};
    const std::array<std::int32_t, 7> percents{kIntMin, -1, 0, 50, 100, 1'000'000, kIntMax};
    const std::array<std::int32_t, 8> points{kIntMin, -60000, -1, 0, 1, 100, 60000, kIntMax};

    std::mt19937_64 rng(20240611);
    const auto pick = [&rng](const auto& values) {
        std::uniform_int_distribution<std::size_t> index(0, values.size() - 1);
        return values[index(rng)];
    };
    const auto signed_ = [&rng](double value) {
        return std::bernoulli_distribution(0.25)(rng) ? -value : value;
    };
    for (int i = 0; i < 20000; ++i) {
        const Scenario s{.lambda = signed_(pick(wavelengths)),
                         .P = signed_(pick(factors)),
                         .Gt = signed_(pick(factors)),
                         .Z0 =
                             std::bernoulli_distribution(0.7)(rng) ? 377.0 : signed_(pick(factors)),
                         .txHeight = signed_(pick(heights)),
                         .tiltDeg = pick(angles),
                         .reflectivityPct = pick(percents),
                         .groundOn = std::bernoulli_distribution(0.7)(rng),
                         .echoOnly = std::bernoulli_distribution(0.2)(rng),
                         .isotropic = std::bernoulli_distribution(0.3)(rng)};
        const std::int32_t a = pick(points);
        const std::int32_t b = pick(points);
        const std::string where = describe(s, a, b);

        std::optional<Expected> expected;
        std::string expectedError;
        try {
            expected = reference(s, a, b);
        } catch (const Error& e) {
            expectedError = e.what();
        }
        try {
            const double u = pointVoltage(s, a, b);
            ASSERT_TRUE(std::isfinite(u) && u >= 0.0) << u << " for " << where;
            ASSERT_TRUE(expected.has_value()) << "no " << expectedError << " for " << where;
            // Far out, the tilt's rounding in double outweighs the last bits of the rest.
            if (s.tiltDeg >= -100 && s.tiltDeg <= 100) {
                expectAgrees(u, *expected, where);
            }
        } catch (const Error& e) {
            ASSERT_FALSE(expected.has_value()) << e.what() << " for " << where;
            EXPECT_EQ(e.what(), expectedError) << where;
        }
    }
}

} // namespace
