#pragma once

#include "scenario.h"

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

// The voltage in volts that a received power (W) gives at the receiver's input: √(Pr·50 Ω).
// A negative or non-finite power raises the invalid-operation error.
double receiverInputVolts(double receivedPowerW);

} // namespace tamvela
