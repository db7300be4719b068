#pragma once

#include "scenario.h"

#include <cstdint>
#include <vector>

namespace tamvela {

// The voltage in uV at heightM at every whole metre of distance from 0 to widthM, in order;
// empty for a widthM below 0. Raises the model's error when a point cannot be computed.
std::vector<double> profileMicrovolts(const Scenario& scenario, std::int32_t heightM,
                                      std::int32_t widthM);

} // namespace tamvela
