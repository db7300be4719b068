#pragma once

#include "scenario.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tamvela {

// Stretches of distance [first, last] in whole metres, in increasing order.
using Stretches = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The stretches of whole metres from 1 to widthM where the voltage at heightM is at least
// thresholdMicrovolts; none for a widthM below 1. Raises the model's error when a point cannot
// be computed.
Stretches linkStretches(const Scenario& scenario, std::int32_t heightM, std::int32_t widthM,
                        double thresholdMicrovolts);

// How far a search for the link goes at most: 1000 km.
inline constexpr std::int32_t kLinkSearchCapM = 1'000'000;

// The stretches where the link holds, and whether the search stopped at kLinkSearchCapM with
// farther points still possibly in reach.
struct LinkSearch {
    Stretches stretches;
    bool reachedCap = false;
};

// Every whole metre of distance from 1 m on where the voltage at heightM is at least
// thresholdMicrovolts, searched until voltageBoundBeyond shows that no farther metre can reach
// it, or up to the cap. Raises the model's error when a point cannot be computed.
LinkSearch linkReach(const Scenario& scenario, std::int32_t heightM, double thresholdMicrovolts);

// Every whole metre of height from 0 m up where the voltage at distanceM is at least
// thresholdMicrovolts, searched until voltageBoundAbove shows that no higher metre can reach
// it, or up to the cap. Raises the model's error when a point cannot be computed.
LinkSearch linkCeiling(const Scenario& scenario, std::int32_t distanceM,
                       double thresholdMicrovolts);

} // namespace tamvela
