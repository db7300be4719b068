#include "link_stretches.h"

#include "point_voltage.h"

namespace tamvela {

Stretches linkStretches(const Scenario& scenario, std::int32_t heightM, std::int32_t widthM,
                        double thresholdMicrovolts) {
    Stretches stretches;
    bool inside = false;
    // Counted in 64 bits so that a widthM of INT32_MAX ends the loop.
    for (std::int64_t metre = 1; metre <= widthM; ++metre) {
        const auto a = static_cast<std::int32_t>(metre);
        const bool holds = pointVoltage(scenario, a, heightM) >= thresholdMicrovolts;
        if (holds && !inside) {
            stretches.emplace_back(a, a);
        } else if (holds) {
            stretches.back().second = a;
        }
        inside = holds;
    }
    return stretches;
}

} // namespace tamvela
