/*
 * Holds the reflection of a radio wave off the ground against worked values, limiting cases and
 * refused input. A ground's constants and a grazing angle go to fresnelReflection, through gammaOf
 * where the angle is in degrees, and the complex factor that comes back is compared by magnitude,
 * phase or distance from a known limit. The complex permittivity and the loss to a rough surface
 * are also tested on their own.
 */
#include "model/error.h"
#include "model/ground_reflection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>

namespace {

using tamvela::Error;
using tamvela::fresnelReflection;
using tamvela::Polarisation;
using tamvela::roughnessFactor;

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double radians(double degrees) {
    return degrees * kPi / 180.0;
}

// The grounds of the worked values in docs/model.md.
struct Ground {
    // Relative to vacuum, so 1 is like air and less is refused. The three fields are filled by
    // position, as in {15.0, sigma, 8.57}, so their order must stay.
    double permittivity;
    double conductivity;
    double wavelength;
};

// Wet ground at 2.4 GHz by P.2040's formulas, and sea water at 35 MHz on the window's 8.57 m.
const Ground kWetAt2400{30.0 * std::pow(2.4, -0.4), 0.15 * std::pow(2.4, 1.3), 299.792458 / 2400};
// Here 60·σ·λ = 60·5·8.57 = 2571 dwarfs the permittivity of 70, so sea water at this wavelength is
// close to a conductor; wet ground at 2.4 GHz (3.5 against 21.1) is not.
const Ground kSeaAt35{70.0, 5.0, 8.57};

// The angle is measured up from the ground: 0 runs along it, 90 falls straight down.
std::complex<double> gammaOf(const Ground& g, double grazingDeg, Polarisation p) {
    return fresnelReflection(g.permittivity, g.conductivity, g.wavelength, radians(grazingDeg), p);
}

TEST(FresnelReflection, ComplexPermittivityOfWetGroundAt2400MHz) {
    const auto eps = tamvela::complexPermittivity(kWetAt2400.permittivity, kWetAt2400.conductivity,
                                                  kWetAt2400.wavelength);
    // εc = εr − j·60·σ·λ: 30·2.4^−0.4 = 21.1367, and 60·0.468129·0.124914 = 3.50854, negative for
    // a loss.
    EXPECT_NEAR(eps.real(), 21.1367, 5e-5);
    EXPECT_NEAR(eps.imag(), -3.50854, 5e-6);
}

// |Γ| to five places and arg Γ to a thousandth of a degree, worked by hand in docs/model.md.
TEST(FresnelReflection, WorkedValuesOfTwoGroundsAndBothPolarisations) {
    struct Case {
        const Ground* ground;
        double grazingDeg;
        Polarisation polarisation;
        double magnitude;
        double argumentDeg;
    };
    const auto v = Polarisation::Vertical;
    const auto h = Polarisation::Horizontal;
    const Case cases[] = {
        {&kWetAt2400, 1, v, 0.84766, -179.254}, {&kWetAt2400, 1, h, 0.99234, 179.962},
        {&kWetAt2400, 10, v, 0.10507, -158.312}, {&kWetAt2400, 10, h, 0.92634, 179.621},
        {&kWetAt2400, 30, v, 0.40584, -4.690},  {&kWetAt2400, 30, h, 0.80257, 178.915},
        {&kSeaAt35, 1, v, 0.41057, -99.953},    {&kSeaAt35, 1, h, 0.99951, 179.972},
        {&kSeaAt35, 10, v, 0.85034, -9.114},    {&kSeaAt35, 10, h, 0.99511, 179.726},
        {&kSeaAt35, 30, v, 0.94506, -3.153},    {&kSeaAt35, 30, h, 0.98597, 179.212},
    };
    for (const auto& c : cases) {
        const auto gamma = gammaOf(*c.ground, c.grazingDeg, c.polarisation);
        EXPECT_NEAR(std::abs(gamma), c.magnitude, 5e-6)
            << c.grazingDeg << " deg, " << static_cast<int>(c.polarisation);
        // std::arg gives −180 to 180 degrees and this is a plain difference, so an expected value
        // near half a turn must carry the sign arg returns: 179.962 and −179.254 are under a
        // degree apart on the circle but about 359 here.
        EXPECT_NEAR(std::arg(gamma) * 180 / kPi, c.argumentDeg, 5e-4)
            << c.grazingDeg << " deg, " << static_cast<int>(c.polarisation);
    }
}

// Vertical polarisation reflects least at the pseudo-Brewster angle, 12.19 degrees for wet
// ground at 2.4 GHz, and turns its phase there by about a quarter turn.
TEST(FresnelReflection, PseudoBrewsterAngleOfWetGroundAt2400MHz) {
    double leastMagnitude = 2.0;
    double leastAtDeg = 0.0;
    for (int step = 0; step <= 9000; ++step) {
        const double deg = step / 100.0;
        const double magnitude = std::abs(gammaOf(kWetAt2400, deg, Polarisation::Vertical));
        if (magnitude < leastMagnitude) {
            leastMagnitude = magnitude;
            leastAtDeg = deg;
        }
    }
    // The minimum is sought on a grid of 0.01 degree, so the tolerance lets it fall one step to
    // either side of 12.19.
    EXPECT_NEAR(leastAtDeg, 12.19, 0.011);
    EXPECT_NEAR(leastMagnitude, 0.03923, 5e-5);
    // The phase goes from near −180 degrees below this angle to near 0 above it (−158 at 10
    // degrees, −4.7 at 30), so here it must be about −90, give or take 45.
    const double turnDeg = std::arg(gammaOf(kWetAt2400, 12.19, Polarisation::Vertical)) * 180 / kPi;
    EXPECT_GT(turnDeg, -135.0);
    EXPECT_LT(turnDeg, -45.0);
}

// At grazing incidence every ground reflects whole with the phase turned half round.
TEST(FresnelReflection, GrazingIncidenceReflectsWholeAndTurnsThePhaseHalfRound) {
    const Ground grounds[] = {kWetAt2400, kSeaAt35, {3.0, 0.0001, 8.57}, {80.0, 0.003, 0.3}};
    for (const auto& g : grounds) {
        for (const auto p : {Polarisation::Vertical, Polarisation::Horizontal}) {
            const auto atZero = fresnelReflection(g.permittivity, g.conductivity, g.wavelength, 0, p);
            EXPECT_NEAR(atZero.real(), -1.0, 1e-15);
            EXPECT_NEAR(atZero.imag(), 0.0, 1e-15);
            const auto nearZero =
                fresnelReflection(g.permittivity, g.conductivity, g.wavelength, 1e-9, p);
            // Just off zero the result must not jump. Sea water in vertical polarisation strays
            // most, by about 2·√|εc|·ψ = 1e-7, well inside the tolerance.
            EXPECT_NEAR(std::abs(nearZero + 1.0), 0.0, 1e-6) << g.permittivity;
        }
    }
}

// A perfect conductor reflects whole at every angle: vertical polarisation as it came, the
// horizontal turned half round. The huge εc also shows the arithmetic does not overflow.
TEST(FresnelReflection, PerfectConductorReflectsWhole) {
    // For the largest double even 60·σ·λ lies beyond a double's range, and the factor must still
    // come out finite.
    for (const double sigma : {1e12, 1e300, std::numeric_limits<double>::max()}) {
        // 0 degrees is left out: there the vertical factor is −1, as for other grounds, and not 1.
        for (const double deg : {1.0, 30.0, 90.0}) {
            const auto v = gammaOf({15.0, sigma, 8.57}, deg, Polarisation::Vertical);
            const auto h = gammaOf({15.0, sigma, 8.57}, deg, Polarisation::Horizontal);
            EXPECT_NEAR(std::abs(v - 1.0), 0.0, 1e-4) << sigma << " at " << deg;
            EXPECT_NEAR(std::abs(h + 1.0), 0.0, 1e-4) << sigma << " at " << deg;
        }
    }
}

// A ground like air (εr = 1, σ = 0) reflects nothing, also at grazing incidence where the
// formula would be 0 / 0.
TEST(FresnelReflection, AGroundLikeAirReflectsNothing) {
    for (const double deg : {0.0, 5.0, 90.0}) {
        for (const auto p : {Polarisation::Vertical, Polarisation::Horizontal}) {
            EXPECT_EQ(gammaOf({1.0, 0.0, 1.0}, deg, p), std::complex<double>(0.0, 0.0)) << deg;
        }
    }
}

// No ground, of any constants, reflects more than it receives.
TEST(FresnelReflection, MagnitudeNeverExceedsOne) {
    // The fixed seed repeats the same grounds in each run with one standard library, so a failure
    // can be reproduced.
    std::mt19937 random(36);
    std::uniform_real_distribution<double> decades(-6.0, 6.0);
    std::uniform_real_distribution<double> angle(0.0, kPi / 2);
    for (int i = 0; i < 2000; ++i) {
        const double eps = 1.0 + std::pow(10.0, decades(random));
        const double sigma = std::pow(10.0, decades(random));
        const double lambda = std::pow(10.0, decades(random) / 2);
        const double psi = angle(random);
        for (const auto p : {Polarisation::Vertical, Polarisation::Horizontal}) {
            // Horizontal polarisation near grazing comes so close to 1 that rounding may carry it
            // past, hence the slack.
            EXPECT_LE(std::abs(fresnelReflection(eps, sigma, lambda, psi, p)), 1.0 + 1e-12)
                << eps << " " << sigma << " " << lambda << " " << psi;
        }
    }
}

TEST(FresnelReflection, BadGroundsAndAnglesAreInvalidOperations) {
    struct Case {
        double permittivity;
        double conductivity;
        double wavelength;
        double grazingRad;
    };
    // Each row spoils one value and leaves the others valid, so an error can be traced to that
    // value. NaN has rows of its own because it fails every ordering comparison: a check like x <
    // 1 alone would let it by.
    const Case cases[] = {
        {0.999, 0.01, 1.0, 0.1}, {-5.0, 0.01, 1.0, 0.1},  {15.0, -1e-9, 1.0, 0.1},
        {kNaN, 0.01, 1.0, 0.1},  {kInf, 0.01, 1.0, 0.1},  {15.0, kInf, 1.0, 0.1},
        {15.0, kNaN, 1.0, 0.1},  {15.0, 0.01, 0.0, 0.1},  {15.0, 0.01, -1.0, 0.1},
        {15.0, 0.01, kInf, 0.1}, {15.0, 0.01, 1.0, -1e-9}, {15.0, 0.01, 1.0, kPi / 2 + 1e-9},
        {15.0, 0.01, 1.0, kNaN},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(fresnelReflection(c.permittivity, c.conductivity, c.wavelength, c.grazingRad,
                                       Polarisation::Vertical),
                     Error)
            << c.permittivity << " " << c.conductivity << " " << c.wavelength << " " << c.grazingRad;
    }
    // A number that names no polarisation must raise too, not fall through to one of the two
    // formulas.
    EXPECT_THROW(fresnelReflection(15.0, 0.01, 1.0, 0.1, static_cast<Polarisation>(7)), Error);
    EXPECT_THROW(tamvela::complexPermittivity(15.0, -1.0, 1.0), Error);
}

TEST(RoughnessFactor, WorkedValueAndItsEdges) {
    // σh = 2 cm at 30 degrees and 2.4 GHz: π·0.02·0.5 / 0.124914 = 0.251501, exp(−8·x²).
    EXPECT_NEAR(roughnessFactor(0.02, radians(30), kWetAt2400.wavelength), 0.602888, 5e-7);
    EXPECT_EQ(roughnessFactor(0.0, radians(60), 0.1), 1.0);
    EXPECT_EQ(roughnessFactor(5.0, 0.0, 0.1), 1.0);
    // The quotient is too large for a double, yet the factor's limit is exp(−∞) = 0, so this is a
    // result and not an error.
    EXPECT_EQ(roughnessFactor(1e300, radians(60), 1e-300), 0.0);
    // A steeper wave loses more to the same roughness: about 0.976 is left at 10 degrees, 0.912 at
    // 20.
    EXPECT_GT(roughnessFactor(0.01, radians(10), 0.1), roughnessFactor(0.01, radians(20), 0.1));
    for (const double bad : {-0.01, kNaN, kInf}) {
        EXPECT_THROW(roughnessFactor(bad, 0.1, 0.1), Error) << bad;
    }
    EXPECT_THROW(roughnessFactor(0.01, 0.1, 0.0), Error);
    EXPECT_THROW(roughnessFactor(0.01, -0.1, 0.1), Error);
}

} // namespace
