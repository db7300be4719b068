/*
 * Turns the receiver's gain and losses in dB into a linear factor, multiplies that factor into the
 * power received over a path, and converts a received power into volts. Inputs out of range raise
 * an error instead of giving a result.
 */
#include "receiver.h"

#include "checked_math.h"
#include "error.h"
#include "units.h"

#include <cmath>
#include <numbers>

namespace tamvela {

double receiverFactor(double gainDbi, double lossesDb) {
    if (!std::isfinite(gainDbi) || !std::isfinite(lossesDb) || lossesDb < 0.0) {
        throwInvalidOperation();
    }
    // Gain and losses subtract before the conversion, so 3 dBi with 3 dB of losses is 0 dB, a
    // factor of 1.
    const long double decibels = static_cast<long double>(gainDbi) - lossesDb;
    return storeDouble(powerFactorOfDb(decibels));
}

double friisReceivedPowerW(double powerW, double gainTx, double gainRxDbi, double lossesDb,
                           double wavelengthM, double distanceM) {
    const long double factor = receiverFactor(gainRxDbi, lossesDb);
    const long double transmitted = static_cast<long double>(powerW) * gainTx;
    if (!std::isfinite(powerW) || !std::isfinite(gainTx) || !std::isfinite(wavelengthM) ||
        !std::isfinite(distanceM) || !(distanceM > 0.0) || transmitted < 0.0L) {
        throwInvalidOperation();
    }
    const long double share = wavelengthM / (4 * std::numbers::pi_v<long double> * distanceM);
    return storeDouble(transmitted * factor * share * share);
}

double receiverInputVolts(double receivedPowerW) {
    if (!std::isfinite(receivedPowerW) || receivedPowerW < 0.0) {
        throwInvalidOperation();
    }
    // From P = U²/R: 0.02 W at 50 ohm gives √1 = 1 V.
    return std::sqrt(receivedPowerW * kReceiverInputOhm);
}

} // namespace tamvela
