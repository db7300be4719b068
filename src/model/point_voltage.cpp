#include "point_voltage.h"

#include "checked_math.h"
#include "error.h"

#include <cmath>
#include <numbers>

namespace tamvela {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr long double kPiL = std::numbers::pi_v<long double>;

// Beyond these bounds a double intermediate could overflow or lose its value to underflow,
// so the evaluation switches to the extended-precision path.
constexpr double kFastLimit = 1e250;

// The steps after the path lengths, shared by both paths: reflection, pattern and sum.
struct Rays {
    double phi;
    double el1;
    double el2;
    double u1;
    double u2;
};

// Steps 8 to 11: grazing angle, reflection factor, directional pattern, magnitudes.
void shapeRays(const Scenario& s, Rays& r) {
    const double g = std::fabs(r.el2 / kPi * 180.0);
    if (g < 20.0) {
        r.u2 = (0.002 * g * g - 0.09 * g + 1.0) * r.u2;
        r.phi = r.phi + kPi;
    } else {
        r.u2 = (-0.000125 * g * g + 0.0199 * g - 0.348) * r.u2;
    }
    if (!s.isotropic) {
        const double t = s.tiltDeg * kPi / 180.0;
        r.u1 = std::cos(t + r.el1) * r.u1;
        r.u2 = std::cos(t + r.el2) * r.u2;
    }
    r.u1 = std::fabs(r.u1);
    r.u2 = std::fabs(r.u2);
}

bool finiteScenario(const Scenario& s) {
    return std::isfinite(s.lambda) && std::isfinite(s.P) && std::isfinite(s.Gt) &&
           std::isfinite(s.Z0) && std::isfinite(s.txHeight);
}

// Everything in extended precision with a check at every operation that can fail. Used
// for inputs whose magnitudes could overflow or underflow a double on the way.
double pointVoltageExtended(const Scenario& s, std::int32_t a, std::int32_t b) {
    const long double aL = a;
    const long double bL = b;
    const long double h = s.txHeight;
    const double d1 = storeDouble(std::sqrt((bL - h) * (bL - h) + aL * aL));
    const double d2 = storeDouble(std::sqrt((bL + h) * (bL + h) + aL * aL));

    const long double lambda = s.lambda;
    if (lambda == 0.0L) {
        if (d1 - d2 == 0.0) {
            throwInvalidOperation();
        }
        throwDivisionByZero();
    }
    Rays r{};
    r.phi = storeDouble((static_cast<long double>(d1) - d2) / lambda * 2 * kPiL);
    r.el1 = std::atan(storeDouble((bL - h) / aL));
    r.el2 = -std::atan(storeDouble((bL + h) / aL));

    const long double power = static_cast<long double>(s.P) * s.Gt * s.Z0 / 4 / kPiL;
    const auto ray = [&](double d) {
        const long double radicand = power / d / d;
        if (std::isnan(radicand) || radicand < 0) {
            throwInvalidOperation();
        }
        return storeDouble(std::sqrt(radicand) * lambda / 2 / kPiL / 10);
    };
    r.u1 = ray(d1);
    if (s.echoOnly) {
        r.u1 = 0;
    }
    r.u2 = s.groundOn ? ray(d2) : 0.0;
    r.u2 = storeDouble(static_cast<long double>(s.reflectivityPct) * r.u2 / 100);

    shapeRays(s, r);
    const long double u1 = r.u1;
    const long double u2 = r.u2;
    const long double sum = u1 * u1 + u2 * u2 + 2 * u1 * u2 * std::cos(r.phi);
    return storeDouble(std::sqrt(std::fabs(sum)) * 1'000'000);
}

} // namespace

double pointVoltage(const Scenario& s, std::int32_t a, std::int32_t b) {
    if (a == 0) {
        return 0.0;
    }
    if (!finiteScenario(s)) {
        throwInvalidOperation();
    }
    const double power = s.P * s.Gt * s.Z0 / 4 / kPi;
    const double magnitude = std::fabs(power);
    const bool exactZero = s.P == 0.0 || s.Gt == 0.0 || s.Z0 == 0.0;
    const bool fast = ((magnitude < kFastLimit && magnitude > 1 / kFastLimit) || exactZero) &&
                      std::fabs(s.txHeight) < 1e9 && std::fabs(s.lambda) > 1e-9 &&
                      std::fabs(s.lambda) < 1e9 && std::abs(s.reflectivityPct) < 1'000'000;
    if (!fast) {
        return pointVoltageExtended(s, a, b);
    }
    if (power < 0) {
        throwInvalidOperation(); // the square root of the direct ray, taken at every evaluation
    }

    // Steps 2 to 7 in double: within the bounds above nothing can overflow or vanish.
    const double ad = a;
    const double bd = b;
    const double below = bd - s.txHeight;
    const double above = bd + s.txHeight;
    const double d1 = std::sqrt(below * below + ad * ad);
    const double d2 = std::sqrt(above * above + ad * ad);

    Rays r{};
    r.phi = (d1 - d2) / s.lambda * 2 * kPi;
    r.el1 = std::atan(below / ad);
    r.el2 = -std::atan(above / ad);
    const double toVolts = s.lambda / 2 / kPi / 10;
    r.u1 = s.echoOnly ? 0.0 : std::sqrt(power / d1 / d1) * toVolts;
    r.u2 = s.groundOn ? std::sqrt(power / d2 / d2) * toVolts : 0.0;
    r.u2 = s.reflectivityPct * r.u2 / 100;

    shapeRays(s, r);
    const double sum = r.u1 * r.u1 + r.u2 * r.u2 + 2 * r.u1 * r.u2 * std::cos(r.phi);
    return std::sqrt(std::fabs(sum)) * 1'000'000;
}

} // namespace tamvela
