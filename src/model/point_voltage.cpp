#include "point_voltage.h"

#include "checked_math.h"
#include "error.h"
#include "ground_reflection.h"
#include "receiver.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

// The point model as docs/model.md states it; "step" below means one of its numbered steps.

namespace tamvela {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr long double kPiL = std::numbers::pi_v<long double>;

// Each stage below has a double form for ordinary magnitudes, where nothing can overflow or
// lose its value to underflow, and a long double form with a check at every store for the
// rest. The bounds choose the arithmetic, never the result: both forms of a stage agree but
// for the last bits, and a stage's choice does not depend on the others'.
constexpr double kOrdinaryRayVolts = 1e140;

// The quantities of one evaluation, each held as a double.
struct Evaluation {
    double d1;
    double d2;
    double phi;
    double el1;
    double el2;
    double u1;
    double u2;
};

// The elevation of a ray that rises by rise over the distance a: straight up or down at distance
// 0, the limit of atan(rise / a) as a falls to 0.
double elevation(double rise, double a) {
    if (a == 0) {
        return std::copysign(kPi / 2, rise);
    }
    return std::atan(rise / a);
}

// Step 2: path lengths d1 and d2, phase difference phi, elevation angles el1 and el2.
void geometryInDouble(const Scenario& s, double a, double b, Evaluation& e) {
    const double ad = a;
    const double below = b - s.txHeight;
    const double above = b + s.txHeight;
    // Straight above the antenna the paths are the heights' differences, without squares that
    // could underflow.
    e.d1 = ad == 0 ? std::fabs(below) : std::sqrt(below * below + ad * ad);
    e.d2 = ad == 0 ? std::fabs(above) : std::sqrt(above * above + ad * ad);
    e.phi = (e.d1 - e.d2) / s.lambda * 2 * kPi;
    e.el1 = elevation(below, ad);
    e.el2 = -elevation(above, ad);
}

void geometryExtended(const Scenario& s, double a, double b, Evaluation& e) {
    const long double aL = a;
    const long double bL = b;
    const long double h = s.txHeight;
    e.d1 = storeDouble(std::sqrt((bL - h) * (bL - h) + aL * aL));
    e.d2 = storeDouble(std::sqrt((bL + h) * (bL + h) + aL * aL));
    const long double lambda = s.lambda;
    const long double pathDifference = static_cast<long double>(e.d1) - e.d2;
    if (lambda == 0.0L) {
        if (pathDifference == 0.0L) {
            throwInvalidOperation(); // 0 / 0
        }
        throwDivisionByZero();
    }
    e.phi = storeDouble(pathDifference / lambda * 2 * kPiL);
    if (a == 0) {
        e.el1 = elevation(b - s.txHeight, 0);
        e.el2 = -elevation(b + s.txHeight, 0);
        return;
    }
    e.el1 = std::atan(storeDouble((bL - h) / aL));
    e.el2 = -std::atan(storeDouble((bL + h) / aL));
}

// Step 3: the rays' free-space amplitudes u1 and u2 from the ray power (rayPower). The square
// root of the direct ray is taken at every evaluation, so a negative power fails whatever
// echoOnly and groundOn say.
void amplitudesInDouble(const Scenario& s, double power, Evaluation& e) {
    if (power < 0) {
        throwInvalidOperation();
    }
    const double toVolts = rayVoltsPerRootPower<double>(s);
    e.u1 = s.echoOnly ? 0.0 : std::sqrt(power / e.d1 / e.d1) * toVolts;
    e.u2 = s.groundOn ? std::sqrt(power / e.d2 / e.d2) * toVolts : 0.0;
}

void amplitudesExtended(const Scenario& s, long double power, Evaluation& e) {
    const long double toVolts = rayVoltsPerRootPower<long double>(s);
    const auto ray = [&](double d) {
        const long double radicand = power / d / d;
        if (radicand < 0) {
            throwInvalidOperation();
        }
        return storeDouble(std::sqrt(radicand) * toVolts);
    };
    e.u1 = ray(e.d1);
    if (s.echoOnly) {
        e.u1 = 0.0;
    }
    e.u2 = s.groundOn ? ray(e.d2) : 0.0;
}

// Step 5 with the model's curve: the reflection factor f(g) and the half turn below 20 degrees.
void reflectOffCurve(Evaluation& e) {
    const double g = std::fabs(e.el2 / kPi * 180.0);
    if (g < 20.0) {
        e.u2 = (0.002 * g * g - 0.09 * g + 1.0) * e.u2;
        e.phi = e.phi + kPi;
    } else {
        e.u2 = (-0.000125 * g * g + 0.0199 * g - 0.348) * e.u2;
    }
}

// Step 5 with Fresnel's ground: |Gamma| times the roughness factor, and the phase turned by
// arg Gamma. Also where the ground does not reflect (u2 is 0 there), so that bad ground constants
// fail whatever groundOn says.
void reflectOffFresnelGround(const Scenario& s, Evaluation& e) {
    const double psi = std::fabs(e.el2);
    const std::complex<double> gamma = fresnelReflection(
        s.groundPermittivity, s.groundConductivitySPerM, s.lambda, psi, s.polarisation);
    const double factor = std::abs(gamma) * roughnessFactor(s.roughnessM, psi, s.lambda);
    e.u2 = factor * e.u2;
    e.phi = e.phi + std::arg(gamma);
}

// Steps 4 to 7: reflectivity, grazing angle and reflection factor, pattern, magnitudes.
// Step 4 runs in long double, where 100 % gives back the very same amplitude, so that equal
// rays still cancel exactly (in double, x * 100 / 100 is not always x); 100 % is common
// enough to skip the arithmetic. After step 4 nothing can overflow, as the factor and the
// pattern are at most 1 in magnitude.
void shapeRays(const Scenario& s, Evaluation& e) {
    if (s.reflectivityPct != 100) {
        e.u2 = storeDouble(s.reflectivityPct * static_cast<long double>(e.u2) / 100);
    }
    if (s.groundKind == GroundKind::Fresnel) {
        reflectOffFresnelGround(s, e);
    } else {
        reflectOffCurve(e);
    }
    if (!s.isotropic) {
        const double t = s.tiltDeg * kPi / 180.0;
        e.u1 = std::cos(t + e.el1) * e.u1;
        e.u2 = std::cos(t + e.el2) * e.u2;
    }
    e.u1 = std::fabs(e.u1);
    e.u2 = std::fabs(e.u2);
}

// Step 8: the sum U of the two rays. The squares of very weak rays would lose their precision among
// the subnormal doubles and those of very strong ones overflow, so these are summed in long double.
double sumOfRays(const Evaluation& e) {
    const double larger = std::max(e.u1, e.u2);
    if (larger == 0.0 || (larger > 1 / kOrdinaryRayVolts && larger < kOrdinaryRayVolts)) {
        const double sum = e.u1 * e.u1 + e.u2 * e.u2 + 2 * e.u1 * e.u2 * std::cos(e.phi);
        return std::sqrt(std::fabs(sum)) * 1'000'000;
    }
    const long double u1 = e.u1;
    const long double u2 = e.u2;
    const long double sum = u1 * u1 + u2 * u2 + 2 * u1 * u2 * std::cos(e.phi);
    return storeDouble(std::sqrt(std::fabs(sum)) * 1'000'000);
}

// The product under the rays' square roots in step 3, in double and in long double, and whether
// one of its factors is exactly 0.
struct RayPower {
    double inDouble;
    long double extended;
    bool exactZero;
};

RayPower powerOfRays(const Scenario& s) {
    const bool friis = s.receiverKind == ReceiverKind::Friis;
    const double rxFactor = friis ? receiverFactor(s.rxGainDbi, s.rxLossesDb) : 1.0;
    const double last = friis ? rxFactor : s.Z0; // the ray power's factor after P and Gt
    return {rayPower<double>(s, rxFactor), rayPower<long double>(s, rxFactor),
            s.P == 0.0 || s.Gt == 0.0 || last == 0.0};
}

} // namespace

bool finiteScenario(const Scenario& s) {
    return std::isfinite(s.lambda) && std::isfinite(s.P) && std::isfinite(s.Gt) &&
           std::isfinite(s.Z0) && std::isfinite(s.txHeight);
}

bool ordinaryGeometry(const Scenario& s) {
    return std::fabs(s.txHeight) < kOrdinaryHeightM && std::fabs(s.lambda) < kOrdinaryWavelengthM &&
           std::fabs(s.lambda) > 1 / kOrdinaryWavelengthM;
}

double pointVoltage(const Scenario& s, double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        throwInvalidOperation();
    }
    // At the antenna itself, and at its image below the ground, a ray's path is 0 long: there
    // the model has no voltage. Elsewhere at distance 0 it takes its limit, straight up or down.
    if (a == 0 && (b == s.txHeight || b == -s.txHeight)) {
        return 0.0;
    }
    if (!finiteScenario(s)) {
        throwInvalidOperation();
    }
    Evaluation e{};
    const bool ordinary = ordinaryGeometry(s) && std::fabs(a) <= kOrdinaryCoordinateM &&
                          std::fabs(b) <= kOrdinaryCoordinateM;
    if (ordinary) {
        geometryInDouble(s, a, b, e);
    } else {
        geometryExtended(s, a, b, e);
    }
    // In double the product can overflow or vanish; then it is taken in long double, where the
    // product of three or four finite doubles always fits.
    const RayPower power = powerOfRays(s);
    const double magnitude = std::fabs(power.inDouble);
    if (ordinary && ((magnitude > 1 / kOrdinaryPower && magnitude < kOrdinaryPower) ||
                     (magnitude == 0.0 && power.exactZero))) {
        amplitudesInDouble(s, power.inDouble, e);
    } else {
        amplitudesExtended(s, power.extended, e);
    }
    shapeRays(s, e);
    return sumOfRays(e);
}

} // namespace tamvela
