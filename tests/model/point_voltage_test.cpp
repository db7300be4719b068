#include "model/checked_math.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tamvela::Error;
using tamvela::pointVoltage;
using tamvela::Scenario;

constexpr double kPi = std::numbers::pi;
constexpr long double kPiL = std::numbers::pi_v<long double>;
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr double kDoubleMax = std::numeric_limits<double>::max();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

// What the reference evaluation gives: the voltage; the largest value the sum of the two rays
// could reach (their amplitudes before reflection factor and pattern), which is the yardstick
// for rounding differences when the rays nearly cancel; and how far the phase may move when
// the path lengths round differently in their last bits, as they may when the squares are
// formed in double rather than in long double.
struct Expected {
    double voltage = 0.0;
    double scale = 0.0;
    double phaseSlack = 0.0;
};

// The steps of docs/model.md written out plainly as the independent yardstick: every named quantity
// (d1, d2, phi, el1, el2, u1, u2, g, U) is held as a double, the arithmetic between them runs
// in long double, and a value that does not fit a double raises the model's errors.
// flipPhaseTurn turns the phase on the wrong side of 20 degrees, to show that a test can
// tell the two rules apart.
Expected reference(const Scenario& s, double a, double b, bool flipPhaseTurn = false) {
    using tamvela::storeDouble;
    // At the antenna and its image a path is 0 long: no voltage.
    if (a == 0 && (b == s.txHeight || b == -s.txHeight)) {
        return {};
    }
    const long double aL = a;
    const long double bL = b;
    const long double h = s.txHeight;
    const double d1 = storeDouble(std::sqrt((bL - h) * (bL - h) + aL * aL));
    const double d2 = storeDouble(std::sqrt((bL + h) * (bL + h) + aL * aL));

    const long double lambda = s.lambda;
    const long double pathDifference = static_cast<long double>(d1) - d2;
    if (lambda == 0.0L) {
        if (pathDifference == 0.0L) {
            tamvela::throwInvalidOperation();
        }
        tamvela::throwDivisionByZero();
    }
    double phi = storeDouble(pathDifference / lambda * 2 * kPiL);
    const auto ulp = [](double x) { return std::nextafter(x, kDoubleMax * 2) - x; };
    const double phaseSlack = static_cast<double>(std::fmin(
        4 * (ulp(d1) + ulp(d2)) / std::fabs(lambda) * 2 * kPiL + 1e-15L * std::fabs(phi), 1.0L));
    // At distance 0 the rays go straight up or down: the limits of the arc tangents.
    const auto elevation = [aL](long double rise) {
        return aL == 0 ? std::copysign(kPi / 2, static_cast<double>(rise))
                       : storeDouble(std::atan(rise / aL));
    };
    const double el1 = elevation(bL - h);
    const double el2 = -elevation(bL + h);

    const long double power = static_cast<long double>(s.P) * s.Gt * s.Z0 / 4 / kPiL;
    const auto ray = [&](double d) {
        const long double radicand = power / d / d;
        if (radicand < 0.0L) {
            tamvela::throwInvalidOperation();
        }
        return storeDouble(std::sqrt(radicand) * lambda / 2 / kPiL / 10);
    };
    double u1 = ray(d1);
    if (s.echoOnly) {
        u1 = 0.0;
    }
    double u2 = s.groundOn ? ray(d2) : 0.0;
    u2 = storeDouble(s.reflectivityPct * static_cast<long double>(u2) / 100);
    const double scale = storeDouble(
        std::fmin((std::fabs(static_cast<long double>(u1)) + std::fabs(u2)) * 1e6L, kDoubleMax));

    const long double g = storeDouble(std::fabs(el2 / kPiL * 180));
    const bool turn = (g < 20) != flipPhaseTurn;
    if (g < 20) {
        u2 = storeDouble((0.002L * g * g - 0.09L * g + 1) * u2);
    } else {
        u2 = storeDouble((-0.000125L * g * g + 0.0199L * g - 0.348L) * u2);
    }
    if (turn) {
        phi = storeDouble(phi + kPiL);
    }
    if (!s.isotropic) {
        const long double t = s.tiltDeg * kPiL / 180;
        u1 = storeDouble(std::cos(t + el1) * u1);
        u2 = storeDouble(std::cos(t + el2) * u2);
    }
    const long double m1 = std::fabs(u1);
    const long double m2 = std::fabs(u2);
    const long double sum =
        m1 * m1 + m2 * m2 + 2 * m1 * m2 * std::cos(static_cast<long double>(phi));
    return {storeDouble(std::sqrt(std::fabs(sum)) * 1'000'000), scale, phaseSlack};
}

// Rounding differences between the model and the reference: judged on the square of the
// voltage, as its square root magnifies the last bits near an interference null, against
// the square of the largest sum the rays could reach.
constexpr double kRelativeTolerance = 1e-13;

void expectClose(double actual, double expected, double scale, double phaseSlack,
                 const std::string& where) {
    const long double difference = (static_cast<long double>(actual) - expected) *
                                   (static_cast<long double>(actual) + expected);
    const long double allowed =
        (kRelativeTolerance + phaseSlack) * static_cast<long double>(scale) * scale;
    EXPECT_LE(std::fabs(difference), allowed)
        << "voltage " << actual << " against " << expected << " for " << where;
}

void expectAgrees(double actual, const Expected& expected, const std::string& where) {
    expectClose(actual, expected.voltage, expected.scale, expected.phaseSlack, where);
}

std::string describe(const Scenario& s, double a, double b) {
    std::ostringstream out;
    out << std::setprecision(17) << "lambda=" << s.lambda << " P=" << s.P << " Gt=" << s.Gt
        << " Z0=" << s.Z0 << " txHeight=" << s.txHeight << " tilt=" << s.tiltDeg
        << " refl=" << s.reflectivityPct << " ground=" << s.groundOn << " echo=" << s.echoOnly
        << " iso=" << s.isotropic << " a=" << a << " b=" << b;
    return out.str();
}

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

// Scenarios that each switch on one part of the model, for grids of points.
std::vector<Scenario> variedScenarios() {
    return {
        {},
        {.isotropic = true},
        {.echoOnly = true},
        {.groundOn = false},
        {.groundOn = false, .echoOnly = true},
        {.reflectivityPct = 50},
        {.lambda = 0.693},
        {.lambda = 11.1, .txHeight = 5.0, .tiltDeg = -100},
        {.lambda = 7.5, .txHeight = 0.0, .tiltDeg = 100},
        {.txHeight = 0.2, .tiltDeg = 0},
        {.P = 25.0, .Gt = 4.0, .tiltDeg = 90},
        {.P = -0.1, .Gt = -0.3},
    };
}

const std::array<std::int32_t, 11> kDistances{kIntMin, -60000, -1000, -37,   -1,     1,
                                              2,       333,    1000,  60000, kIntMax};
const std::array<std::int32_t, 10> kHeights{kIntMin, -300, -10, -1, 0, 1, 7, 50, 300, kIntMax};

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
