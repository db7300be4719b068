#pragma once
// The point model's steps written out a second time as the yardstick its tests measure it by,
// with the grids of scenarios and points those tests walk.

#include "model/checked_math.h"
#include "model/error.h"
#include "model/scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace tamvela::testing {

inline constexpr double kPi = std::numbers::pi;
inline constexpr long double kPiL = std::numbers::pi_v<long double>;
inline constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
inline constexpr double kDoubleMax = std::numeric_limits<double>::max();
inline constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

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
inline Expected reference(const Scenario& s, double a, double b, bool flipPhaseTurn = false) {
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
inline constexpr double kRelativeTolerance = 1e-13;

inline void expectClose(double actual, double expected, double scale, double phaseSlack,
                        const std::string& where) {
    const long double difference = (static_cast<long double>(actual) - expected) *
                                   (static_cast<long double>(actual) + expected);
    const long double allowed =
        (kRelativeTolerance + phaseSlack) * static_cast<long double>(scale) * scale;
    EXPECT_LE(std::fabs(difference), allowed)
        << "voltage " << actual << " against " << expected << " for " << where;
}

inline void expectAgrees(double actual, const Expected& expected, const std::string& where) {
    expectClose(actual, expected.voltage, expected.scale, expected.phaseSlack, where);
}

inline std::string describe(const Scenario& s, double a, double b) {
    std::ostringstream out;
    out << std::setprecision(17) << "lambda=" << s.lambda << " P=" << s.P << " Gt=" << s.Gt
        << " Z0=" << s.Z0 << " txHeight=" << s.txHeight << " tilt=" << s.tiltDeg
        << " refl=" << s.reflectivityPct << " ground=" << s.groundOn << " echo=" << s.echoOnly
        << " iso=" << s.isotropic << " a=" << a << " b=" << b;
    return out.str();
}

// Scenarios that each switch on one part of the model, for grids of points.
inline std::vector<Scenario> variedScenarios() {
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

inline const std::array<std::int32_t, 11> kDistances{kIntMin, -60000, -1000, -37,   -1,     1,
                                                     2,       333,    1000,  60000, kIntMax};
inline const std::array<std::int32_t, 10> kHeights{kIntMin, -300, -10, -1,  0,
                                                   1,       7,    50,  300, kIntMax};

} // namespace tamvela::testing
