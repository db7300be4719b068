#include "grounds.h"

#include "error.h"

#include <cmath>

namespace tamvela {

GroundConstants groundConstants(GroundName name, double frequencyMhz) {
    if (!std::isfinite(frequencyMhz) || frequencyMhz <= 0.0) {
        throwInvalidOperation();
    }
    for (const NamedGround& ground : kGrounds) {
        if (ground.name != name) {
            continue;
        }
        if (!ground.hasFormula || frequencyMhz < kGroundFormulaFromMhz) {
            return ground.lowFrequency;
        }
        const double ghz = frequencyMhz / 1000.0;
        const double permittivity = ground.a * std::pow(ghz, ground.b);
        const double conductivity = ground.c * std::pow(ghz, ground.d);
        // Far above the formula's 10 GHz the powers may leave the range of a ground (εr below 1)
        // or of a double; the constants keep to the range Fresnel's equations take.
        if (!std::isfinite(conductivity)) {
            throwOverflow();
        }
        return {std::fmax(permittivity, 1.0), conductivity};
    }
    throwInvalidOperation();
}

GroundConstants groundConstantsAtWavelength(GroundName name, double wavelengthM) {
    if (!std::isfinite(wavelengthM) || wavelengthM <= 0.0) {
        throwInvalidOperation();
    }
    constexpr double kSpeedOfLightMPerUs = 299.792458;
    return groundConstants(name, kSpeedOfLightMPerUs / wavelengthM);
}

} // namespace tamvela
