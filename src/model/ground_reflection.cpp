#include "ground_reflection.h"

#include "error.h"

#include <cmath>
#include <numbers>

namespace tamvela {

namespace {

using ComplexL = std::complex<long double>;

void checkGround(double permittivity, double conductivitySPerM, double wavelengthM) {
    if (!std::isfinite(permittivity) || !std::isfinite(conductivitySPerM) ||
        !std::isfinite(wavelengthM) || permittivity < 1.0 || conductivitySPerM < 0.0 ||
        wavelengthM <= 0.0) {
        throwInvalidOperation();
    }
}

void checkAngle(double grazingRad) {
    if (!(grazingRad >= 0.0 && grazingRad <= std::numbers::pi / 2)) {
        throwInvalidOperation();
    }
}

// εc in long double: 60·σ·λ of two finite doubles can pass the range of a double, never that
// of long double, and neither can the squares and quotients of the reflection.
ComplexL permittivityL(double permittivity, double conductivitySPerM, double wavelengthM) {
    return {static_cast<long double>(permittivity),
            -60.0L * conductivitySPerM * static_cast<long double>(wavelengthM)};
}

// Below this magnitude of εc its squares and products fit a double, where the reflection is
// several times faster; above it the long double form takes over. The bound chooses the
// arithmetic, never the result beyond the last bits.
constexpr long double kOrdinaryPermittivity = 1e100L;

// Γ for εc at ψ in the arithmetic of Real.
template <class Real>
std::complex<Real> reflection(const std::complex<Real>& eps, double grazingRad,
                              Polarisation polarisation) {
    const Real sinPsi = std::sin(static_cast<Real>(grazingRad));
    // εc − cos²ψ as εc − 1 + sin²ψ, which keeps its digits at grazing incidence.
    const std::complex<Real> r = std::sqrt(eps - Real(1) + sinPsi * sinPsi);
    const std::complex<Real> near =
        polarisation == Polarisation::Vertical ? eps * sinPsi : std::complex<Real>(sinPsi);
    const std::complex<Real> denominator = near + r;
    if (denominator == std::complex<Real>(0)) {
        // sinψ = 0 and εc = 1: air on air, nothing to reflect.
        return {0, 0};
    }
    return (near - r) / denominator;
}

} // namespace

std::complex<double> complexPermittivity(double permittivity, double conductivitySPerM,
                                         double wavelengthM) {
    checkGround(permittivity, conductivitySPerM, wavelengthM);
    const ComplexL eps = permittivityL(permittivity, conductivitySPerM, wavelengthM);
    const long double imag = eps.imag();
    if (!std::isfinite(static_cast<double>(imag))) {
        throwOverflow();
    }
    return {permittivity, static_cast<double>(imag)};
}

std::complex<double> fresnelReflection(double permittivity, double conductivitySPerM,
                                       double wavelengthM, double grazingRad,
                                       Polarisation polarisation) {
    checkGround(permittivity, conductivitySPerM, wavelengthM);
    checkAngle(grazingRad);
    if (polarisation != Polarisation::Vertical && polarisation != Polarisation::Horizontal) {
        throwInvalidOperation();
    }
    const ComplexL eps = permittivityL(permittivity, conductivitySPerM, wavelengthM);
    if (std::fabs(eps.imag()) < kOrdinaryPermittivity && eps.real() < kOrdinaryPermittivity) {
        return reflection<double>({permittivity, static_cast<double>(eps.imag())}, grazingRad,
                                  polarisation);
    }
    const auto gamma = reflection<long double>(eps, grazingRad, polarisation);
    return {static_cast<double>(gamma.real()), static_cast<double>(gamma.imag())};
}

double roughnessFactor(double roughnessM, double grazingRad, double wavelengthM) {
    if (!std::isfinite(roughnessM) || !std::isfinite(wavelengthM) || roughnessM < 0.0 ||
        wavelengthM <= 0.0) {
        throwInvalidOperation();
    }
    checkAngle(grazingRad);
    if (roughnessM == 0.0) {
        return 1.0; // a smooth ground, the common case
    }
    const long double x =
        std::numbers::pi_v<long double> * roughnessM * std::sin(static_cast<long double>(grazingRad)) /
        wavelengthM;
    return static_cast<double>(std::exp(-8.0L * x * x));
}

} // namespace tamvela
