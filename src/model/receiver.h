#pragma once

#include "scenario.h"

#include <numbers>

namespace tamvela {

// The receiver's side of the link in Friis' form, as docs/model.md states it. Pure functions.

// The input resistance the received power is turned into a voltage at, ohm.
inline constexpr double kReceiverInputOhm = 50.0;

// The linear factor Gr / L of a receiving antenna of gainDbi and losses of lossesDb before the
// input: 10^((gainDbi − lossesDb) / 10). Either value not a finite number, or negative losses,
// raise the invalid-operation error; a factor beyond the range of a double the overflow error.
double receiverFactor(double gainDbi, double lossesDb);

// Friis' received power of one ray in watts: Pt·Gt·Gr·(λ / (4π·d))² / L, from the transmitter's
// power (W) and gain (a factor), the receiver's gain and losses (dB), the wavelength and the
// path's length d (m). Raises as receiverFactor does, the invalid-operation error for a
// negative Pt·Gt or a d that is not positive, the overflow error for a power beyond a double.
double friisReceivedPowerW(double powerW, double gainTx, double gainRxDbi, double lossesDb,
                           double wavelengthM, double distanceM);

// What both rays' amplitudes scale with, in Real arithmetic: the ray power, which a ray's square
// root takes over its path's length squared, and the factor after the root that gives volts.
// The model's receiver: P·Gt·Z0 / (4π) and λ / (20π), a quarter-wave whip less a tenth. Friis':
// P·Gt·(Gr / L)·50 Ω and λ / (4π), with rxFactor the receiver's Gr / L (receiverFactor).
template <class Real> Real rayPower(const Scenario& s, Real rxFactor) {
    if (s.receiverKind == ReceiverKind::Friis) {
        return static_cast<Real>(s.P) * s.Gt * rxFactor * kReceiverInputOhm;
    }
    return static_cast<Real>(s.P) * s.Gt * s.Z0 / 4 / std::numbers::pi_v<Real>;
}

template <class Real> Real rayVoltsPerRootPower(const Scenario& s) {
    const auto lambda = static_cast<Real>(s.lambda);
    if (s.receiverKind == ReceiverKind::Friis) {
        return lambda / 4 / std::numbers::pi_v<Real>;
    }
    return lambda / 2 / std::numbers::pi_v<Real> / 10;
}

// The voltage in volts that a received power (W) gives at the receiver's input: √(Pr·50 Ω).
// A negative or non-finite power raises the invalid-operation error.
double receiverInputVolts(double receivedPowerW);

} // namespace tamvela
