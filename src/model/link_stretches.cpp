#include "link_stretches.h"

#include "point_voltage.h"
#include "voltage_bound.h"

namespace tamvela {

namespace {

// Grows the stretches by one metre where the link holds.
void addMetre(Stretches& stretches, bool& inside, std::int32_t metre, bool holds) {
    if (holds && !inside) {
        stretches.emplace_back(metre, metre);
    } else if (holds) {
        stretches.back().second = metre;
    }
    inside = holds;
}

// The metres from first to kLinkSearchCapM where holds(metre) is true, until
// stillInReach(metre) says that neither metre nor any after it can hold.
template <class Holds, class InReach>
LinkSearch search(std::int32_t first, Holds holds, InReach stillInReach) {
    LinkSearch result;
    bool inside = false;
    for (std::int32_t metre = first; metre <= kLinkSearchCapM; ++metre) {
        if (!stillInReach(metre)) {
            return result;
        }
        addMetre(result.stretches, inside, metre, holds(metre));
    }
    result.reachedCap = stillInReach(kLinkSearchCapM + 1);
    return result;
}

} // namespace

Stretches linkStretches(const Scenario& scenario, std::int32_t heightM, std::int32_t widthM,
                        double thresholdMicrovolts) {
    Stretches stretches;
    bool inside = false;
    // Counted in 64 bits so that a widthM of INT32_MAX ends the loop.
    for (std::int64_t metre = 1; metre <= widthM; ++metre) {
        const auto a = static_cast<std::int32_t>(metre);
        addMetre(stretches, inside, a, pointVoltage(scenario, a, heightM) >= thresholdMicrovolts);
    }
    return stretches;
}

LinkSearch linkReach(const Scenario& scenario, std::int32_t heightM, double thresholdMicrovolts) {
    return search(
        1,
        [&](std::int32_t a) { return pointVoltage(scenario, a, heightM) >= thresholdMicrovolts; },
        [&](std::int32_t a) {
            return voltageBoundBeyond(scenario, heightM, a) >= thresholdMicrovolts;
        });
}

LinkSearch linkCeiling(const Scenario& scenario, std::int32_t distanceM,
                       double thresholdMicrovolts) {
    return search(
        0,
        [&](std::int32_t b) { return pointVoltage(scenario, distanceM, b) >= thresholdMicrovolts; },
        [&](std::int32_t b) {
            return voltageBoundAbove(scenario, distanceM, b) >= thresholdMicrovolts;
        });
}

} // namespace tamvela
