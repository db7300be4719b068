#pragma once

#include "scenario.h"

#include <cstdint>
#include <optional>

namespace tamvela {

// The shortest period in metres of the interference pattern between the direct and the
// reflected ray anywhere on a map of metresPerPixel metres per pixel (it is finest next to the
// antenna). No value when the scenario has no two rays to interfere or metresPerPixel is below 1.
std::optional<double> finestInterferencePeriodM(const Scenario& scenario,
                                                std::int32_t metresPerPixel);

} // namespace tamvela
