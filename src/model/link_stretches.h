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

} // namespace tamvela
