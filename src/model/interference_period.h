#pragma once

#include "scenario.h"

#include <cstdint>
#include <optional>

namespace tamvela {

// The shortest period in metres of the interference pattern between the direct and the
// reflected ray anywhere on a map of massstab metres per pixel (it is finest next to the
// antenna). No value when the scenario has no two rays to interfere or massstab is below 1.
std::optional<double> finestInterferencePeriodM(const Scenario& scenario, std::int32_t massstab);

} // namespace tamvela
