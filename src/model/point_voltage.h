#pragma once

#include "scenario.h"

#include <cstdint>

namespace tamvela {

// Receiver input voltage in microvolts at horizontal distance a and height b (metres, any
// real values; whole metres give exactly what the model always gave) from the two-ray model:
// the direct ray plus the ground reflection, weighted by the tilted antenna's pattern. The ground
// reflects by the model's curve or by Fresnel's equations, the receiver is the model's allowance
// or Friis' link budget, as the scenario chooses. Distance 0 gives 0. A distance or height that
// is not a finite number, a negative product of P and Gt, or ground or receiver constants that
// Fresnel's or Friis' formulas refuse raise the invalid-operation error, a result beyond the
// range of a double the overflow error; no NaN or infinity is ever returned. Pure: safe to call
// from any thread.
// docs/model.md states the model, its steps and its reference values.
double pointVoltage(const Scenario& scenario, double a, double b);

// Magnitudes within which pointVoltage keeps to double arithmetic; beyond them its stages take
// long double with a check at every store. The bounds choose the arithmetic, never the result.
inline constexpr double kOrdinaryHeightM = 1e9;
inline constexpr double kOrdinaryWavelengthM = 1e9;
inline constexpr double kOrdinaryPower = 1e250;
// Distances and heights up to 2^31 m keep the squares of the path lengths far below overflow.
inline constexpr double kOrdinaryCoordinateM = 2147483648.0;

// Whether every input of the scenario is a finite number.
bool finiteScenario(const Scenario& s);

// Whether antenna height and wavelength are of ordinary magnitude, so that with distances and
// heights of at most kOrdinaryCoordinateM the squares and the phase stay below 1e20.
bool ordinaryGeometry(const Scenario& s);

} // namespace tamvela
