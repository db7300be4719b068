#include "profile.h"

#include "point_voltage.h"

namespace tamvela {

std::vector<double> profileMicrovolts(const Scenario& scenario, std::int32_t heightM,
                                      std::int32_t widthM) {
    std::vector<double> microvolts;
    if (widthM < 0) {
        return microvolts;
    }
    microvolts.reserve(static_cast<std::size_t>(widthM) + 1);
    // Counted in 64 bits so that a widthM of INT32_MAX ends the loop.
    for (std::int64_t a = 0; a <= widthM; ++a) {
        microvolts.push_back(pointVoltage(scenario, static_cast<std::int32_t>(a), heightM));
    }
    return microvolts;
}

} // namespace tamvela
