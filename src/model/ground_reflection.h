#pragma once

#include "scenario.h"

#include <complex>

namespace tamvela {

// Fresnel's reflection of a plane wave off a flat ground of relative permittivity εr and
// conductivity σ, as docs/model.md states it. Pure functions, safe from any thread.

// The complex relative permittivity εc = εr − j·60·σ·λ of a ground at wavelength λ (m), with
// the time dependence exp(jωt). εr below 1, σ below 0, λ not above 0 or any input that is not
// a finite number raise the invalid-operation error.
std::complex<double> complexPermittivity(double permittivity, double conductivitySPerM,
                                         double wavelengthM);

// The reflection coefficient Γ at grazing angle ψ (radians, 0 to π/2) for the polarisation:
// Γv = (εc·sinψ − R) / (εc·sinψ + R), Γh = (sinψ − R) / (sinψ + R), R = √(εc − cos²ψ), the
// principal root. |Γ| never exceeds 1; ψ = 0 gives −1, but a ground with εc = 1 (no ground at
// all) reflects nothing at any angle. Bad ground inputs as complexPermittivity, an angle outside
// [0, π/2] or not a number raise the invalid-operation error.
std::complex<double> fresnelReflection(double permittivity, double conductivitySPerM,
                                       double wavelengthM, double grazingRad,
                                       Polarisation polarisation);

// The share of the reflection a rough ground keeps, exp(−8·(π·σh·sinψ/λ)²), between 0 and 1:
// 1 for a smooth ground (σh = 0) and at grazing incidence. A negative σh, λ not above 0, an angle
// outside [0, π/2] or any input that is not a finite number raise the invalid-operation error.
double roughnessFactor(double roughnessM, double grazingRad, double wavelengthM);

} // namespace tamvela
